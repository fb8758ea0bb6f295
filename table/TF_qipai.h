#pragma once
// The fold-only advice: the coins do not cover one bet.
#include "table/TAdvicePopup.h"

namespace zjh {

class TF_qipai final : public TAdvicePopup {
public:
    // Where the table window puts it.
    static constexpr QPoint kPlace{230, 500};
    explicit TF_qipai(QWidget* parent = nullptr)
        : TAdvicePopup(parent, QStringLiteral("很遗憾，金币不够！只能弃牌。请充值！"), Qt::red,
                       QSize(249, 49)) {}
};

} // namespace zjh

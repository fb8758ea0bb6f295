#pragma once
// The low-coins advice: fewer coins than the players in the round could ask for.
#include "table/TAdvicePopup.h"

namespace zjh {

class TFt_nomoney final : public TAdvicePopup {
public:
    // Where the table window puts it.
    static constexpr QPoint kPlace{530, 600};
    explicit TFt_nomoney(QWidget* parent = nullptr)
        : TAdvicePopup(parent, QStringLiteral("您的金币已经很少了，建议您比牌……"), Qt::red, QSize(249, 49)) {}
};

} // namespace zjh

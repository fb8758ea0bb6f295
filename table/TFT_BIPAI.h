#pragma once
// The compare-or-fold advice: the coins cover one bet but not two.
#include "table/TAdvicePopup.h"

namespace zjh {

class TFT_BIPAI final : public TAdvicePopup {
public:
    // Where the table window puts it.
    static constexpr QPoint kPlace{200, 500};
    explicit TFT_BIPAI(QWidget* parent = nullptr)
        : TAdvicePopup(parent, QStringLiteral("金币不多了，只能比牌或者弃牌！"), Qt::red, QSize(249, 49)) {}
};

} // namespace zjh

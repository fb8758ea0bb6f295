#pragma once
// A frameless, transparent, always-on-top window that plays a gift animation in a loop.
#include "GiftAnimation.h"

#include <QTimer>
#include <QWidget>

namespace zjh::giftplayer {

class GiftWindow final : public QWidget {
public:
    explicit GiftWindow(GiftAnimation animation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Advance();

    GiftAnimation animation_;
    std::size_t current_ = 0;
    QTimer frameTimer_;
};

} // namespace zjh::giftplayer

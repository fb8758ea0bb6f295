#pragma once
// The frames of one gift animation, read from a gift file (an animated GIF under the name
// Gift/<id>.swf). Loading checks everything before a window exists, so a bad file costs no window.
#include <QImage>
#include <QString>
#include <vector>

namespace zjh::giftplayer {

struct GiftFrame {
    QImage image;
    int delayMs = 0;
};

struct GiftAnimation {
    std::vector<GiftFrame> frames;
    QString error; // empty when the frames are good

    // Reads every frame; on any fault `frames` is empty and `error` says why.
    static GiftAnimation Load(const QString& path);
};

} // namespace zjh::giftplayer

/*
 * Loads the frames of a GIF animation, refusing a path that is missing or not a readable file
 * before any decoding. It also refuses content the GIF reader cannot read and a size that is
 * invalid or over 1024 on either side. Frames are read until the reader ends or 200 are held, each
 * turned into premultiplied ARGB with its delay. Every refusal returns an animation with only the
 * error text set.
 */
#include "GiftAnimation.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace zjh::giftplayer {
namespace {

// Gift animations are small; anything beyond these is not one of ours and is refused before it is
// decoded.
constexpr int kMaxSide = 1024;
constexpr int kMaxFrames = 200;
// A positive delay under 20 ms is raised to 20, and a zero or negative delay becomes 80.
constexpr int kMinDelayMs = 20, kDefaultDelayMs = 80;

GiftAnimation Failed(const QString& why) {
    GiftAnimation a;
    a.error = why;
    return a;
}

} // namespace

GiftAnimation GiftAnimation::Load(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return Failed("no such file");
    if (!info.isFile() || !info.isReadable()) return Failed("not a readable file");
    QImageReader reader(path, "gif");
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead()) return Failed("not a gift animation");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return Failed("animation size out of range");
    GiftAnimation a;
    while (static_cast<int>(a.frames.size()) < kMaxFrames) {
        QImage frame = reader.read();
        if (frame.isNull()) break;
        const int delay = reader.nextImageDelay();
        a.frames.push_back({frame.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                            delay > 0 ? std::max(delay, kMinDelayMs) : kDefaultDelayMs});
        if (!reader.canRead()) break;
    }
    if (a.frames.empty()) return Failed("no frame could be decoded");
    return a;
}

} // namespace zjh::giftplayer

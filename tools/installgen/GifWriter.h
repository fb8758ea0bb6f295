#pragma once
// Encodes frames as a looping animated GIF: one fixed palette (a 6 x 6 x 6 colour cube plus greys),
// pixels less than half opaque become the transparent index.
#include <QByteArray>
#include <QImage>
#include <vector>

namespace zjh::installgen {

// All frames must have the first frame's size; `delayCs` is each frame's time in 1/100 s.
QByteArray EncodeGif(const std::vector<QImage>& frames, int delayCs);

// A Windows icon with one 32-bit entry per image (each at most 256 x 256).
QByteArray EncodeIco(const std::vector<QImage>& images);

} // namespace zjh::installgen

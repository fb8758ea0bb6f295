#pragma once
// A picture of one colour, the raw material of the picture tests' files.
#include <QImage>

namespace zjh::testing {

inline QImage SolidPicture(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace zjh::testing

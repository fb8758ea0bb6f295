#pragma once
// A picture of one colour, the raw material of the tests' picture files.
#include <QColor>
#include <QImage>

namespace zjh::testing {

inline QImage SolidPicture(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace zjh::testing

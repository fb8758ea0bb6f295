#include "sprite/TD2_Image.h"

#include "platform/gui/Picture.h"

#include <QPainter>

namespace zjh {
namespace {

// Whether every pixel of the picture is fully opaque. Pictures read from files without alpha come
// in a format without it; the others are looked at once, when they are set.
bool allOpaque(const QImage& image) {
    if (image.isNull() || image.devicePixelRatio() != 1.0) return false;
    if (!image.hasAlphaChannel()) return true;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

// Runs a copy, so that a callback which frees the sprite or replaces itself stays alive.
void fire(const TD2_Image::TMouseEvent& callback, TD2_Image* sender, TMouseButton button, TShiftState shift,
          int x, int y) {
    if (const TD2_Image::TMouseEvent run = callback) run(sender, button, shift, x, y);
}

} // namespace

TD2_Image::TD2_Image(TD2_Layers& layers) : TD2_Base(layers) {}

void TD2_Image::SetBitmap(const QImage& bitmap) {
    // The same picture again (a shared copy) changes nothing on the screen.
    if (bitmap.cacheKey() == bitmap_.cacheKey()) return;
    bitmap_ = bitmap;
    opaque_ = allOpaque(bitmap_);
    Changed();
}

bool TD2_Image::LoadFromFile(const QString& fileName) {
    QImage picture = LoadPicture(fileName);
    if (picture.isNull()) return false;
    SetBitmap(picture);
    return true;
}

TFloatRect TD2_Image::AdjustLocation(const TFloatRect& r) {
    return {r.Left, r.Top, r.Left + static_cast<float>(bitmap_.width()),
            r.Top + static_cast<float>(bitmap_.height())};
}

void TD2_Image::Paint(QPainter& buffer) {
    if (!bitmap_.isNull()) buffer.drawImage(Left(), Top(), bitmap_);
}

QRect TD2_Image::PaintBounds() const {
    return bitmap_.isNull() ? QRect() : QRect(Left(), Top(), bitmap_.width(), bitmap_.height());
}

QRect TD2_Image::OpaqueBounds() const {
    return opaque_ ? PaintBounds() : QRect();
}

void TD2_Image::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (Visible()) fire(onMouseDown_, this, button, shift, x, y);
}

void TD2_Image::MouseMove(TShiftState shift, int x, int y) {
    if (Visible()) fire(onMouseMove_, this, TMouseButton::Left, shift, x, y);
}

void TD2_Image::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (Visible()) fire(onMouseUp_, this, button, shift, x, y);
}

} // namespace zjh

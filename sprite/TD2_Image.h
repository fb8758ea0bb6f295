#pragma once
// A picture with pointer callbacks. Its size is always its picture's: placing it keeps only the
// top-left corner.
#include "sprite/TD2_Base.h"

#include <QImage>
#include <functional>

namespace zjh {

class TD2_Image final : public TD2_Base {
public:
    using TMouseEvent =
        std::function<void(TD2_Image* sender, TMouseButton button, TShiftState shift, int x, int y)>;

    explicit TD2_Image(TD2_Layers& layers);

    const QImage& Bitmap() const { return bitmap_; }
    // Replaces the picture and repaints; the sprite keeps its size until it is placed again.
    void SetBitmap(const QImage& bitmap);
    // Loads the picture file; a missing or unreadable file leaves the sprite as it was.
    bool LoadFromFile(const QString& fileName);

    void SetOnMouseDown(TMouseEvent callback) { onMouseDown_ = std::move(callback); }
    void SetOnMouseMove(TMouseEvent callback) { onMouseMove_ = std::move(callback); }
    void SetOnMouseUp(TMouseEvent callback) { onMouseUp_ = std::move(callback); }

    void Paint(QPainter& buffer) override;
    QRect PaintBounds() const override;
    QRect OpaqueBounds() const override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    TFloatRect AdjustLocation(const TFloatRect& requested) override;

private:
    QImage bitmap_;
    bool opaque_ = false; // every pixel of bitmap_ is fully opaque
    TMouseEvent onMouseDown_;
    TMouseEvent onMouseMove_;
    TMouseEvent onMouseUp_;
};

} // namespace zjh

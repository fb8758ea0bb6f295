#pragma once
// A push button drawn from five pictures: normal, hover, pressed, disabled and a shape mask. The
// skin engine fills the pictures from a strip and then calls UpdateShape; the caption is the
// button's text, centred over the picture. A state without its picture shows the normal one; a
// checked toggle button shows its pressed picture.
#include <QAbstractButton>
#include <QImage>

namespace zjh {

class SkinButton final : public QAbstractButton {
public:
    explicit SkinButton(QWidget* parent = nullptr);

    // The five pictures; the mask's pure black pixels make up the button's shape.
    QImage DefImage;
    QImage DefActiveImage;
    QImage DefDownImage;
    QImage DefDisableImage;
    QImage DefMask;

    // Rebuilds the shape from DefMask (no mask: the whole rectangle) and repaints.
    void UpdateShape();

    // The picture the current state shows.
    const QImage& CurrentImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace zjh

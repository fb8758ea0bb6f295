#pragma once
// The video picture of a receive window: a windowed control (the skin may place it) that shows one
// picture at its top left, unscaled; whatever lies outside the control is cut off.
#include <QImage>
#include <QWidget>

namespace zjh {

class VideoView final : public QWidget {
public:
    explicit VideoView(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

} // namespace zjh

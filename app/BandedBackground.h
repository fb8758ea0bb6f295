#pragma once
// The table window's skin background, kept only where it can be seen. The layer manager and the
// room panel cover most of the window; keeping the whole window-sized picture for the strips
// around them would hold megabytes nobody sees. The window hands over the parts of the background
// that show (TsSkin::ApplySkinInParts) and this label paints them in place.
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QRegion>
#include <functional>
#include <utility>
#include <vector>

namespace zjh {

class BandedBackground final : public QLabel {
public:
    using QLabel::QLabel;

    // Shows these parts of the background, each at its place, instead of those shown so far.
    void SetBands(std::vector<std::pair<QPoint, QImage>> bands);
    // The parts kept, each with its place.
    const std::vector<std::pair<QPoint, QImage>>& Bands() const { return bands_; }

    // A press on the background (the caption band, the frame around the room panel).
    std::function<void()> OnPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<std::pair<QPoint, QImage>> bands_;
};

} // namespace zjh

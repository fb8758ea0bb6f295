#pragma once
// The table window's skin background, kept only where it can be seen. The layer manager and the
// room panel cover most of the window; keeping the whole window-sized picture for the strips
// around them would hold megabytes nobody sees. The skin sets the whole picture as usual; the
// window then says what stays visible and the rest is let go.
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QRegion>
#include <utility>
#include <vector>

namespace zjh {

class BandedBackground final : public QLabel {
public:
    using QLabel::QLabel;

    // Keeps the parts of the picture just set that lie in `visible`, and lets the picture go. With
    // no picture set since the last call, what is kept stays as it is.
    void KeepOnly(const QRegion& visible);
    // The parts kept, each with its place.
    const std::vector<std::pair<QPoint, QImage>>& Bands() const { return bands_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::pair<QPoint, QImage>> bands_;
};

} // namespace zjh

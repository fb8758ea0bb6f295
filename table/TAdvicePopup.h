#pragma once
// A small advice bubble over the table: a borderless child window holding one picture, Image1,
// and sized to it. The picture (a cream speech bubble with a grey border and a tail at the lower
// right, an orange exclamation mark and one line of text) is drawn here, when the popup is first
// shown: most tables never show most popups. The owners create, place, show and hide the popups.
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

namespace zjh {

class TAdvicePopup : public QWidget {
public:
    // The bubble as drawn: 250 x 50 with an alpha channel.
    static constexpr QSize kBubbleSize{250, 50};

    // `shown`: the size of Image1, which shows the bubble unscaled and so cuts off what lies beyond.
    TAdvicePopup(QWidget* parent, const QString& text, const QColor& textColour, QSize shown);

    QLabel* Image1() const { return image1_; }

    static QImage DrawBubble(const QString& text, const QColor& textColour);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* image1_ = nullptr;
    QString text_;
    QColor textColour_;
};

} // namespace zjh

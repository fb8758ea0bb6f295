#pragma once
// The card pictures, cut once from the card sheet: 13 columns of faces by 4 suit rows, and a
// fourteenth column holding two extra faces (52, 53) and the back. Card v lies at column v mod 13,
// row v div 13. Faces 0 to 51 and the back draw opaquely; faces 52 and 53 keep their alpha.
// Callers copy the pictures they use; nothing here changes after construction.
#include <QImage>
#include <QSize>
#include <QString>
#include <array>

namespace zjh {

class TCardMng final {
public:
    static constexpr QSize kCardSize{71, 96};
    static constexpr int kColumns = 14;
    static constexpr int kRows = 4;
    static constexpr int kPictures = 54;
    static constexpr int kBackValue = 255;

    // Cuts the sheet `fileName`. A missing, unreadable or small sheet leaves the cells it does not
    // cover transparent; nothing is read outside the picture.
    explicit TCardMng(const QString& fileName);

    // The picture of card `value` (0 to 53); a null picture for any other value.
    const QImage& CardPicture(int value) const;
    const QImage& BackPicture() const { return back_; }

    // Turns `picture` to grey in place: each pixel's red, green and blue become
    // round(0.3 R + 0.59 G + 0.11 B), halves to even; alpha stays.
    static void MakeGrey(QImage& picture);

private:
    std::array<QImage, kPictures> pictures_;
    QImage back_;
};

} // namespace zjh

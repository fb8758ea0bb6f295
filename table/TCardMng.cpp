#include "table/TCardMng.h"

#include "platform/gui/CutGrid.h"
#include "platform/gui/Picture.h"

namespace zjh {
namespace {

constexpr int kFaceColumns = 13;

// A face drawn opaquely: its alpha is not used. A cell reaching past a small sheet stays as cut,
// so what lies outside the sheet is transparent rather than black.
QImage opaque(const QImage& cell, bool insideSheet) {
    return insideSheet ? cell.convertToFormat(QImage::Format_RGB32) : cell;
}

// The grey level of one colour, computed in hundredths so that halves are exact.
int grey(int r, int g, int b) {
    const int n = 30 * r + 59 * g + 11 * b;
    int q = n / 100;
    const int rest = n % 100;
    if (rest > 50 || (rest == 50 && q % 2 != 0)) ++q;
    return q;
}

} // namespace

TCardMng::TCardMng(const QString& fileName) {
    const QImage sheet = LoadPicture(fileName);
    const auto cells = CutGrid(sheet, kCardSize, kColumns, kRows);
    if (cells.size() != static_cast<std::size_t>(kColumns * kRows)) return;
    const auto cell = [&](int column, int row) {
        const bool inside = sheet.width() >= (column + 1) * kCardSize.width() &&
                            sheet.height() >= (row + 1) * kCardSize.height();
        return std::pair{cells[static_cast<std::size_t>(row * kColumns + column)], inside};
    };
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kFaceColumns; ++column) {
            const auto [picture, inside] = cell(column, row);
            pictures_[static_cast<std::size_t>(row * kFaceColumns + column)] = opaque(picture, inside);
        }
    }
    // The two extra faces are blended, so they keep the sheet's alpha.
    pictures_[52] = cell(13, 1).first;
    pictures_[53] = cell(13, 0).first;
    const auto [back, inside] = cell(13, 2);
    back_ = opaque(back, inside);
}

const QImage& TCardMng::CardPicture(int value) const {
    static const QImage none;
    if (value < 0 || value >= kPictures) return none;
    return pictures_[static_cast<std::size_t>(value)];
}

void TCardMng::MakeGrey(QImage& picture) {
    if (picture.isNull()) return;
    // Grey the colours as stored without alpha: premultiplied pixels are taken apart first.
    const QImage::Format format = picture.format();
    const bool alpha = picture.hasAlphaChannel();
    QImage work = picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < work.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            const QRgb p = line[x];
            const int g = grey(qRed(p), qGreen(p), qBlue(p));
            line[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
    picture = work.convertToFormat(format);
}

} // namespace zjh

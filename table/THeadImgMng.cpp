/*
 * Builds the list of head faces once and draws them into the caller's pictures. Each numbered file
 * that exists is loaded, squeezed to 16 x 16 over white, and its pure white pixels become
 * transparent. So faces_ holds only the files found, in ascending number order. GetFace paints one
 * face over a 16 x 16 premultiplied picture, and Face runs GetFace on a fresh empty image.
 */
#include "table/THeadImgMng.h"

#include "platform/gui/Picture.h"

#include <QFileInfo>
#include <QPainter>

namespace zjh {
namespace {

// Squeezes `picture` to 16 x 16 over white and turns the white into transparency.
QImage maskedFace(const QImage& picture) {
    const int side = THeadImgMng::kFaceSide;
    QImage face(side, side, QImage::Format_RGB32);
    face.fill(Qt::white);
    // A picture that failed to load leaves the square all white, which the masking below turns
    // wholly transparent.
    if (!picture.isNull()) {
        QPainter painter(&face);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, side, side), picture);
    }
    QImage masked = face.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < side; ++x)
            if ((line[x] & RGB_MASK) == (qRgb(255, 255, 255) & RGB_MASK)) line[x] = 0;
    }
    return masked.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

THeadImgMng::THeadImgMng(const QString& faceDir) {
    for (int n = 0; n <= kMaxFaceNumber; ++n) {
        const QString file = faceDir + QString::number(n) + QStringLiteral(".png");
        if (!QFileInfo(file).isFile()) continue;
        faces_.push_back(maskedFace(LoadPicture(file)));
    }
}

void THeadImgMng::GetFace(int index, QImage& picture) const {
    if (picture.size() != QSize(kFaceSide, kFaceSide)) {
        picture = QImage(kFaceSide, kFaceSide, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    // The size is fixed before the index is checked, so even an index out of range leaves a 16 x
    // 16 picture.
    if (index < 0 || index >= Count()) return;
    // A right-sized picture in another format is converted so that the painter can blend the
    // face's transparent parts over its existing pixels.
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.drawImage(0, 0, faces_[static_cast<std::size_t>(index)]);
}

QImage THeadImgMng::Face(int index) const {
    QImage picture;
    // An empty QImage is 0 x 0, so GetFace always replaces it with the transparent square before
    // drawing.
    GetFace(index, picture);
    return picture;
}

} // namespace zjh

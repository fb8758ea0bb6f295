#include "platform/gui/Picture.h"

#include <QImageReader>

namespace zjh {

QImage LoadPicture(const QString& fileName) {
    QImageReader reader(fileName);
    QImage image = reader.read();
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace zjh

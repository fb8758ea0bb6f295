#pragma once
// The one place where picture files are read. Returns a null image for a missing, unreadable or
// corrupt file; never throws.
#include <QImage>
#include <QString>

namespace zjh {

QImage LoadPicture(const QString& fileName);

} // namespace zjh

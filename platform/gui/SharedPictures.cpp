/*
 * Keeps decoded pictures in one process-wide table, keyed by read mode and absolute path and
 * tagged with the file version they were read from. Get looks up under the lock, reads outside it
 * so a slow decode holds up no other caller, then takes the lock again to store or drop the entry.
 */
#include "platform/gui/SharedPictures.h"

#include "util/FileVersion.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace zjh {
namespace {

struct Kept {
    FileVersion version;
    QImage picture;
};

QMutex& lock() {
    static QMutex mutex;
    return mutex;
}

QHash<QString, Kept>& kept() {
    static QHash<QString, Kept> pictures;
    return pictures;
}

} // namespace

QImage SharedPictures::Get(const QString& file, PictureRead how, const std::function<QImage()>& read) {
    const QString path = QFileInfo(file).absoluteFilePath();
    const std::optional<FileVersion> version = FileVersionOf(QFile::encodeName(path).toStdString());
    // Without a version nothing is looked up or stored, and read() alone decides the result.
    if (!version) return read();
    const QString key = QString::number(static_cast<int>(how)) + QLatin1Char(':') + path;
    {
        const QMutexLocker locked(&lock());
        const auto found = kept().constFind(key);
        if (found != kept().cend() && found->version == *version) return found->picture;
    }
    QImage picture = read();
    const QMutexLocker locked(&lock());
    // Two callers may both miss and both read; the last to finish keeps the slot. A null or
    // oversized read also removes an older entry for the key.
    if (!picture.isNull() && picture.sizeInBytes() <= kMaxBytes)
        kept().insert(key, Kept{*version, picture});
    else
        kept().remove(key);
    return picture;
}

} // namespace zjh

#include "platform/gui/SharedPictures.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace zjh {
namespace {

// What tells one version of a file from another: its inode, size and change times to the
// nanosecond.
struct Version {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{}, changed{};
    bool operator==(const Version& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

struct Kept {
    Version version;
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
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return read();
    const Version version{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    const QString key = QString::number(static_cast<int>(how)) + QLatin1Char(':') + path;
    {
        const QMutexLocker locked(&lock());
        const auto found = kept().constFind(key);
        if (found != kept().cend() && found->version == version) return found->picture;
    }
    QImage picture = read();
    const QMutexLocker locked(&lock());
    if (!picture.isNull() && picture.sizeInBytes() <= kMaxBytes)
        kept().insert(key, Kept{version, picture});
    else
        kept().remove(key);
    return picture;
}

} // namespace zjh

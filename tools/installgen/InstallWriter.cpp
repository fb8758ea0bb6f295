/*
 * Writes the installation's files under root_, keeping count of successes in written_. Each
 * failure is recorded in failures_ as "path: reason" and does not stop later writes. Prepare joins
 * the path and creates its folders, and Png encodes into memory before handing the bytes to Bytes.
 */
#include "InstallWriter.h"

#include "platform/gui/Picture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace zjh::installgen {

QString InstallWriter::Prepare(const QString& relative) {
    const QString path = root_ + '/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

void InstallWriter::Fail(const QString& relative, const QString& why) {
    failures_ << relative + ": " + why;
}

void InstallWriter::Bmp(const QString& relative, const QImage& image) {
    if (image.isNull()) return Fail(relative, "nothing drawn");
    if (!SaveBmp(image, Prepare(relative))) return Fail(relative, "cannot write");
    ++written_;
}

void InstallWriter::Png(const QString& relative, const QImage& image) {
    if (image.isNull()) return Fail(relative, "nothing drawn");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Quality 0 is the strongest compression; no text chunks, so the bytes depend on the pixels alone.
    writer.setQuality(0);
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        return Fail(relative, "PNG encoding failed");
    Bytes(relative, bytes);
}

void InstallWriter::Bytes(const QString& relative, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(Prepare(relative));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(relative, "cannot write");
    ++written_;
}

} // namespace zjh::installgen

#pragma once
// Writes the files of the default installation under one root folder, creating folders as needed,
// and remembers every failure so that the generator can end with a non-zero status.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace zjh::installgen {

class InstallWriter final {
public:
    explicit InstallWriter(QString root) : root_(std::move(root)) {}

    // BMP: 24 bits for an opaque image, 32 bits with alpha otherwise.
    void Bmp(const QString& relative, const QImage& image);
    void Png(const QString& relative, const QImage& image);
    void Bytes(const QString& relative, const QByteArray& bytes);

    // Full path of a file under the root; its folder exists afterwards.
    QString Prepare(const QString& relative);
    void Fail(const QString& relative, const QString& why);

    const QStringList& Failures() const { return failures_; }
    int Written() const { return written_; }

private:
    QString root_;
    QStringList failures_;
    int written_ = 0;
};

} // namespace zjh::installgen

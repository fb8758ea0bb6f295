// The text files of the installation are kept in UTF-8 under data/; the client reads its INI and
// template files as GBK, so those are converted on the way.
#include "Generators.h"
#include "InstallWriter.h"
#include "util/Gbk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>

namespace zjh::installgen {

void WriteDataFiles(InstallWriter& out, const QString& dataDir) {
    const QDir root(QDir(dataDir).absolutePath());
    if (!root.exists()) return out.Fail(dataDir, "no data folder");
    QDirIterator it(root.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            out.Fail(relative, "cannot read");
            continue;
        }
        QByteArray bytes = file.readAll();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == "ini" || suffix == "txt") {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(bytes);
            if (utf8.hasError()) {
                out.Fail(relative, "not UTF-8");
                continue;
            }
            const std::string gbk = toGbk(text);
            bytes = QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size()));
        }
        out.Bytes(relative, bytes);
    }
}

} // namespace zjh::installgen

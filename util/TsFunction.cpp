/*
 * Computes the executable's folder once, from /proc/self/exe, else Qt's application folder, else
 * the working folder; the result always ends in '/'.
 */
#include "util/TsFunction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zjh {

const QString& TsFunction::AppPath() {
    static const QString path = [] {
        // /proc/self/exe works before and without a QCoreApplication.
        QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        // canonicalFilePath is empty when the link cannot be resolved.
        dir = dir.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(dir).absolutePath();
        if (dir.isEmpty()) dir = QDir::currentPath();
        return dir.endsWith('/') ? dir : dir + '/';
    }();
    return path;
}

} // namespace zjh

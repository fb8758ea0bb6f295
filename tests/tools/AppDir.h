#pragma once
// Where the build wrote the default installation, and small readers for its files.
#include "util/Gbk.h"
#include "util/TsIni.h"

#include <QFile>
#include <QString>
#include <string>

namespace zjh::test {

inline QString AppPath(const QString& relative) {
    return QStringLiteral(ZJH_APP_DIR "/") + relative;
}

inline QByteArray ReadAppFile(const QString& relative) {
    QFile file(AppPath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An INI file of the installation, read the way the client reads it (GBK bytes).
inline TsIni ReadAppIni(const QString& relative) {
    TsIni ini;
    ini.LoadFromFile(AppPath(relative).toStdString());
    return ini;
}

} // namespace zjh::test

#pragma once
// One logging category per code folder. All are silent by default; a developer turns them on with
// QT_LOGGING_RULES="zjh.*=true" (or one folder, "zjh.table=true") to see what the guards caught.
#include <QLoggingCategory>

namespace zjh {

Q_DECLARE_LOGGING_CATEGORY(LogApp)
Q_DECLARE_LOGGING_CATEGORY(LogTable)
Q_DECLARE_LOGGING_CATEGORY(LogRoom)
Q_DECLARE_LOGGING_CATEGORY(LogNet)
Q_DECLARE_LOGGING_CATEGORY(LogSprite)
Q_DECLARE_LOGGING_CATEGORY(LogSkin)
Q_DECLARE_LOGGING_CATEGORY(LogUtil)
Q_DECLARE_LOGGING_CATEGORY(LogPlatform)

} // namespace zjh

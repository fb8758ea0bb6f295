#include "util/Logging.h"

namespace zjh {

// The threshold QtFatalMsg keeps every debug, info, warning and critical line off until a logging
// rule enables the category.
Q_LOGGING_CATEGORY(LogApp, "zjh.app", QtFatalMsg)
Q_LOGGING_CATEGORY(LogTable, "zjh.table", QtFatalMsg)
Q_LOGGING_CATEGORY(LogRoom, "zjh.room", QtFatalMsg)
Q_LOGGING_CATEGORY(LogNet, "zjh.net", QtFatalMsg)
Q_LOGGING_CATEGORY(LogSprite, "zjh.sprite", QtFatalMsg)
Q_LOGGING_CATEGORY(LogSkin, "zjh.skin", QtFatalMsg)
Q_LOGGING_CATEGORY(LogUtil, "zjh.util", QtFatalMsg)
Q_LOGGING_CATEGORY(LogPlatform, "zjh.platform", QtFatalMsg)

} // namespace zjh

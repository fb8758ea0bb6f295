/*
 * Converts UTF-8 text to GBK by way of a Qt string.
 */
#include "server/room/GbkName.h"

#include "util/Gbk.h"

namespace zjh::server {

std::string GbkFromUtf8(std::string_view utf8) {
    return toGbk(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

} // namespace zjh::server

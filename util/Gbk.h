#pragma once
// The one place where text changes between GBK bytes (wire, INI files) and QString (the screen).
#include <QString>
#include <string>
#include <string_view>

namespace zjh {

// GBK bytes to text. A double-byte character cut in half at the end of a field (a sender may cut
// text inside one) is dropped; nothing past the given bytes is read.
QString fromGbk(std::string_view bytes);

// Text to GBK bytes. Characters GBK cannot hold become "?".
std::string toGbk(const QString& text);

// UTF-8 bytes (what the server keeps) to GBK bytes (what the records carry).
std::string Utf8ToGbk(std::string_view utf8);

} // namespace zjh

#pragma once
// Where the program lives: the folder of the executable, with a trailing "/". Data files are
// found relative to it.
#include <QString>

namespace zjh {

class TsFunction final {
public:
    // Computed once, on first use; it never changes.
    static const QString& AppPath();
    static const QString& GetAppPath() { return AppPath(); }
};

} // namespace zjh

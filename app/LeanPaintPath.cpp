#include "app/LeanPaintPath.h"

#include <cstdlib>

namespace zjh {

void PreferLeanPaintPath() {
    if (std::getenv("ZJH_QT_DEFAULTS")) return;
    // setenv without overwriting: a value the player set stays theirs.
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);
    ::setenv("QT_NO_GLIB", "1", 0);
}

} // namespace zjh

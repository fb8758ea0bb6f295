#include "app/LeanPaintPath.h"

#include <cstdlib>

namespace zjh {

void PreferLeanPaintPath() {
    // setenv without overwriting: a value the player set stays theirs.
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);
    ::setenv("QT_NO_GLIB", "1", 0);
}

} // namespace zjh

#include "util/Guard.h"

namespace zjh {

void ReportCaught(const QLoggingCategory& category, const char* where, const char* what) noexcept {
    try {
        if (category.isWarningEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).warning("%s: %s", where, what);
    } catch (...) {
        // Out of memory while reporting: the report is lost, the program goes on.
    }
}

} // namespace zjh

#pragma once
// The one guard for code that Qt calls: timer ticks, mouse and key events, clicks, slots. An
// exception must never unwind into Qt's event loop, and the player is never shown one, so the guard
// swallows it; it leaves a line in the caller's logging category (util/Logging.h) so that a
// developer can still see where and what went wrong.
#include <QLoggingCategory>
#include <exception>
#include <utility>

namespace zjh {

// Writes "<where>: <what>" as a warning in `category`. Never throws.
void ReportCaught(const QLoggingCategory& category, const char* where, const char* what) noexcept;

// Runs `fn()`. Returns true when it returned normally, false when it threw (the exception is
// reported and dropped).
template <class Fn> bool Guarded(const QLoggingCategory& category, const char* where, Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception& e) {
        ReportCaught(category, where, e.what());
    } catch (...) {
        ReportCaught(category, where, "an exception of unknown type");
    }
    return false;
}

} // namespace zjh

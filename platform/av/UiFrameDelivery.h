#pragma once
// Hands frames from an engine's own threads to the UI thread: whoever draws a frame may only do so
// there. The bytes are copied at once, so the engine may reuse its buffer when Deliver returns.
#include "platform/av/AvFrame.h"

#include <QObject>
#include <cstdint>
#include <span>

namespace zjh {

class UiFrameDelivery final {
public:
    // Create it on the UI thread: handlers run on the thread that created it.
    UiFrameDelivery() = default;
    UiFrameDelivery(const UiFrameDelivery&) = delete;
    UiFrameDelivery& operator=(const UiFrameDelivery&) = delete;

    // UI thread only. An empty handler drops frames.
    void SetHandler(AvFrameHandler handler) { handler_ = std::move(handler); }

    // Any thread. The handler runs later from the UI thread's event loop, guarded, and never after
    // this object is gone.
    void Deliver(std::int32_t byteCount, std::span<const std::uint8_t> pixels);

private:
    QObject context_;
    AvFrameHandler handler_;
};

} // namespace zjh

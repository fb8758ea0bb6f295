#include "platform/av/UiFrameDelivery.h"

#include "util/Guard.h"
#include "util/Logging.h"

#include <memory>
#include <vector>

namespace zjh {

void UiFrameDelivery::Deliver(std::int32_t byteCount, std::span<const std::uint8_t> pixels) {
    auto copy = std::make_shared<const std::vector<std::uint8_t>>(pixels.begin(), pixels.end());
    // Queued to the context object: Qt drops the call when the context is destroyed first.
    QMetaObject::invokeMethod(
        &context_,
        [this, byteCount, copy] {
            Guarded(LogPlatform(), "frame delivery", [&] {
                if (handler_) handler_(AvFrame{byteCount, *copy});
            });
        },
        Qt::QueuedConnection);
}

} // namespace zjh

/*
 * Caps a frame's reported byte count to the picture's size and its real pixels.
 */
#include "platform/av/AvFrame.h"

#include <algorithm>

namespace zjh {

std::size_t AvFrame::UsableBytes() const {
    if (byteCount <= 0) return 0;
    return std::min({static_cast<std::size_t>(byteCount), kAvFrameBytes, pixels.size()});
}

} // namespace zjh

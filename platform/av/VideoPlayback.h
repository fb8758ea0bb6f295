#pragma once
// A receiver's video of one speaker: frames put together, VP8-decoded and handed to the window's
// frame handler as 76,032-byte bottom-up pictures. Made, used and freed on the receiving thread;
// a new speaker gets a new one.
#include "platform/av/UiFrameDelivery.h"
#include "platform/av/VideoAssembler.h"
#include "platform/av/VoiceAvEngine.h"
#include "platform/av/Vp8Video.h"

#include <array>
#include <memory>

namespace zjh::video {

class VideoPlayback final {
public:
    VideoPlayback(const VoiceEngineConfig& config, UiFrameDelivery& frames)
        : config_(config), frames_(frames) {}

    // One video record of this speaker. True when the receiver should ask for a key frame now.
    bool Take(const media::Record& record, std::int64_t nowUs);

    std::uint64_t Dropped() const { return assembler_.Dropped(); }

private:
    const VoiceEngineConfig& config_;
    UiFrameDelivery& frames_;
    VideoAssembler assembler_;
    Vp8Decoder decoder_;
    std::unique_ptr<Picture> picture_ = std::make_unique<Picture>();
    std::array<std::uint8_t, kAvFrameBytes> bgr_{};
};

} // namespace zjh::video

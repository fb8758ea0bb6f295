#pragma once
// Puts one speaker's VP8 frames back together from their video records, and decides which frames
// may be decoded: after anything was lost (a fragment, a whole frame, a frame the decoder refused)
// every frame up to the next key frame would decode into garbage, so none is handed out until a
// key frame comes, and the receiver is told to ask for one, at most once a second.
#include "platform/av/MediaFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace zjh::video {

class VideoAssembler final {
public:
    struct Frame {
        std::span<const std::uint8_t> bytes; // valid until the next Add
        std::uint32_t number = 0;
        std::uint32_t timestamp = 0;
        bool key = false;
    };

    // One well-formed video record of this speaker; the whole frame once its last fragment came and
    // it may be decoded.
    std::optional<Frame> Add(const media::Record& record);
    // The decoder refused a frame: wait for a key frame.
    void DecoderFailed() { broken_ = true; }
    // True when a key frame should be asked for now; the next true comes a second later at the
    // earliest.
    bool WantsKeyFrame(std::int64_t nowUs);

    // Frames given up: lost fragments, fragments that do not fit their frame, or frames that came
    // while waiting for a key frame.
    std::uint64_t Dropped() const { return dropped_; }

private:
    void Start(const media::Record& record);
    void GiveUpCurrent();

    std::array<std::uint8_t, media::kMaxVideoFrameBytes> buffer_{};
    bool assembling_ = false;
    media::VideoFragment current_;
    std::uint8_t flags_ = 0;
    std::uint32_t timestamp_ = 0;
    std::uint32_t have_ = 0; // bit i: fragment i came
    std::uint8_t got_ = 0;
    bool started_ = false;     // a frame number has been seen
    std::uint32_t newest_ = 0; // the newest frame number seen
    bool haveNext_ = false;
    std::uint32_t next_ = 0; // the frame that follows the last one handed out
    // Nothing decodable before the first key frame either.
    bool broken_ = true;
    bool asked_ = false;
    std::int64_t askedUs_ = 0;
    std::uint64_t dropped_ = 0;
};

} // namespace zjh::video

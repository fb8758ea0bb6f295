#include "platform/av/VideoAssembler.h"

#include "platform/av/VideoTimings.h"

#include <algorithm>

namespace zjh::video {

void VideoAssembler::GiveUpCurrent() {
    if (!assembling_) return;
    assembling_ = false;
    broken_ = true;
    ++dropped_;
}

void VideoAssembler::Start(const media::Record& r) {
    assembling_ = true;
    current_ = r.video;
    flags_ = r.header.flags;
    timestamp_ = r.header.timestamp;
    have_ = 0;
    got_ = 0;
}

std::optional<VideoAssembler::Frame> VideoAssembler::Add(const media::Record& r) {
    const media::VideoFragment& f = r.video;
    if (started_ && f.frame != newest_ && !media::SequenceAfter(f.frame, newest_)) {
        // A fragment of a frame that is done or given up: late or repeated.
        return std::nullopt;
    }
    if (!started_ || f.frame != newest_) {
        // A newer frame: whatever is still missing of the last one will not come in time.
        GiveUpCurrent();
        started_ = true;
        newest_ = f.frame;
        Start(r);
    } else if (!assembling_) {
        return std::nullopt; // this frame was given up already
    } else if (f.count != current_.count || f.frameBytes != current_.frameBytes || r.header.flags != flags_) {
        // A fragment that claims another shape of the same frame: nothing of it can be trusted.
        GiveUpCurrent();
        return std::nullopt;
    }
    const std::uint32_t bit = std::uint32_t{1} << f.index;
    if (have_ & bit) return std::nullopt;
    have_ |= bit;
    ++got_;
    std::copy(r.payload.begin(), r.payload.end(), buffer_.begin() + f.index * media::kMaxVideoFragment);
    if (got_ < current_.count) return std::nullopt;

    assembling_ = false;
    const bool key = (flags_ & media::kVideoKeyFrame) != 0;
    const bool follows = haveNext_ && current_.frame == next_;
    haveNext_ = true;
    next_ = current_.frame + 1;
    if (!key && (broken_ || !follows)) {
        // A frame after a gap refers to pictures this receiver never had.
        broken_ = true;
        ++dropped_;
        return std::nullopt;
    }
    broken_ = false;
    return Frame{std::span(buffer_.data(), current_.frameBytes), current_.frame, timestamp_, key};
}

bool VideoAssembler::WantsKeyFrame(std::int64_t nowUs) {
    if (!broken_) return false;
    const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(kKeyRequestGap).count();
    if (asked_ && nowUs - askedUs_ < gap) return false;
    asked_ = true;
    askedUs_ = nowUs;
    return true;
}

} // namespace zjh::video

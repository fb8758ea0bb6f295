/*
 * Turns one speaker's records into shown pictures: assembler, then decoder, then bottom-up
 * conversion, then the UI hand-off.
 */
#include "platform/av/VideoPlayback.h"

#include "platform/av/MediaSocket.h"

namespace zjh::video {

bool VideoPlayback::Take(const media::Record& record, std::int64_t nowUs) {
    if (const auto frame = assembler_.Add(record)) {
        if (decoder_.Decode(frame->bytes, *picture_)) {
            ToBottomUpBgr(*picture_, bgr_);
            if (config_.tap.shown) config_.tap.shown(frame->number, bgr_, voice::MediaSocket::NowUs());
            frames_.Deliver(static_cast<std::int32_t>(bgr_.size()), bgr_);
        } else {
            assembler_.DecoderFailed();
        }
    }
    // Asked after every record, decoded or not; the assembler limits how often this is true.
    return assembler_.WantsKeyFrame(nowUs);
}

} // namespace zjh::video

#include "platform/av/JitterBuffer.h"

#include "platform/av/VoiceTimings.h"

#include <algorithm>

namespace zjh::voice {
namespace {

constexpr std::int64_t kFrameUs = kFrame.count();
constexpr std::int64_t kStartUs = kJitterStart.count();
constexpr std::int64_t kMaxUs = kJitterMax.count();
constexpr std::int64_t kWindowUs = kJitterWindow.count();
constexpr int kSilentFrames = static_cast<int>(kSilenceAfter / kFrame);
// Above the target by more than a frame, the buffer gives one back, at most this often.
constexpr std::int64_t kShrinkEveryUs = 200000;
// The margin kept over the measured jitter.
constexpr std::int64_t kMarginUs = 10000;

} // namespace

std::int64_t JitterBuffer::OffsetOf(std::uint32_t sequence, std::int64_t atUs) const {
    return atUs - static_cast<std::int64_t>(static_cast<std::int32_t>(sequence - first_)) * kFrameUs;
}

void JitterBuffer::Restart(std::uint32_t sequence, std::int64_t nowUs) {
    for (Slot& s : slots_)
        s.full = false;
    transitCount_ = transitNext_ = 0;
    playing_ = true;
    first_ = next_ = sequence;
    targetUs_ = kStartUs;
    dueUs_ = nowUs + targetUs_;
    earliestUs_ = OffsetOf(sequence, nowUs);
    lastShrinkUs_ = nowUs;
    missing_ = 0;
}

JitterBuffer::Slot* JitterBuffer::Find(std::uint32_t sequence) {
    Slot& s = slots_[sequence % kSlots];
    return s.full && s.sequence == sequence ? &s : nullptr;
}

JitterBuffer::Arrival JitterBuffer::Insert(std::uint32_t sequence, std::span<const std::uint8_t> payload,
                                           std::int64_t nowUs) {
    if (payload.empty() || payload.size() > media::kMaxAudioPayload) return Arrival::Duplicate;
    Arrival result = Arrival::Taken;
    const auto ahead = static_cast<std::int32_t>(sequence - next_);
    // A first frame, one after a silence, or a stream that jumped (its sender started anew).
    if (!playing_ || ahead >= static_cast<std::int32_t>(kSlots) ||
        ahead < -static_cast<std::int32_t>(kSlots)) {
        if (playing_) {
            ++counters_.restarts;
            result = Arrival::Restarted;
        }
        Restart(sequence, nowUs);
    }
    // Every arrival counts for the jitter, a late one most of all.
    transits_[transitNext_] = {nowUs, OffsetOf(sequence, nowUs)};
    transitNext_ = (transitNext_ + 1) % transits_.size();
    transitCount_ = std::min(transitCount_ + 1, transits_.size());
    if (static_cast<std::int32_t>(sequence - next_) < 0) {
        ++counters_.late;
        return Arrival::Late;
    }
    if (Find(sequence)) {
        ++counters_.duplicate;
        return Arrival::Duplicate;
    }
    Slot& s = slots_[sequence % kSlots];
    s.full = true;
    s.sequence = sequence;
    s.size = payload.size();
    std::copy(payload.begin(), payload.end(), s.bytes.begin());
    ++counters_.taken;
    return result;
}

std::int64_t JitterBuffer::DelayUs() const {
    return dueUs_ - static_cast<std::int64_t>(static_cast<std::int32_t>(next_ - first_)) * kFrameUs -
           earliestUs_;
}

void JitterBuffer::Adapt() {
    // The window: arrivals of the last kJitterWindow before the due time.
    std::array<std::int64_t, 128> offsets{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < transitCount_; ++i)
        if (dueUs_ - transits_[i].atUs <= kWindowUs) offsets[n++] = transits_[i].offsetUs;
    if (n == 0) return;
    earliestUs_ = *std::min_element(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(n));
    const std::size_t at = n * 95 / 100;
    std::nth_element(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(at),
                     offsets.begin() + static_cast<std::ptrdiff_t>(n));
    const std::int64_t jitter = offsets[at] - earliestUs_;
    targetUs_ = std::clamp(jitter + kMarginUs, kStartUs, kMaxUs);
}

JitterBuffer::Due JitterBuffer::Pop() {
    Adapt();
    const std::int64_t delay = DelayUs();
    Due due;
    if (delay < targetUs_ && delay + kFrameUs <= kMaxUs) {
        // Frames come later than the buffer allows for: play one made-up frame, the rest wait.
        ++counters_.grown;
        due.what = Play::Stretch;
        due.sequence = next_ - 1;
        dueUs_ += kFrameUs;
        return due;
    }
    if (delay > targetUs_ + kFrameUs && dueUs_ - lastShrinkUs_ >= kShrinkEveryUs) {
        // More delay than the jitter calls for: skip a frame.
        ++counters_.shrunk;
        lastShrinkUs_ = dueUs_;
        slots_[next_ % kSlots].full = false;
        ++next_;
    }
    due.sequence = next_;
    if (Slot* s = Find(next_)) {
        s->full = false;
        due.what = Play::Packet;
        due.payload = std::span(s->bytes.data(), s->size);
        missing_ = 0;
        ++counters_.played;
    } else if (Slot* following = Find(next_ + 1)) {
        due.what = Play::Fec;
        due.payload = std::span(following->bytes.data(), following->size);
        missing_ = 0;
        ++counters_.fec;
    } else {
        slots_[next_ % kSlots].full = false;
        due.what = Play::Conceal;
        ++counters_.concealed;
        // A long run of nothing: the speaker paused or the stream stopped.
        if (++missing_ >= kSilentFrames) playing_ = false;
    }
    ++next_;
    dueUs_ += kFrameUs;
    return due;
}

} // namespace zjh::voice

/*
 * Runs one speaker slot's listening thread. Start, SetSwitches and Stop run on the caller's side
 * and launch or halt a worker, which builds a Session and loops until it is halted or the slot
 * proves empty. The Session subscribes at the relay and drains datagrams into a jitter buffer or a
 * video player. It plays due frames through the decoder, the meter and the speaker. Both sides
 * share wants_, halting_, level_, dropped_ and finished_ as atomics, and the socket's Wake is how
 * the caller interrupts the worker's wait, either to end it or to apply new switches.
 */
#include "platform/av/VoiceReceiver.h"

#include "platform/av/MediaFormat.h"
#include "platform/av/OpusVoice.h"
#include "platform/av/VideoPlayback.h"
#include "platform/av/VoiceLevel.h"
#include "platform/av/VoiceTimings.h"

#include <algorithm>
#include <array>
#include <exception>

namespace zjh::voice {
namespace {

// Shared by every receiver in the process, so a failing session is logged only once for all of
// them.
std::atomic<bool> failed{false};

constexpr std::int64_t Us(std::chrono::microseconds d) {
    return d.count();
}

} // namespace

// What one listening thread holds, made and freed on that thread.
class VoiceReceiver::Session final {
public:
    Session(VoiceReceiver& owner, std::uint32_t key) : owner_(owner), key_(key) {}

    // One wait covers three things: the next subscribe, the next due frame and arriving datagrams,
    // and a Wake ends it early. The loop ends when the socket cannot open, when it is halted, when
    // kSubscribeTries subscribes brought no slot state, or when Drain finds the slot free or the
    // player's own.
    void Run() {
        MediaSocket& socket = *owner_.socket_;
        if (!socket.Open(owner_.address_, owner_.port_)) return;
        std::int64_t nextSubscribe = MediaSocket::NowUs();
        for (;;) {
            const std::int64_t now = MediaSocket::NowUs();
            if (now >= nextSubscribe) {
                // Nobody answers: the relay does not know this player (yet); wait for the next Start.
                if (!stateKnown_ && tries_ >= kSubscribeTries) break;
                Subscribe(owner_.wants_);
                ++tries_;
                // With no answer, subscribes go out at 0 s, 1 s and 2 s, and at 3 s tries_ is 3
                // and the loop breaks. Once the slot state is known, the gap is 5 s, well inside
                // the relay's 15 s.
                nextSubscribe = now + Us(stateKnown_ ? kSubscribeRefresh : kSubscribeRetry);
            }
            // The clock is read again for each frame, so a late wake plays every overdue frame in
            // one go.
            while (buffer_->Playing() && buffer_->NextDueUs() <= MediaSocket::NowUs())
                PlayDue();
            if (!buffer_->Playing()) owner_.level_ = 0;
            // The wait never runs past the next due frame, so playback keeps its pace; with the
            // buffer idle, only the subscribe timer counts.
            const std::int64_t deadline =
                buffer_->Playing() ? std::min(nextSubscribe, buffer_->NextDueUs()) : nextSubscribe;
            const auto wait = socket.WaitUntil(deadline);
            if (wait == MediaSocket::Wait::Woken) {
                if (owner_.halting_) break;
                socket.ClearWake();
                ApplySwitches();
                continue;
            }
            // Drain returns false for a free slot or the player's own; the thread then ends by
            // itself and waits for Idle to join it.
            if (wait == MediaSocket::Wait::Ready && !Drain(socket, nextSubscribe)) break;
        }
        // The relay may forget this listener at once rather than after its timeout.
        if (tries_ > 0) Subscribe(0);
        owner_.level_ = 0;
    }

private:
    // The switches changed: the relay hears at once, and what is off stops here too.
    void ApplySwitches() {
        // wants_ is read once, so the subscribe and the local teardown act on the same value. A
        // subscribe goes out only if one was already sent, so a wake does not use up a try. Audio
        // off discards the buffered frames instead of keeping them for later.
        const std::uint8_t wants = owner_.wants_;
        if (tries_ > 0) Subscribe(wants);
        if (!(wants & media::kWantAudio)) {
            buffer_ = std::make_unique<JitterBuffer>();
            owner_.level_ = 0;
        }
        if (!(wants & media::kWantVideo)) video_.reset();
    }

    void RequestKeyFrame() {
        const media::Header h{
            media::Kind::KeyRequest, media::kAnySlot, 0, owner_.ownUserId_, key_, ++keySequence_, 0};
        std::array<std::uint8_t, media::kHeaderSize> record{};
        if (media::WriteRecord(h, {}, record)) owner_.socket_->Send(record);
    }

    void Subscribe(std::uint8_t wants) {
        const media::Header h{
            media::Kind::Subscribe, media::kAnySlot, wants, owner_.ownUserId_, key_, ++subscribeSequence_, 0};
        std::array<std::uint8_t, media::kHeaderSize> record{};
        if (media::WriteRecord(h, {}, record)) owner_.socket_->Send(record);
    }

    // Takes every waiting datagram; false when the slot turned out to have nothing to listen to.
    bool Drain(MediaSocket& socket, std::int64_t& nextSubscribe) {
        // datagram_ holds one byte more than kMaxDatagram, so an oversized datagram shows as n
        // above the limit and is dropped whole rather than decoded cut short.
        while (const auto n = socket.Receive(datagram_)) {
            const auto record =
                *n <= media::kMaxDatagram ? media::Decode(std::span(datagram_.data(), *n)) : std::nullopt;
            if (!record) {
                ++owner_.dropped_;
                continue;
            }
            const media::Header& h = record->header;
            if (h.kind == media::Kind::SlotState) {
                // Setting tries_ to 1 keeps it above zero, which makes Run send its closing
                // unsubscribe, and moves the next subscribe out to kSubscribeRefresh.
                stateKnown_ = true;
                tries_ = 1;
                nextSubscribe = MediaSocket::NowUs() + Us(kSubscribeRefresh);
                speaker_ = h.userId;
                // Speaker 0 is a free slot; either way there is nothing to hear and the thread
                // ends.
                if (speaker_ == 0 || speaker_ == owner_.ownUserId_) return false;
                if (streamOf_ != 0 && streamOf_ != speaker_) NewStream(0);
                if (videoOf_ != speaker_) video_.reset();
            } else if (h.kind == media::Kind::Video) {
                if (!(owner_.wants_ & media::kWantVideo)) continue; // still in flight from before
                // Before the first SlotState, any sender's pictures are taken; after it, only the
                // slot holder's.
                if (stateKnown_ && h.userId != speaker_) {
                    ++owner_.dropped_;
                    continue;
                }
                if (!video_ || videoOf_ != h.userId) {
                    video_ = std::make_unique<video::VideoPlayback>(*owner_.config_, owner_.frames_);
                    videoOf_ = h.userId;
                }
                if (video_->Take(*record, MediaSocket::NowUs())) RequestKeyFrame();
            } else if (h.kind == media::Kind::Audio) {
                if (!(owner_.wants_ & media::kWantAudio)) continue;
                if (stateKnown_ && h.userId != speaker_) {
                    // The old speaker's frames still in flight after the slot changed hands.
                    ++owner_.dropped_;
                    continue;
                }
                // Any change of sender resets buffer, decoder and meter: frames from users 5 and
                // then 7 give two resets.
                if (h.userId != streamOf_) NewStream(h.userId);
                buffer_->Insert(h.sequence, record->payload, MediaSocket::NowUs());
            } else {
                ++owner_.dropped_;
            }
        }
        return true;
    }

    // Another speaker: nothing of the last one's stream may be played or decoded on.
    void NewStream(std::uint32_t speaker) {
        streamOf_ = speaker;
        buffer_ = std::make_unique<JitterBuffer>();
        decoder_ = OpusVoiceDecoder();
        meter_.Reset();
    }

    void PlayDue() {
        // Each pop yields exactly one frame of pcm_; Stretch is filled by concealment, the same as
        // a lost frame.
        const JitterBuffer::Due due = buffer_->Pop();
        switch (due.what) {
        case JitterBuffer::Play::Packet:
            decoder_.Decode(due.payload, pcm_);
            break;
        case JitterBuffer::Play::Fec:
            decoder_.DecodeFec(due.payload, pcm_);
            break;
        case JitterBuffer::Play::Conceal:
        case JitterBuffer::Play::Stretch:
            decoder_.Conceal(pcm_);
            break;
        }
        owner_.level_ = meter_.Add(pcm_);
        const VoiceEngineConfig& config = *owner_.config_;
        if (config.tap.played) config.tap.played(due, pcm_, MediaSocket::NowUs());
        // The playback source is made when there is first something to play.
        if (!speakerTried_) {
            // Tried once only: if no speaker opens, output_ stays empty and later frames are
            // metered and tapped but not heard.
            speakerTried_ = true;
            output_ = config.speaker ? config.speaker() : OpenOutputSpeaker();
        }
        if (output_) output_->Play(pcm_);
    }

    VoiceReceiver& owner_;
    std::uint32_t key_;
    std::uint32_t subscribeSequence_ = 0;
    int tries_ = 0;
    bool stateKnown_ = false;
    std::uint32_t speaker_ = 0;  // who the relay says holds the slot
    std::uint32_t streamOf_ = 0; // whose frames the buffer holds
    std::uint32_t videoOf_ = 0;  // whose pictures video_ puts together
    std::unique_ptr<video::VideoPlayback> video_;
    std::uint32_t keySequence_ = 0;
    std::unique_ptr<JitterBuffer> buffer_ = std::make_unique<JitterBuffer>();
    OpusVoiceDecoder decoder_;
    VoiceLevel meter_;
    bool speakerTried_ = false;
    std::unique_ptr<ISpeaker> output_;
    std::array<std::uint8_t, media::kMaxDatagram + 1> datagram_{};
    std::array<std::int16_t, kFrameSamples> pcm_{};
};

VoiceReceiver::~VoiceReceiver() {
    Halt();
}

// Halting first means every Start begins with a new socket, a new session and fresh subscribes.
// The session key is read once here. With both switches off, only the parameters are kept, and
// SetSwitches launches later.
void VoiceReceiver::Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) {
    Halt();
    started_ = true;
    ownUserId_ = ownUserId;
    address_ = serverAddress;
    port_ = mediaPort;
    key_ = config_->sessionKey ? config_->sessionKey() : 0;
    if (audioOn_ || videoOn_) Launch();
}

void VoiceReceiver::Stop() {
    Halt();
    started_ = false;
}

void VoiceReceiver::Idle() {
    if (finished_ && worker_.joinable()) Halt();
}

void VoiceReceiver::SetSwitches(bool video, bool audio) {
    if (audio == audioOn_ && video == videoOn_) return;
    audioOn_ = audio;
    videoOn_ = video;
    wants_ = static_cast<std::uint8_t>((audio ? media::kWantAudio : 0) | (video ? media::kWantVideo : 0));
    // Both off ends the thread along with its subscription. A live thread is woken to apply the
    // change. A thread that ended or never ran is launched, but only between Start and Stop.
    if (!audio && !video)
        Halt();
    else if (worker_.joinable() && !finished_)
        socket_->Wake();
    else if (started_)
        Launch();
}

void VoiceReceiver::Launch() {
    // Halt comes first, so worker_ is never assigned while still joinable. The socket is made
    // before the thread, so Halt can wake it from the start.
    Halt();
    finished_ = false;
    halting_ = false;
    socket_ = std::make_unique<MediaSocket>();
    worker_ = std::thread([this, key = key_] { Run(key); });
}

void VoiceReceiver::Halt() {
    // halting_ is set before the wake so the loop's Woken branch breaks instead of applying
    // switches. The join precedes socket_.reset because the thread uses the socket through owner_.
    if (worker_.joinable()) {
        halting_ = true;
        socket_->Wake();
        worker_.join();
    }
    socket_.reset();
    level_ = 0;
}

void VoiceReceiver::Run(std::uint32_t key) {
    // A std::exception from the session ends only this thread; finished_ is set either way, so
    // Idle can join it.
    try {
        Session(*this, key).Run();
    } catch (const std::exception&) {
        LogOnce(failed, "a receiver failed; its slot stays silent");
    }
    finished_ = true;
}

} // namespace zjh::voice

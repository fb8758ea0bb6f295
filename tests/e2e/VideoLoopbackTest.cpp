// Two engines over the room service's real relay on loopback, the speaker's camera the test card:
// the listener's pictures are the ones sent, and after a spell of lost datagrams the picture is
// right again within a second.
#include "VoiceRelayHarness.h"
#include "platform/av/MediaSocket.h"
#include "platform/av/Psnr.h"
#include "platform/av/VoiceAvEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace zjh::test {
namespace {

// One picture shown to the listener: frame number, time shown in µs, and PSNR against the captured
// frame, or 0 when no capture was recorded.
struct Shown {
    std::uint32_t frame;
    std::int64_t us;
    double psnr;
};

// A speaker with the test card and no microphone, and a listener, on slot 1.
class VideoCall {
public:
    explicit VideoCall(VoiceRelayHarness& relay) {
        VoiceEngineConfig speaking;
        speaking.sessionKey = [&relay] { return relay.SpeakerKey(); };
        speaking.microphone = [] { return nullptr; };
        speaking.speaker = [] { return nullptr; };
        speaking.testCard = true;
        // Each captured picture is stored as bottom-up BGR under its frame number. The lock guards
        // sent_ and shown_, which both taps and TakeShown use.
        speaking.tap.captured = [this](std::uint32_t frame, const video::Picture& picture, std::int64_t) {
            std::vector<std::uint8_t> bgr(kAvFrameBytes);
            video::ToBottomUpBgr(picture, std::span<std::uint8_t, kAvFrameBytes>(bgr));
            const std::lock_guard guard(lock_);
            sent_[frame] = std::move(bgr);
        };
        VoiceEngineConfig listening;
        listening.sessionKey = [&relay] { return relay.ListenerKey(); };
        listening.speaker = [] { return nullptr; };
        listening.tap.shown = [this](std::uint32_t frame, std::span<const std::uint8_t> bgr,
                                     std::int64_t us) {
            const std::lock_guard guard(lock_);
            const auto it = sent_.find(frame);
            // A frame shown without a matching capture scores 0, so it fails the 25 dB check
            // below.
            shown_.push_back({frame, us, it == sent_.end() ? 0.0 : Psnr(it->second, bgr)});
        };
        speakerEngine_ = std::make_unique<VoiceAvEngine>(std::move(speaking));
        listenerEngine_ = std::make_unique<VoiceAvEngine>(std::move(listening));
        receiver_ = listenerEngine_->CreateZelAvReceiver();
        sender_ = speakerEngine_->CreateZelAvSender();
        // Both ends use relay slot 1, and the receiver is started before the sender.
        receiver_->Start(VoiceRelayHarness::kListener, VoiceRelayHarness::kLocal, relay.SlotPort(1));
        sender_->Start(VoiceRelayHarness::kSpeaker, VoiceRelayHarness::kLocal, relay.SlotPort(1));
    }
    ~VideoCall() {
        sender_->Stop();
        receiver_->Stop();
    }
    std::vector<Shown> TakeShown() {
        const std::lock_guard guard(lock_);
        // Hands over the pictures collected since the last call and leaves the list empty.
        return std::exchange(shown_, {});
    }

private:
    std::unique_ptr<IZelAvEngine> speakerEngine_, listenerEngine_;
    std::shared_ptr<IZelAvRecv> receiver_;
    std::shared_ptr<IZelAvSender> sender_;
    std::mutex lock_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> sent_;
    std::vector<Shown> shown_;
};

TEST(VideoLoopbackTest, TheListenerSeesWhatWasSentAndRecoversFromLossWithinASecond) {
    VoiceRelayHarness relay;
    VideoCall call(relay);
    // Three clean seconds must show at least 25 pictures with a mean PSNR of at least 30 dB.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    const auto clean = call.TakeShown();
    ASSERT_GE(clean.size(), 25u);
    double total = 0;
    for (const Shown& s : clean)
        total += s.psnr;
    const double mean = total / static_cast<double>(clean.size());
    EXPECT_GE(mean, 30.0);
    std::printf("[ video ] no loss: %zu pictures, mean PSNR %.1f dB\n", clean.size(), mean);

    // For 4 s, 5% of the video datagrams are dropped at the relay.
    relay.SetVideoLoss(0.05);
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    relay.SetVideoLoss(0);
    // Compared directly with the shown times, so it must come from the same clock.
    const std::int64_t lossEnded = voice::MediaSocket::NowUs();
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const auto lossy = call.TakeShown();
    EXPECT_GT(relay.Lost(), 0u);
    // Every picture shown is a right one, during the loss too: a damaged frame is never shown.
    std::int64_t recovered = -1;
    for (const Shown& s : lossy) {
        EXPECT_GE(s.psnr, 25.0) << "frame " << s.frame;
        // The first picture shown at or after the end of the loss gives the recovery time in µs,
        // which may be at most 1,000,000, one second.
        if (recovered < 0 && s.us >= lossEnded) recovered = s.us - lossEnded;
    }
    ASSERT_GE(recovered, 0) << "no picture after the loss";
    EXPECT_LE(recovered, 1'000'000);
    std::printf("[ video ] 5%% loss for 4 s: %zu pictures, %llu records lost, first picture %.0f ms after\n",
                lossy.size(), static_cast<unsigned long long>(relay.Lost()), recovered / 1000.0);
}

} // namespace
} // namespace zjh::test

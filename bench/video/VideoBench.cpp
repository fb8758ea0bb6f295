// Figures of the live video path on loopback, printed: two engines over the relay, the test card
// as the camera at 10 pictures a second; glass-to-glass delay inside the engines (a camera picture
// handed to the encoder until the same picture is handed to the frame handler), p50 and p95, and
// the CPU of the sending and the receiving thread in % of a core.
#include "bench/common/ThreadShare.h"
#include "e2e/VoiceRelayHarness.h"
#include "platform/av/MediaSocket.h"
#include "platform/av/VoiceAvEngine.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace {

using namespace zjh;
using zjh::bench::Quantile;
using zjh::bench::ThreadCpuUs;
using zjh::bench::ThreadShare;

} // namespace

int main() {
    test::VoiceRelayHarness relay;
    std::mutex lock;
    std::map<std::uint32_t, std::int64_t> capturedAt;
    std::vector<double> delaysMs;
    ThreadShare sender, receiver;

    VoiceEngineConfig speaking;
    speaking.sessionKey = [&relay] { return relay.SpeakerKey(); };
    speaking.microphone = [] { return nullptr; };
    speaking.speaker = [] { return nullptr; };
    speaking.testCard = true;
    speaking.tap.captured = [&](std::uint32_t frame, const video::Picture&, std::int64_t us) {
        sender.Mark(us);
        const std::lock_guard guard(lock);
        capturedAt[frame] = us;
    };
    VoiceEngineConfig listening;
    listening.sessionKey = [&relay] { return relay.ListenerKey(); };
    listening.speaker = [] { return nullptr; };
    listening.tap.shown = [&](std::uint32_t frame, std::span<const std::uint8_t>, std::int64_t us) {
        receiver.Mark(us);
        const std::lock_guard guard(lock);
        if (const auto it = capturedAt.find(frame); it != capturedAt.end())
            delaysMs.push_back(static_cast<double>(us - it->second) / 1000.0);
    };
    VoiceAvEngine speakerEngine(std::move(speaking)), listenerEngine(std::move(listening));
    const auto rx = listenerEngine.CreateZelAvReceiver();
    const auto tx = speakerEngine.CreateZelAvSender();
    rx->Start(test::VoiceRelayHarness::kListener, test::VoiceRelayHarness::kLocal, relay.SlotPort(1));
    tx->Start(test::VoiceRelayHarness::kSpeaker, test::VoiceRelayHarness::kLocal, relay.SlotPort(1));
    std::this_thread::sleep_for(std::chrono::seconds(20));
    tx->Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    rx->Stop();

    const std::lock_guard guard(lock);
    std::printf("video, test card at 10 pictures a second over the relay on loopback, %zu pictures shown\n",
                delaysMs.size());
    std::printf("  glass-to-glass inside the engines: p50 %.1f ms, p95 %.1f ms\n", Quantile(delaysMs, 0.5),
                Quantile(delaysMs, 0.95));
    std::printf("  sender thread (card, VP8, preview): %.2f %% of a core\n", sender.Percent());
    std::printf("  receiver thread (reassembly, VP8, picture): %.2f %% of a core\n", receiver.Percent());
    const auto c = relay.Counters();
    std::printf("  relay: %llu records forwarded, %llu dropped\n",
                static_cast<unsigned long long>(c.forwarded), static_cast<unsigned long long>(c.Dropped()));
    return 0;
}

// Two voice engines over the room service's real relay on loopback, the speaker's microphone a
// WAV file: what the listener plays follows what was spoken, with and without lost datagrams, and
// strangers' datagrams on the media ports change nothing.
#include "VoiceRelayHarness.h"
#include "VoiceSignal.h"
#include "platform/av/VoiceAvEngine.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zjh::test {
namespace {

using voice::JitterBuffer;

struct PlayedFrame {
    JitterBuffer::Play what;
    std::uint32_t sequence;
    std::vector<std::int16_t> pcm;
};

// A speaker and a listener on slot 1 of the harness's relay, for `duration`.
class VoiceCall {
public:
    VoiceCall(VoiceRelayHarness& relay, const std::string& wav) {
        VoiceEngineConfig speaking;
        speaking.sessionKey = [&relay] { return relay.SpeakerKey(); };
        speaking.microphoneWav = wav;
        speaking.speaker = [] { return nullptr; };
        VoiceEngineConfig listening;
        listening.sessionKey = [&relay] { return relay.ListenerKey(); };
        listening.speaker = [] { return nullptr; };
        listening.tap.played = [this](const JitterBuffer::Due& due, std::span<const std::int16_t> pcm,
                                      std::int64_t) {
            const std::lock_guard guard(lock_);
            played_.push_back({due.what, due.sequence, {pcm.begin(), pcm.end()}});
        };
        speakerEngine_ = std::make_unique<VoiceAvEngine>(std::move(speaking));
        listenerEngine_ = std::make_unique<VoiceAvEngine>(std::move(listening));
        receiver_ = listenerEngine_->CreateZelAvReceiver();
        sender_ = speakerEngine_->CreateZelAvSender();
        receiver_->Start(VoiceRelayHarness::kListener, VoiceRelayHarness::kLocal, relay.SlotPort(1));
        sender_->Start(VoiceRelayHarness::kSpeaker, VoiceRelayHarness::kLocal, relay.SlotPort(1));
    }
    void Finish() {
        sender_->Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        receiver_->Stop();
    }
    std::vector<PlayedFrame> Played() {
        const std::lock_guard guard(lock_);
        return played_;
    }
    IZelAvRecv& Receiver() { return *receiver_; }
    IZelAvSender& Sender() { return *sender_; }

private:
    std::unique_ptr<IZelAvEngine> speakerEngine_, listenerEngine_;
    std::shared_ptr<IZelAvRecv> receiver_;
    std::shared_ptr<IZelAvSender> sender_;
    std::mutex lock_;
    std::vector<PlayedFrame> played_;
};

struct Comparison {
    double correlation = 0;
    std::size_t frames = 0;
    std::map<JitterBuffer::Play, std::size_t> kinds;
    std::size_t missingSequences = 0;
    double longestGapMs = 0; // output silent while the source was not
};

// Lines the played frames up with the source by their sequence numbers (frame n is the source's
// samples from n * 960 on, round and round) and compares.
Comparison Compare(std::vector<PlayedFrame> played, const std::vector<std::int16_t>& source) {
    // What the listener made up after the speaker stopped is no part of the call.
    while (!played.empty() && played.back().what != JitterBuffer::Play::Packet)
        played.pop_back();
    Comparison c;
    std::vector<double> x, y;
    std::uint32_t expected = 0;
    bool first = true;
    double gapMs = 0;
    for (const PlayedFrame& f : played) {
        ++c.kinds[f.what];
        if (f.what == JitterBuffer::Play::Stretch) continue; // stands for no frame of the source
        if (!first && f.sequence != expected) c.missingSequences += f.sequence - expected;
        first = false;
        expected = f.sequence + 1;
        ++c.frames;
        for (std::size_t i = 0; i < f.pcm.size(); i += 480) {
            // Each 10 ms: silent output where the source speaks is a gap.
            double out = 0, in = 0;
            for (std::size_t k = i; k < i + 480; ++k) {
                const double s = source[(static_cast<std::size_t>(f.sequence) * 960 + k) % source.size()];
                out += static_cast<double>(f.pcm[k]) * f.pcm[k];
                in += s * s;
            }
            const bool gap = out < in * 1e-3;
            gapMs = gap ? gapMs + 10 : 0;
            c.longestGapMs = std::max(c.longestGapMs, gapMs);
        }
        if (c.frames <= 5) continue; // the decoder settles in
        for (std::size_t k = 0; k < f.pcm.size(); ++k) {
            x.push_back(source[(static_cast<std::size_t>(f.sequence) * 960 + k) % source.size()]);
            y.push_back(f.pcm[k]);
        }
    }
    c.correlation = BestCorrelation(x, y, 1500);
    return c;
}

class VoiceLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = SpeechLikeSignal(2.0);
        wav = dir.filePath(QStringLiteral("speech.wav")).toStdString();
        ASSERT_TRUE(WriteWav(wav, source));
    }
    QTemporaryDir dir;
    std::vector<std::int16_t> source;
    std::string wav;
};

TEST_F(VoiceLoopbackTest, TheListenerPlaysWhatWasSpoken) {
    VoiceRelayHarness relay;
    VoiceCall call(relay, wav);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Both meters move while the speaker speaks.
    EXPECT_GT(call.Sender().GetLevel(), 1000);
    EXPECT_GT(call.Receiver().GetLevel(), 1000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    call.Finish();

    Comparison c = Compare(call.Played(), source);
    EXPECT_GE(c.frames, 120u);
    EXPECT_GE(c.correlation, 0.9);
    std::printf("[ voice ] no loss: %zu frames, correlation %.3f\n", c.frames, c.correlation);
    EXPECT_EQ(c.missingSequences, 0u);
    EXPECT_EQ(c.kinds[JitterBuffer::Play::Conceal], 0u);
    const auto counters = relay.Counters();
    EXPECT_EQ(counters.Dropped(), 0u);
    EXPECT_GE(counters.forwarded, 120u);
    // A listener that stopped holds no level and no thread.
    EXPECT_EQ(call.Receiver().GetLevel(), 0u);
    EXPECT_EQ(call.Sender().GetLevel(), 0);
}

TEST_F(VoiceLoopbackTest, FivePercentLossIsFilledWithoutAudibleGaps) {
    VoiceRelayHarness relay(0.05);
    VoiceCall call(relay, wav);
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    call.Finish();

    Comparison c = Compare(call.Played(), source);
    EXPECT_GT(relay.Lost(), 0u);
    EXPECT_GE(c.frames, 180u);
    // Every lost frame was rebuilt from FEC or concealed: none is skipped and nothing falls silent.
    EXPECT_EQ(c.missingSequences, 0u);
    EXPECT_GT(c.kinds[JitterBuffer::Play::Fec] + c.kinds[JitterBuffer::Play::Conceal], 0u);
    EXPECT_LE(c.longestGapMs, 60);
    EXPECT_GE(c.correlation, 0.7);
    std::printf("[ voice ] 5%% loss: %zu frames, %zu from FEC, %zu concealed, correlation %.3f\n", c.frames,
                c.kinds[JitterBuffer::Play::Fec], c.kinds[JitterBuffer::Play::Conceal], c.correlation);
}

TEST_F(VoiceLoopbackTest, HostileDatagramsGetNoReplyAndTheStreamGoesOn) {
    VoiceRelayHarness relay;
    VoiceCall call(relay, wav);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int stranger = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(stranger, 0);
    std::vector<std::vector<std::uint8_t>> hostile = {
        {},
        {1},
        std::vector<std::uint8_t>(19, 1),
        std::vector<std::uint8_t>(1500, 0xFF),
    };
    std::array<std::uint8_t, media::kMaxDatagram> record{};
    const std::array<std::uint8_t, 10> opus{0x08};
    // Forged audio under the speaker's id without the key, a forged subscribe, a slot state.
    for (const media::Header& h :
         {media::Header{media::Kind::Audio, 1, 0, VoiceRelayHarness::kSpeaker, 0, 5000},
          media::Header{media::Kind::Subscribe, 1, 1, VoiceRelayHarness::kListener, 1, 1},
          media::Header{media::Kind::SlotState, 1, 0, 0, 0, 1}}) {
        const std::size_t n = media::WriteRecord(
            h, h.kind == media::Kind::Audio ? std::span(opus) : std::span(opus).first(0), record);
        hostile.emplace_back(record.begin(), record.begin() + static_cast<long>(n));
    }
    const std::size_t droppedBefore = relay.Counters().Dropped();
    for (int round = 0; round < 20; ++round)
        for (int slot = 1; slot <= 2; ++slot)
            for (const auto& bytes : hostile) {
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(relay.SlotPort(slot));
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                ::sendto(stranger, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
                         sizeof to);
            }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::array<std::uint8_t, 2048> reply{};
    EXPECT_LT(::recv(stranger, reply.data(), reply.size(), 0), 0); // nothing ever came back
    ::close(stranger);
    call.Finish();

    EXPECT_GE(relay.Counters().Dropped() - droppedBefore, 20u * 2 * hostile.size() - 20 * 2);
    Comparison c = Compare(call.Played(), source);
    EXPECT_EQ(c.missingSequences, 0u);
    EXPECT_GE(c.correlation, 0.9);
}

TEST_F(VoiceLoopbackTest, AReceiverListensOnlyToATakenSlotOfAnotherPlayerWithItsSoundOrVideoOn) {
    VoiceRelayHarness relay;
    VoiceEngineConfig listening;
    listening.sessionKey = [&relay] { return relay.ListenerKey(); };
    listening.speaker = [] { return nullptr; };
    VoiceAvEngine engine(std::move(listening));
    const auto receiver = engine.CreateZelAvReceiver();
    const auto waitFor = [&](std::size_t subscriptions) {
        for (int i = 0; i < 100 && relay.Subscriptions() != subscriptions; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return relay.Subscriptions();
    };
    // Slot 2 is free: the receiver asks, hears so, and gives its subscription back.
    receiver->Start(VoiceRelayHarness::kListener, VoiceRelayHarness::kLocal, relay.SlotPort(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(waitFor(0), 0u);
    EXPECT_EQ(relay.Counters().subscribes, 2u); // the subscribe and its end, nothing since
    receiver->Idle();
    // Slot 1 is taken: it listens until its sound and its video are off, and again once one of
    // them is back on.
    receiver->Stop();
    receiver->Start(VoiceRelayHarness::kListener, VoiceRelayHarness::kLocal, relay.SlotPort(1));
    EXPECT_EQ(waitFor(1), 1u);
    receiver->SetSwitches(true, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(relay.Subscriptions(), 1u); // the video still comes
    EXPECT_EQ(receiver->GetLevel(), 0u);
    receiver->SetSwitches(false, false);
    EXPECT_EQ(waitFor(0), 0u);
    receiver->SetSwitches(true, true);
    EXPECT_EQ(waitFor(1), 1u);
    receiver->Stop();
    EXPECT_EQ(waitFor(0), 0u);
}

} // namespace
} // namespace zjh::test

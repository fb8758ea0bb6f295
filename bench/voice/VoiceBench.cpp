// Figures of the live voice path on loopback, printed:
//  1. two engines over the relay, a WAV as the microphone: mouth-to-ear delay inside the engines
//     (a recorded frame handed to the encoder until the same frame is queued for playback), p50
//     and p95, and the CPU of the sending and the receiving thread in % of a core;
//  2. the relay alone, receiving 100 speakers' streams (50 frames a second each) on its port and
//     forwarding each to five listeners: its thread's CPU in % of a core, and per 1000 listeners.
#include "bench/common/ThreadShare.h"
#include "e2e/VoiceRelayHarness.h"
#include "e2e/VoiceSignal.h"
#include "platform/av/VoiceAvEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace zjh;
using zjh::bench::Quantile;
using zjh::bench::ThreadCpuUs;
using zjh::bench::ThreadShare;
using Clock = std::chrono::steady_clock;

// Runs a speaking and a listening engine through the relay for `duration`, then prints delay
// quantiles and per-thread CPU. The frame sequence links the two taps: the encoding tap stores
// each sequence's time, and the played tap looks it up.
void EnginesOverTheRelay(const std::string& wav, std::chrono::seconds duration) {
    test::VoiceRelayHarness relay;
    std::mutex lock;
    std::map<std::uint32_t, std::int64_t> encodedAt;
    std::vector<double> delaysMs;
    ThreadShare sending, receiving;

    VoiceEngineConfig speaking;
    speaking.sessionKey = [&] { return relay.SpeakerKey(); };
    speaking.microphoneWav = wav;
    // Called on the sender's thread for each frame handed to the encoder. Mark feeds the CPU
    // share, and the map keeps the time for the receiver's lookup, so it is shared under the
    // mutex.
    speaking.tap.encoding = [&](std::uint32_t sequence, std::int64_t us) {
        sending.Mark(us);
        const std::lock_guard guard(lock);
        encodedAt[sequence] = us;
    };
    VoiceEngineConfig listening;
    listening.sessionKey = [&] { return relay.ListenerKey(); };
    listening.tap.played = [&](const voice::JitterBuffer::Due& due, std::span<const std::int16_t>,
                               std::int64_t us) {
        receiving.Mark(us);
        // Every played buffer counts toward the receiver's CPU share, but only buffers decoded
        // from a packet carry a sequence to pair, so other playback is left out of the delay
        // figures.
        if (due.what != voice::JitterBuffer::Play::Packet) return;
        const std::lock_guard guard(lock);
        if (const auto it = encodedAt.find(due.sequence); it != encodedAt.end())
            delaysMs.push_back(static_cast<double>(us - it->second) / 1000.0);
    };
    VoiceAvEngine speakerEngine(std::move(speaking)), listenerEngine(std::move(listening));
    auto receiver = listenerEngine.CreateZelAvReceiver();
    auto sender = speakerEngine.CreateZelAvSender();
    // Both engines use relay slot 1. The receiver is started before the sender, so it is already
    // running when the first frames are sent.
    receiver->Start(test::VoiceRelayHarness::kListener, test::VoiceRelayHarness::kLocal, relay.SlotPort(1));
    sender->Start(test::VoiceRelayHarness::kSpeaker, test::VoiceRelayHarness::kLocal, relay.SlotPort(1));
    std::this_thread::sleep_for(duration);
    sender->Stop();
    // The pause lets frames still in flight or queued for playback play out before the receiver
    // stops, so they are measured too.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    receiver->Stop();

    std::printf("engines over the relay, %lld s of speech:\n", static_cast<long long>(duration.count()));
    std::printf("  mouth-to-ear inside the engines: p50 %.1f ms, p95 %.1f ms, max %.1f ms (%zu frames)\n",
                Quantile(delaysMs, 0.5), Quantile(delaysMs, 0.95), Quantile(delaysMs, 1.0), delaysMs.size());
    std::printf("  sender thread %.2f %% of a core, receiver thread %.2f %% of a core\n", sending.Percent(),
                receiving.Percent());
}

void RelayAlone(std::chrono::seconds duration) {
    constexpr std::uint32_t kLocal = 16777343;
    constexpr int kRooms = 100;
    constexpr int kListeners = 5;
    server::SetLogEnabled(false);
    // Accounts live in memory with the minimal hash cost, which keeps the 600 logins below cheap
    // (100 rooms, each with one speaker and five listeners).
    server::Accounts accounts(":memory:", server::Accounts::HashCost::Minimal);
    server::Settings settings;
    settings.Tables = kRooms;
    server::RoomService room(accounts, settings, 46101);
    test::CapturingEndpoint roomOut;
    server::UdpEndpoint media;
    media.Bind(kLocal, 0);
    // Listeners' sockets: bound so that nothing bounces, never read (the kernel drops what overflows).
    std::array<server::UdpEndpoint, kListeners> sinks;
    for (auto& s : sinks)
        s.Bind(kLocal, 0);

    // Endpoint for a login reply. From the first 546-byte datagram it keeps the little-endian
    // 32-bit value at bytes 34 to 37, which is then used as that user's key.
    struct Grab final : server::UdpEndpoint {
        std::uint32_t key = 0;
        bool Send(std::uint32_t, std::uint16_t, std::span<const std::uint8_t> b) override {
            if (b.size() == 546 && key == 0)
                key = static_cast<std::uint32_t>(b[34] | b[35] << 8 | b[36] << 16 | b[37] << 24);
            return true;
        }
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> speakers; // user, key
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    };
    room.SetNow(now());
    for (int r = 0; r < kRooms; ++r) {
        // m 0 is the room's speaker and m 1 to 5 are its listeners. For example, room r 2 with m 3
        // gives user 100023, logging in from port 10023.
        for (int m = 0; m <= kListeners; ++m) {
            const auto user = static_cast<std::uint32_t>(100000 + r * 10 + m);
            accounts.Add(user, "u" + std::to_string(user), "pw", 1, 1000);
            Grab grab;
            const auto port = static_cast<std::uint16_t>(10000 + r * 10 + m);
            room.OnDatagram(kLocal, port, encode(RoomLogin{r + 1, user, "pw"}), grab);
            if (m == 0) {
                // The speaker takes the mic with the key from its login reply; the reply to this
                // request goes to roomOut.
                room.OnDatagram(kLocal, port, encode(RoomHeader{RoomCode::MicUp, r + 1, user, grab.key}),
                                roomOut);
                speakers.emplace_back(user, grab.key);
                continue;
            }
            std::array<std::uint8_t, media::kHeaderSize> sub{};
            // A header-only Subscribe with an empty payload, sent as if from listener m's sink
            // socket. Every room's listener m uses the same sink, so each sink receives all 100
            // speakers' streams.
            media::WriteRecord({media::Kind::Subscribe, 1, media::kWantAudio, user, grab.key, 1, 0}, {}, sub);
            room.OnMediaDatagram(1, kLocal, sinks[static_cast<std::size_t>(m - 1)].LocalPort(), sub, media);
        }
    }

    std::atomic<bool> stop{false};
    double relayPercent = 0;
    std::thread relayThread([&] {
        std::array<std::uint8_t, 2048> buffer{};
        const std::int64_t cpu0 = ThreadCpuUs();
        const auto wall0 = Clock::now();
        while (!stop) {
            pollfd fd{media.Fd(), POLLIN, 0};
            ::poll(&fd, 1, 50);
            room.SetNow(now());
            while (const auto got = media.Receive(buffer))
                room.OnMediaDatagram(1, got->Address, got->Port, std::span(buffer.data(), got->Size), media);
        }
        const double wallUs = std::chrono::duration<double, std::micro>(Clock::now() - wall0).count();
        // The result is CPU time as a share of wall time: 30000 us of thread CPU over 10 s gives
        // 0.3 %.
        relayPercent = 100.0 * static_cast<double>(ThreadCpuUs() - cpu0) / wallUs;
    });

    // The speakers: 100 streams of 20 ms frames of a typical size, paced in real time.
    const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(media.LocalPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<std::uint8_t> opus(90, 0x42);
    std::array<std::uint8_t, media::kMaxDatagram> record{};
    const auto start = Clock::now();
    std::uint32_t sequence = 0;
    // Paced against a fixed schedule: next advances 20 ms per tick, so a late wake-up does not
    // shift later ticks, and sleep_until returns at once when behind. 10 s gives about 500 ticks
    // of 100 records each.
    for (auto next = start; Clock::now() - start < duration;
         next += std::chrono::milliseconds(20), ++sequence) {
        std::this_thread::sleep_until(next);
        for (const auto& [user, key] : speakers) {
            // The timestamp field advances by 960 per frame, so sequence 3 carries 2880.
            const std::size_t n = media::WriteRecord(
                {media::Kind::Audio, 0, 0, user, key, sequence, sequence * 960}, opus, record);
            ::sendto(out, record.data(), n, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
    }
    // Gives the relay thread time to handle the last records before it is told to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    relayThread.join();
    ::close(out);
    const auto& c = room.Relay().Counters();
    // 100 rooms of 5 listeners make 500 listeners, so a relay at 2 % prints 4 % per 1000
    // listeners.
    const double listeners = static_cast<double>(kRooms * kListeners);
    std::printf("relay, %d speakers to %d listeners each, %lld s:\n", kRooms, kListeners,
                static_cast<long long>(duration.count()));
    std::printf("  %llu records in, %llu forwarded, %llu copies sent, %llu dropped\n",
                static_cast<unsigned long long>(c.received), static_cast<unsigned long long>(c.forwarded),
                static_cast<unsigned long long>(c.sent), static_cast<unsigned long long>(c.Dropped()));
    std::printf("  relay thread %.1f %% of a core; %.1f %% per 1000 listeners\n", relayPercent,
                relayPercent * 1000.0 / listeners);
}

} // namespace

int main() {
    // A sound output that needs no card, so that playback is part of the receiver's work.
    setenv("ALSOFT_DRIVERS", "null", 0);
    const auto wav =
        (std::filesystem::temp_directory_path() / ("bench_voice_" + std::to_string(getpid()) + ".wav"))
            .string();
    // Writes five seconds of speech-like signal as the microphone WAV. If the write fails, the run
    // ends with status 1 before either benchmark.
    if (!test::WriteWav(wav, test::SpeechLikeSignal(5.0))) {
        std::fprintf(stderr, "bench_voice: cannot write %s\n", wav.c_str());
        return 1;
    }
    EnginesOverTheRelay(wav, std::chrono::seconds(10));
    std::filesystem::remove(wav);
    RelayAlone(std::chrono::seconds(10));
    return 0;
}

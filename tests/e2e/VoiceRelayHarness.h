#pragma once
// The room service's media relay on two real loopback ports, pumped by a thread of its own as the
// server's loop pumps it, with two members logged in: a speaker who holds slot 1 and a listener.
// A loss rate drops that share of the speaker's audio records before the relay sees them; a video
// loss rate, which may change while the call goes on, that share of its video records.
#include "platform/av/MediaFormat.h"
#include "server/core/Log.h"
#include "server/room/RoomService.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <random>
#include <thread>

namespace zjh::test {

class CapturingEndpoint final : public server::UdpEndpoint {
public:
    bool Send(std::uint32_t, std::uint16_t, std::span<const std::uint8_t> bytes) override {
        last.assign(bytes.begin(), bytes.end());
        return true;
    }
    std::vector<std::uint8_t> last;
};

class VoiceRelayHarness {
public:
    static constexpr std::uint32_t kLocal = 16777343; // 127.0.0.1
    static constexpr std::uint32_t kSpeaker = 30001;
    static constexpr std::uint32_t kListener = 30002;

    explicit VoiceRelayHarness(double lossRate = 0.0) : lossRate_(lossRate) {
        server::SetLogEnabled(false);
        accounts_.Add(kSpeaker, "speaker", "ps", 1, 5000);
        accounts_.Add(kListener, "listener", "pl", 2, 5000);
        // The service's clock is the pump's from the start, or the members would count as long silent.
        room_.SetNow(NowMs());
        speakerKey_ = Login(kSpeaker, "ps", 7001);
        listenerKey_ = Login(kListener, "pl", 7002);
        room_.OnDatagram(kLocal, 7001, encode(RoomHeader{RoomCode::MicUp, 1, kSpeaker, speakerKey_}),
                         roomOut_);
        for (auto& port : media_)
            port.Bind(kLocal, 0);
        pump_ = std::thread([this] { Pump(); });
    }
    ~VoiceRelayHarness() {
        stop_ = true;
        pump_.join();
    }

    std::uint16_t SlotPort(int slot) const { return media_[static_cast<std::size_t>(slot - 1)].LocalPort(); }
    std::uint32_t SpeakerKey() const { return speakerKey_; }
    std::uint32_t ListenerKey() const { return listenerKey_; }
    // Read after the pump has stopped, or for a rough look while it runs.
    server::MediaCounters Counters() {
        const std::lock_guard guard(lock_);
        return room_.Relay().Counters();
    }
    std::uint64_t Lost() const { return lost_.load(); }
    // Drops this share of the speaker's video records from now on.
    void SetVideoLoss(double rate) { videoLoss_ = rate; }
    std::size_t Subscriptions() {
        const std::lock_guard guard(lock_);
        return room_.Relay().Subscriptions();
    }

private:
    std::uint32_t Login(std::uint32_t user, const char* password, std::uint16_t port) {
        // The reply comes first, the member list after it.
        struct Grab final : server::UdpEndpoint {
            std::vector<std::uint8_t> reply;
            bool Send(std::uint32_t, std::uint16_t, std::span<const std::uint8_t> b) override {
                if (b.size() == 546 && reply.empty()) reply.assign(b.begin(), b.end());
                return true;
            }
        } grab;
        room_.OnDatagram(kLocal, port, encode(RoomLogin{1, user, password}), grab);
        const auto& r = grab.reply;
        return r.size() == 546 ? static_cast<std::uint32_t>(r[34] | r[35] << 8 | r[36] << 16 | r[37] << 24)
                               : 0;
    }

    static std::int64_t NowMs() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    void Pump() {
        std::array<std::uint8_t, 2048> buffer{};
        std::mt19937 random(2024);
        std::bernoulli_distribution lose(lossRate_);
        auto lastTick = std::chrono::steady_clock::now();
        while (!stop_) {
            pollfd fds[2] = {{media_[0].Fd(), POLLIN, 0}, {media_[1].Fd(), POLLIN, 0}};
            ::poll(fds, 2, 10);
            const auto now = std::chrono::steady_clock::now();
            const std::int64_t nowMs = NowMs();
            const std::lock_guard guard(lock_);
            room_.SetNow(nowMs);
            for (std::size_t i = 0; i < 2; ++i) {
                while (const auto got = media_[i].Receive(buffer)) {
                    const std::span bytes(buffer.data(), got->Size);
                    const auto record = media::Decode(bytes);
                    const bool video = record && record->header.kind == media::Kind::Video;
                    if (video && videoLoss_ > 0 && std::bernoulli_distribution(videoLoss_)(random)) {
                        ++lost_;
                        continue;
                    }
                    if (record && record->header.kind == media::Kind::Audio && lose(random)) {
                        ++lost_;
                        continue;
                    }
                    room_.OnMediaDatagram(static_cast<std::uint8_t>(i + 1), got->Address, got->Port, bytes,
                                          media_[i]);
                }
            }
            if (now - lastTick >= std::chrono::milliseconds(100)) {
                lastTick = now;
                room_.Tick(nowMs, roomOut_);
            }
        }
    }

    double lossRate_;
    server::Accounts accounts_{":memory:", server::Accounts::HashCost::Minimal};
    server::Settings settings_;
    server::RoomService room_{accounts_, settings_, 46101};
    CapturingEndpoint roomOut_;
    std::array<server::UdpEndpoint, 2> media_;
    std::uint32_t speakerKey_ = 0;
    std::uint32_t listenerKey_ = 0;
    std::mutex lock_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> lost_{0};
    std::atomic<double> videoLoss_{0};
    std::thread pump_;
};

} // namespace zjh::test

#pragma once
// The voice engine's receiver of one speaker slot. While started with its sound or its video on, a
// thread of its own subscribes at the relay to what is on, learns who holds the slot, plays that
// speaker's frames through a jitter buffer and shows its pictures; for a free slot, or the
// player's own, it ends at once and nothing runs until the next Start. A switch turned off tells
// the relay to stop sending that kind; both off end the thread and the subscription.
#include "platform/av/MediaSocket.h"
#include "platform/av/UiFrameDelivery.h"
#include "platform/av/VoiceAvEngine.h"

#include <atomic>
#include <memory>
#include <thread>

namespace zjh::voice {

class VoiceReceiver final : public IZelAvRecv {
public:
    explicit VoiceReceiver(std::shared_ptr<const VoiceEngineConfig> config) : config_(std::move(config)) {}
    ~VoiceReceiver() override;

    std::uint32_t GetLevel() override { return static_cast<std::uint32_t>(level_.load()); }
    void SetOnFrame(AvFrameHandler handler) override { frames_.SetHandler(std::move(handler)); }
    void Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) override;
    void Stop() override;
    // A thread that ended on its own (a free slot, a relay that does not answer) is joined here.
    void Idle() override;
    // What is switched off is neither decoded nor sent by the relay any longer.
    void SetSwitches(bool video, bool audio) override;

    // Datagrams the thread dropped: not a record, or a speaker other than the slot's.
    std::uint64_t Dropped() const { return dropped_.load(); }

private:
    class Session;
    void Launch();
    void Halt();
    void Run(std::uint32_t key);

    std::shared_ptr<const VoiceEngineConfig> config_;
    UiFrameDelivery frames_; // the slot's pictures
    bool started_ = false;
    bool audioOn_ = true;
    bool videoOn_ = true;
    // What the thread subscribes to; a Wake without halting_ tells it that this changed.
    std::atomic<std::uint8_t> wants_{0x03};
    std::atomic<bool> halting_{false};
    std::uint32_t ownUserId_ = 0;
    std::uint32_t address_ = 0;
    std::uint16_t port_ = 0;
    std::uint32_t key_ = 0;
    std::atomic<std::int32_t> level_{0};
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<bool> finished_{false};
    std::unique_ptr<MediaSocket> socket_;
    std::thread worker_;
};

} // namespace zjh::voice

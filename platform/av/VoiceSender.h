#pragma once
// The voice engine's sender: while started, a thread of its own records a frame every 20 ms,
// measures it for the meter, encodes it and sends it to the slot's media port; the camera's
// pictures go beside it from the video sender's thread.
#include "platform/av/UiFrameDelivery.h"
#include "platform/av/VideoSender.h"
#include "platform/av/VoiceAvEngine.h"
#include "platform/av/VoiceStop.h"

#include <atomic>
#include <thread>

namespace zjh::voice {

class VoiceSender final : public IZelAvSender {
public:
    explicit VoiceSender(std::shared_ptr<const VoiceEngineConfig> config) : config_(std::move(config)) {}
    ~VoiceSender() override;

    std::int32_t GetLevel() override { return level_.load(); }
    void SetOnFrame(AvFrameHandler handler) override { frames_.SetHandler(std::move(handler)); }
    // The same user, address and port again while sending changes nothing.
    void Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) override;
    void Stop() override;

private:
    void Run(std::uint32_t key);
    std::unique_ptr<IMicrophone> OpenMicrophone() const;

    std::shared_ptr<const VoiceEngineConfig> config_;
    UiFrameDelivery frames_; // the camera's pictures, for the player's own preview
    video::VideoSender video_{config_, frames_};
    std::uint32_t ownUserId_ = 0;
    std::uint32_t address_ = 0;
    std::uint16_t port_ = 0;
    // Frames are numbered on across a Stop and a Start; only the sending thread counts.
    std::uint32_t sequence_ = 0;
    std::atomic<std::int32_t> level_{0};
    VoiceStop stop_;
    std::thread worker_;
};

} // namespace zjh::voice

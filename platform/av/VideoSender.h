#pragma once
// The sender's video: while started, a thread of its own takes a picture from the camera at the
// configured pace, hands it to the player's own preview, VP8-encodes it and sends it in fragments
// to the slot's media port from a socket of its own, where the relay's key requests come back.
// Without a camera nothing starts.
#include "platform/av/MediaSocket.h"
#include "platform/av/UiFrameDelivery.h"
#include "platform/av/VoiceAvEngine.h"

#include <memory>
#include <thread>

namespace zjh::video {

class VideoSender final {
public:
    VideoSender(std::shared_ptr<const VoiceEngineConfig> config, UiFrameDelivery& preview)
        : config_(std::move(config)), preview_(preview) {}
    ~VideoSender() { Stop(); }
    VideoSender(const VideoSender&) = delete;
    VideoSender& operator=(const VideoSender&) = delete;

    void Start(std::uint32_t ownUserId, std::uint32_t address, std::uint16_t port, std::uint32_t key);
    void Stop();

private:
    std::unique_ptr<ICamera> OpenCamera() const;
    void Run(std::uint32_t ownUserId, std::uint32_t key);
    // Sends one encoded frame in as many records as it needs.
    void SendFrame(voice::MediaSocket& socket, std::span<const std::uint8_t> frame, bool key,
                   std::uint32_t ownUserId, std::uint32_t sessionKey, std::uint32_t timestamp);

    std::shared_ptr<const VoiceEngineConfig> config_;
    UiFrameDelivery& preview_;
    std::unique_ptr<voice::MediaSocket> socket_;
    // Records and frames are numbered on across a Stop and a Start, as audio is.
    std::uint32_t sequence_ = 0;
    std::uint32_t frame_ = 0;
    std::thread worker_;
};

} // namespace zjh::video

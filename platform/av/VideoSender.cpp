/*
 * Runs the sending side of video. Start opens a media socket and a worker thread; Run paces camera
 * pictures, encodes them and hands each one to SendFrame, which splits it into records. The worker
 * also drains incoming datagrams on the same socket and turns any key request into a forced key
 * frame. Stop wakes the socket and joins the worker before freeing the socket, and Start stops a
 * running worker first.
 */
#include "platform/av/VideoSender.h"

#include "platform/av/MediaFormat.h"
#include "platform/av/VideoTimings.h"
#include "platform/av/Vp8Video.h"

#include <algorithm>
#include <array>
#include <exception>

namespace zjh::video {
namespace {

std::atomic<bool> failed{false};
std::atomic<bool> oversized{false};

} // namespace

void VideoSender::Start(std::uint32_t ownUserId, std::uint32_t address, std::uint16_t port,
                        std::uint32_t key) {
    Stop();
    socket_ = std::make_unique<voice::MediaSocket>();
    if (!socket_->Open(address, port)) {
        socket_.reset();
        return;
    }
    // The thread starts only when the socket opened; otherwise Stop finds nothing to join.
    worker_ = std::thread([this, ownUserId, key] { Run(ownUserId, key); });
}

void VideoSender::Stop() {
    if (worker_.joinable()) {
        socket_->Wake();
        worker_.join();
    }
    // The socket is freed only after the join, because the worker uses it through a reference.
    socket_.reset();
}

std::unique_ptr<ICamera> VideoSender::OpenCamera() const {
    if (config_->camera) return config_->camera();
    if (config_->testCard) return OpenTestCard();
    return OpenV4l2Camera(config_->cameraDevice);
}

void VideoSender::Run(std::uint32_t ownUserId, std::uint32_t key) {
    try {
        const auto camera = OpenCamera();
        if (!camera) return; // voice only; the preview stays idle
        // A setting of 0 becomes 1 and 20 becomes 15; at 10 pictures a second, periodUs is 100000.
        const int fps = std::clamp(config_->framesPerSecond, 1, kMaxFramesPerSecond);
        const std::int64_t periodUs = 1000000 / fps;
        Vp8Encoder encoder(fps);
        auto picture = std::make_unique<Picture>();
        std::array<std::uint8_t, kAvFrameBytes> bgr{};
        // One byte larger than any valid datagram, so a longer datagram shows up as a count above
        // kMaxDatagram and is not decoded.
        std::array<std::uint8_t, media::kMaxDatagram + 1> incoming{};
        voice::MediaSocket& socket = *socket_;
        bool forceKey = true; // whoever listens already needs one to begin with
        std::int64_t next = voice::MediaSocket::NowUs();
        for (;;) {
            const auto wait = socket.WaitUntil(next);
            if (wait == voice::MediaSocket::Wait::Woken) break;
            if (wait == voice::MediaSocket::Wait::Ready)
                while (const auto n = socket.Receive(incoming)) {
                    const auto record = *n <= media::kMaxDatagram
                                            ? media::Decode(std::span(incoming.data(), *n))
                                            : std::nullopt;
                    if (record && record->header.kind == media::Kind::KeyRequest) forceKey = true;
                }
            const std::int64_t now = voice::MediaSocket::NowUs();
            // Woken early by incoming data: no picture is due yet.
            if (now < next) continue;
            // After a stall, go on from now rather than send a burst.
            next = now - next > 5 * periodUs ? now + periodUs : next + periodUs;
            const ICamera::Take took = camera->Next(*picture);
            if (took == ICamera::Take::Gone) break;
            if (took == ICamera::Take::NotYet) continue;
            const std::uint32_t number = frame_;
            // Converts microseconds to video clock ticks: kVideoClock / 1000 ticks per
            // millisecond, times milliseconds.
            const auto timestamp = static_cast<std::uint32_t>(now * (media::kVideoClock / 1000) / 1000);
            if (config_->tap.captured) config_->tap.captured(number, *picture, now);
            const Vp8Encoder::Frame& coded = encoder.Encode(*picture, forceKey);
            if (coded.bytes.empty() || coded.bytes.size() > media::kMaxVideoFrameBytes) {
                // Never sent: the listeners would lose it anyway, so the next one is a key frame.
                if (!coded.bytes.empty())
                    voice::LogOnce(oversized, "a video frame came out too large to send");
                forceKey = true;
            } else {
                forceKey = false;
                SendFrame(socket, coded.bytes, coded.key, ownUserId, key, timestamp);
                // Only sent frames take a number, so the numbers stay consecutive even when a
                // frame is dropped here.
                ++frame_;
            }
            // The preview shows every captured picture, whether it was sent or not.
            ToBottomUpBgr(*picture, bgr);
            preview_.Deliver(static_cast<std::int32_t>(bgr.size()), bgr);
        }
    } catch (const std::exception&) {
        voice::LogOnce(failed, "the video sender failed; voice goes on without video");
    }
}

void VideoSender::SendFrame(voice::MediaSocket& socket, std::span<const std::uint8_t> frame, bool key,
                            std::uint32_t ownUserId, std::uint32_t sessionKey, std::uint32_t timestamp) {
    std::array<std::uint8_t, media::kMaxDatagram> packet{};
    const std::size_t count = media::VideoFragments(frame.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * media::kMaxVideoFragment;
        // Full-size fragments come first and the remainder goes in the last one. Each fragment has
        // its own sequence number but shares frame_, which Run increments only after this returns.
        const auto part = frame.subspan(at, std::min(media::kMaxVideoFragment, frame.size() - at));
        const media::Header header{
            media::Kind::Video, media::kAnySlot, key ? media::kVideoKeyFrame : std::uint8_t{0},
            ownUserId,          sessionKey,      sequence_++,
            timestamp};
        const media::VideoFragment fragment{frame_, static_cast<std::uint8_t>(i),
                                            static_cast<std::uint8_t>(count),
                                            static_cast<std::uint16_t>(frame.size())};
        // When no record could be built (length 0), that fragment is not sent, so receivers never
        // complete the frame.
        if (const std::size_t n = media::WriteVideoRecord(header, fragment, part, packet))
            socket.Send(std::span(packet.data(), n));
    }
}

} // namespace zjh::video

/*
 * Sends the player's voice. Start spawns a worker that opens a socket and a microphone and then
 * loops: it reads a frame, meters it, encodes it and sends one Audio record, until Stop raises
 * stop_. The video sender is started and stopped alongside it. The caller and the worker share
 * level_ for the meter, and stop_, which is also handed to the microphone's Read.
 */
#include "platform/av/VoiceSender.h"

#include "platform/av/MediaFormat.h"
#include "platform/av/MediaSocket.h"
#include "platform/av/OpusVoice.h"
#include "platform/av/VoiceLevel.h"
#include "platform/av/VoiceTimings.h"

#include <array>
#include <exception>

namespace zjh::voice {
namespace {

// Each kind of failure is logged once per process, across all senders.
std::atomic<bool> noSocket{false};
std::atomic<bool> failed{false};

} // namespace

VoiceSender::~VoiceSender() {
    Stop();
}

void VoiceSender::Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) {
    if (worker_.joinable() && ownUserId == ownUserId_ && serverAddress == address_ && mediaPort == port_)
        return;
    Stop();
    ownUserId_ = ownUserId;
    address_ = serverAddress;
    port_ = mediaPort;
    const std::uint32_t key = config_->sessionKey ? config_->sessionKey() : 0;
    // Cleared before the new thread starts, or it would see the last Stop's signal and end at
    // once.
    stop_.Clear();
    worker_ = std::thread([this, key] { Run(key); });
    video_.Start(ownUserId, serverAddress, mediaPort, key);
}

void VoiceSender::Stop() {
    // Video is stopped even when no voice thread runs.
    video_.Stop();
    if (!worker_.joinable()) return;
    stop_.Raise();
    worker_.join();
    level_ = 0;
}

std::unique_ptr<IMicrophone> VoiceSender::OpenMicrophone() const {
    if (config_->microphone) return config_->microphone();
    if (!config_->microphoneWav.empty()) return OpenWavMicrophone(config_->microphoneWav);
    return OpenCaptureMicrophone();
}

void VoiceSender::Run(std::uint32_t key) {
    try {
        MediaSocket socket;
        if (!socket.Open(address_, port_)) {
            LogOnce(noSocket, "no socket to the media port; the speaker stays silent");
            return;
        }
        // Without a microphone the thread ends here and the level stays 0 (logged where it failed).
        const auto microphone = OpenMicrophone();
        if (!microphone) return;
        OpusVoiceEncoder encoder;
        VoiceLevel meter;
        std::array<std::int16_t, kFrameSamples> frame{};
        std::array<std::uint8_t, media::kMaxAudioPayload> opus{};
        std::array<std::uint8_t, media::kMaxDatagram> packet{};
        // The loop ends only when Read returns false or something throws.
        while (microphone->Read(frame, stop_)) {
            level_ = meter.Add(frame);
            if (config_->tap.encoding) config_->tap.encoding(sequence_, MediaSocket::NowUs());
            const std::size_t size = encoder.Encode(frame, opus);
            // The timestamp counts samples, so frame n starts at n times media::kFrameSamples.
            const media::Header header{media::Kind::Audio,
                                       media::kAnySlot,
                                       0,
                                       ownUserId_,
                                       key,
                                       sequence_,
                                       sequence_ * media::kFrameSamples};
            // A record that does not fit gives 0 and is not sent, but the sequence still advances,
            // so the receiver sees a gap.
            if (const std::size_t n = media::WriteRecord(header, std::span(opus.data(), size), packet))
                socket.Send(std::span(packet.data(), n));
            ++sequence_;
        }
    } catch (const std::exception&) {
        LogOnce(failed, "the sender failed; the speaker stays silent");
    }
    // Reached after the loop or an exception, but not after the early returns above, which leave
    // level_ as it was.
    level_ = 0;
}

} // namespace zjh::voice

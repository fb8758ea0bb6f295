#include "platform/av/OpusVoice.h"

#include "platform/av/VoiceTimings.h"

#include <algorithm>
#include <opus.h>
#include <stdexcept>

namespace zjh::voice {

void OpusVoiceEncoder::Free::operator()(OpusEncoder* e) const {
    opus_encoder_destroy(e);
}

OpusVoiceEncoder::OpusVoiceEncoder() {
    int error = OPUS_OK;
    encoder_.reset(opus_encoder_create(kSampleRate, 1, OPUS_APPLICATION_VOIP, &error));
    if (error != OPUS_OK || !encoder_) throw std::runtime_error("no Opus encoder");
    opus_encoder_ctl(encoder_.get(), OPUS_SET_BITRATE(kBitrate));
    opus_encoder_ctl(encoder_.get(), OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    // Half the default effort: the sender stays under 2 % of a core, and the loopback test finds the
    // voice as close to the source as at full effort.
    opus_encoder_ctl(encoder_.get(), OPUS_SET_COMPLEXITY(5));
    opus_encoder_ctl(encoder_.get(), OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(encoder_.get(), OPUS_SET_PACKET_LOSS_PERC(kExpectedLossPercent));
    // Every frame is sent, silence too: a listener tells a silent speaker from a lost one by it.
    opus_encoder_ctl(encoder_.get(), OPUS_SET_DTX(0));
}

std::size_t OpusVoiceEncoder::Encode(std::span<const std::int16_t> frame, std::span<std::uint8_t> out) {
    if (frame.size() != kFrameSamples || out.empty()) return 0;
    const auto max = static_cast<opus_int32>(std::min<std::size_t>(out.size(), 4000));
    const int n = opus_encode(encoder_.get(), frame.data(), static_cast<int>(kFrameSamples), out.data(), max);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void OpusVoiceDecoder::Free::operator()(OpusDecoder* d) const {
    opus_decoder_destroy(d);
}

OpusVoiceDecoder::OpusVoiceDecoder() {
    int error = OPUS_OK;
    decoder_.reset(opus_decoder_create(kSampleRate, 1, &error));
    if (error != OPUS_OK || !decoder_) throw std::runtime_error("no Opus decoder");
}

namespace {

bool Decoded(int n, std::span<std::int16_t> pcm) {
    if (n == static_cast<int>(pcm.size())) return true;
    // A short or failed decode leaves the rest silent rather than stale.
    std::fill(pcm.begin() + std::clamp(n, 0, static_cast<int>(pcm.size())), pcm.end(), std::int16_t{0});
    return false;
}

} // namespace

bool OpusVoiceDecoder::Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> pcm) {
    if (pcm.size() != kFrameSamples) return false;
    const int n = opus_decode(decoder_.get(), packet.data(), static_cast<opus_int32>(packet.size()),
                              pcm.data(), static_cast<int>(kFrameSamples), 0);
    if (n < 0) {
        Conceal(pcm);
        return false;
    }
    return Decoded(n, pcm);
}

bool OpusVoiceDecoder::DecodeFec(std::span<const std::uint8_t> next, std::span<std::int16_t> pcm) {
    if (pcm.size() != kFrameSamples) return false;
    const int n = opus_decode(decoder_.get(), next.data(), static_cast<opus_int32>(next.size()), pcm.data(),
                              static_cast<int>(kFrameSamples), 1);
    if (n < 0) {
        Conceal(pcm);
        return false;
    }
    return Decoded(n, pcm);
}

void OpusVoiceDecoder::Conceal(std::span<std::int16_t> pcm) {
    if (pcm.size() != kFrameSamples) return;
    Decoded(opus_decode(decoder_.get(), nullptr, 0, pcm.data(), static_cast<int>(kFrameSamples), 0), pcm);
}

} // namespace zjh::voice

#pragma once
// Opus for the speaker slots: 48 kHz mono, 20 ms frames, voice mode with in-band FEC. The encoder
// and decoder are owned here and freed with their object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct OpusEncoder;
struct OpusDecoder;

namespace zjh::voice {

class OpusVoiceEncoder final {
public:
    // Throws std::runtime_error when Opus cannot make an encoder.
    OpusVoiceEncoder();
    // One frame of kFrameSamples samples into `out`: the packet's length, or 0 on failure.
    std::size_t Encode(std::span<const std::int16_t> frame, std::span<std::uint8_t> out);

private:
    struct Free {
        void operator()(OpusEncoder* e) const;
    };
    std::unique_ptr<OpusEncoder, Free> encoder_;
};

class OpusVoiceDecoder final {
public:
    OpusVoiceDecoder();
    // Each fills `pcm` with one frame of kFrameSamples samples and returns false when the packet
    // is not Opus; `pcm` then holds what concealment made of it.
    bool Decode(std::span<const std::uint8_t> packet, std::span<std::int16_t> pcm);
    // The frame before `next` rebuilt from the FEC data that `next` carries.
    bool DecodeFec(std::span<const std::uint8_t> next, std::span<std::int16_t> pcm);
    // A frame that never came, made up from what came before.
    void Conceal(std::span<std::int16_t> pcm);

private:
    struct Free {
        void operator()(OpusDecoder* d) const;
    };
    std::unique_ptr<OpusDecoder, Free> decoder_;
};

} // namespace zjh::voice

#pragma once
// VP8 for the speaker slots' video: 176 x 144, real-time mode at kBitrateKbps, built to lose
// frames well (no look-ahead, error-resilient). The codec contexts are owned here and freed with
// their object.
#include "platform/av/VideoPicture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zjh::video {

class Vp8Encoder final {
public:
    // Throws std::runtime_error when libvpx cannot make an encoder.
    explicit Vp8Encoder(int framesPerSecond);
    ~Vp8Encoder();
    Vp8Encoder(const Vp8Encoder&) = delete;
    Vp8Encoder& operator=(const Vp8Encoder&) = delete;

    struct Frame {
        std::vector<std::uint8_t> bytes; // empty: the encoder skipped this picture
        bool key = false;
    };
    // The next picture; `forceKey` makes it a key frame.
    const Frame& Encode(const Picture& picture, bool forceKey);

private:
    struct Context;
    std::unique_ptr<Context> context_;
    Frame frame_;
    std::int64_t pts_ = 0;
};

class Vp8Decoder final {
public:
    // Throws std::runtime_error when libvpx cannot make a decoder.
    Vp8Decoder();
    ~Vp8Decoder();
    Vp8Decoder(const Vp8Decoder&) = delete;
    Vp8Decoder& operator=(const Vp8Decoder&) = delete;

    // One whole frame into `out`; false when the decoder refuses it or it gives no 176 x 144
    // picture. A key frame that announces another size is refused before the decoder sees it, so
    // that a hostile stream cannot make it allocate a huge picture.
    bool Decode(std::span<const std::uint8_t> frame, Picture& out);

    // Whether a frame starts a key frame of exactly 176 x 144.
    static bool IsKeyFrame(std::span<const std::uint8_t> frame);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace zjh::video

// The test card through VP8 and back, the picture handed to the windows, and what the decoder
// refuses to look at.
#include "platform/av/Psnr.h"
#include "platform/av/TestCard.h"
#include "platform/av/Vp8Video.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zjh::video {
namespace {

using zjh::test::Psnr;

TEST(VideoCodecTest, TheTestCardMovesAndComesBackThroughVp8Sharp) {
    Vp8Encoder encoder(10);
    Vp8Decoder decoder;
    auto sent = std::make_unique<Picture>(), got = std::make_unique<Picture>();
    std::vector<std::uint8_t> a(kAvFrameBytes), b(kAvFrameBytes), previous(kAvFrameBytes);
    double total = 0;
    std::size_t bytes = 0;
    for (std::uint32_t n = 0; n < 30; ++n) {
        DrawTestCard(n, *sent);
        const auto& frame = encoder.Encode(*sent, false);
        ASSERT_FALSE(frame.bytes.empty());
        EXPECT_EQ(frame.key, n == 0) << n; // the first frame only; then one every 3 s
        bytes += frame.bytes.size();
        ASSERT_TRUE(decoder.Decode(frame.bytes, *got)) << n;
        ToBottomUpBgr(*sent, std::span<std::uint8_t, kAvFrameBytes>(a));
        ToBottomUpBgr(*got, std::span<std::uint8_t, kAvFrameBytes>(b));
        total += Psnr(a, b);
        if (n > 0) {
            EXPECT_NE(a, previous) << "the card moves";
        }
        previous = a;
    }
    EXPECT_GE(total / 30, 30.0);
    // About 128 kbit/s at 10 frames a second: 3 s of frames near 48 KB, the first key frame included.
    EXPECT_LT(bytes, 80000u);
    // A key frame on demand.
    DrawTestCard(30, *sent);
    EXPECT_TRUE(encoder.Encode(*sent, true).key);
}

TEST(VideoCodecTest, PicturesReachTheWindowBottomUpInBlueGreenRed) {
    auto picture = std::make_unique<Picture>();
    DrawTestCard(0, *picture);
    std::vector<std::uint8_t> bgr(kAvFrameBytes);
    ToBottomUpBgr(*picture, std::span<std::uint8_t, kAvFrameBytes>(bgr));
    // The card's top left is its white bar's, the top right its black bar's; the first row of the
    // picture is the bitmap's last.
    const std::size_t top = (kHeight - 1) * kAvFrameStride;
    const auto pixel = [&](std::size_t row, int x) {
        return std::vector<int>{bgr[row + 3 * x], bgr[row + 3 * x + 1], bgr[row + 3 * x + 2]};
    };
    for (int c : pixel(top, 2))
        EXPECT_NEAR(c, 255, 3);
    for (int c : pixel(top, kWidth - 2))
        EXPECT_NEAR(c, 0, 3);
    const auto red = pixel(top, kWidth * 5 / 8 + 4); // the red bar: blue and green low, red high
    EXPECT_LT(red[0], 20);
    EXPECT_LT(red[1], 20);
    EXPECT_GT(red[2], 230);
}

TEST(VideoCodecTest, TheDecoderRefusesWhatIsNotAFrameOfThisSize) {
    Vp8Encoder encoder(10);
    Vp8Decoder decoder;
    auto picture = std::make_unique<Picture>();
    DrawTestCard(0, *picture);
    const std::vector<std::uint8_t> key = encoder.Encode(*picture, true).bytes;
    ASSERT_TRUE(Vp8Decoder::IsKeyFrame(key));
    std::vector<std::uint8_t> huge = key;
    huge[6] = 0xFF;
    huge[7] = 0x3F; // 16383 wide
    std::vector<std::uint8_t> garbage = key;
    for (std::size_t i = 10; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 37);
    const std::vector<std::vector<std::uint8_t>> refused = {
        {},
        {0x00},
        {0x00, 0x00, 0x00, 0x9d, 0x01},
        huge,
        std::vector<std::uint8_t>(key.begin(), key.begin() + 12)};
    for (const auto& bytes : refused)
        EXPECT_FALSE(decoder.Decode(bytes, *picture)) << bytes.size();
    // Garbage after a good start may decode to something or not; it must not crash, and a good key
    // frame afterwards decodes.
    decoder.Decode(garbage, *picture);
    EXPECT_TRUE(decoder.Decode(key, *picture));
}

} // namespace
} // namespace zjh::video

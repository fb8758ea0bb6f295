// Frames put back together from their fragments, and what a loss costs: nothing is handed out
// between a loss and the next key frame, and a key frame is asked for at most once a second.
#include "platform/av/VideoAssembler.h"

#include <gtest/gtest.h>
#include <vector>

namespace zjh::video {
namespace {

// A frame's fragments as records over one shared buffer; fragment i is filled with byte i + 1.
struct Frame {
    std::uint32_t number;
    bool key;
    std::uint16_t bytes;
    std::vector<std::vector<std::uint8_t>> datagrams;

    Frame(std::uint32_t n, bool k, std::uint16_t size) : number(n), key(k), bytes(size) {
        const auto count = static_cast<std::uint8_t>(media::VideoFragments(size));
        for (std::uint8_t i = 0; i < count; ++i) {
            const std::size_t part = std::min(media::kMaxVideoFragment, size - i * media::kMaxVideoFragment);
            const std::vector<std::uint8_t> data(part, static_cast<std::uint8_t>(i + 1));
            std::vector<std::uint8_t> d(media::kMaxDatagram);
            d.resize(
                media::WriteVideoRecord({media::Kind::Video, 1, k ? media::kVideoKeyFrame : std::uint8_t{0}},
                                        {n, i, count, size}, data, d));
            datagrams.push_back(std::move(d));
        }
    }
    media::Record Part(std::size_t i) const { return *media::Decode(datagrams.at(i)); }
};

// Feeds fragments in the given order; the frame numbers handed out.
std::vector<std::uint32_t> Feed(VideoAssembler& a,
                                const std::vector<std::pair<const Frame*, std::size_t>>& order) {
    std::vector<std::uint32_t> out;
    for (const auto& [frame, part] : order)
        if (const auto f = a.Add(frame->Part(part))) {
            EXPECT_EQ(f->bytes.size(), frame->bytes);
            for (std::size_t i = 0; i < f->bytes.size(); ++i)
                if (f->bytes[i] != i / media::kMaxVideoFragment + 1) {
                    ADD_FAILURE() << "frame " << frame->number << " byte " << i;
                    break;
                }
            out.push_back(f->number);
        }
    return out;
}

TEST(VideoAssemblerTest, WhatIsHandedOutAfterLossesAndStrayFragments) {
    const Frame k0(0, true, 3000), p1(1, false, 2000), p2(2, false, 500), p3(3, false, 1200),
        k4(4, true, 2000), p5(5, false, 100);
    // Fragment 1 of frame 2 with another frame's size: "a packet of another frame mixed in".
    const Frame stray(2, false, 1500);
    using Order = std::vector<std::pair<const Frame*, std::size_t>>;
    const struct {
        const char* what;
        Order order;
        std::vector<std::uint32_t> out;
    } cases[] = {
        {"in order", {{&k0, 0}, {&k0, 1}, {&k0, 2}, {&p1, 0}, {&p1, 1}, {&p2, 0}}, {0, 1, 2}},
        {"fragments out of order and repeated",
         {{&k0, 2}, {&k0, 0}, {&k0, 0}, {&k0, 1}, {&p1, 1}, {&p1, 0}},
         {0, 1}},
        {"nothing before the first key frame",
         {{&p1, 0}, {&p1, 1}, {&p2, 0}, {&k4, 0}, {&k4, 1}, {&p5, 0}},
         {4, 5}},
        {"a lost fragment loses every frame to the next key frame",
         {{&k0, 0}, {&k0, 1}, {&k0, 2}, {&p1, 0}, {&p2, 0}, {&p3, 0}, {&k4, 0}, {&k4, 1}, {&p5, 0}},
         {0, 4, 5}},
        {"a whole frame lost is a gap",
         {{&k0, 0}, {&k0, 1}, {&k0, 2}, {&p2, 0}, {&p3, 0}, {&p3, 1}, {&k4, 1}, {&k4, 0}},
         {0, 4}},
        {"a stray fragment of another shape",
         {{&k0, 0}, {&k0, 1}, {&k0, 2}, {&p1, 0}, {&p1, 1}, {&p2, 0}},
         {0, 1, 2}},
        {"a fragment of a finished frame comes late",
         {{&k0, 0}, {&k0, 1}, {&k0, 2}, {&p1, 0}, {&p1, 1}, {&k0, 1}, {&p2, 0}},
         {0, 1, 2}},
    };
    for (const auto& c : cases) {
        VideoAssembler a;
        EXPECT_EQ(Feed(a, c.order), c.out) << c.what;
    }
    VideoAssembler a;
    EXPECT_EQ(Feed(a, {{&k0, 0}, {&k0, 1}, {&k0, 2}, {&p1, 0}, {&p1, 1}}),
              (std::vector<std::uint32_t>{0, 1}));
    // Frame 2 is one fragment; a fragment claiming frame 2 at another size comes first.
    EXPECT_EQ(Feed(a, {{&stray, 0}, {&p2, 0}, {&p3, 0}, {&p3, 1}}), std::vector<std::uint32_t>{});
    EXPECT_GE(a.Dropped(), 2u);
}

TEST(VideoAssemblerTest, KeyFramesAreAskedForOnceASecondWhileBrokenAndNotAfter) {
    const Frame k0(0, true, 300), p1(1, false, 300), p3(3, false, 300), k4(4, true, 300);
    VideoAssembler a;
    EXPECT_TRUE(a.WantsKeyFrame(0)); // nothing seen yet: a key frame is needed to begin
    EXPECT_FALSE(a.WantsKeyFrame(999'999));
    ASSERT_TRUE(a.Add(k0.Part(0)));
    EXPECT_FALSE(a.WantsKeyFrame(2'000'000));
    ASSERT_TRUE(a.Add(p1.Part(0)));
    EXPECT_FALSE(a.Add(p3.Part(0))); // frame 2 never came
    EXPECT_TRUE(a.WantsKeyFrame(2'100'000));
    EXPECT_FALSE(a.WantsKeyFrame(3'000'000));
    EXPECT_TRUE(a.WantsKeyFrame(3'100'000));
    ASSERT_TRUE(a.Add(k4.Part(0)));
    EXPECT_FALSE(a.WantsKeyFrame(9'000'000));
    // A frame the decoder refused counts as lost too.
    a.DecoderFailed();
    EXPECT_TRUE(a.WantsKeyFrame(9'000'001));
}

} // namespace
} // namespace zjh::video

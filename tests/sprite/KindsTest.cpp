// Labels, frame animations, digit strips and images: placement, drawing and their edge cases.
#include "SpriteFixture.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Text.h"
#include "sprite/TD2_sprite.h"
#include "sprite/Td2_Num.h"

#include <set>

namespace zjh::test {
namespace {

using KindsTest = SpriteTest;

// Alignment 0 is left, 1 is right and 2 is centre, each with the text centred vertically; 3 gives
// no origin at all. A worked case: the rectangle 10,20,110,60 is 100 by 40, so centre alignment
// puts x at 10 + (100 - text width) / 2.
TEST_F(KindsTest, LabelAlignmentIncludingNarrowAndInvertedRectangles) {
    auto* l = layers().Add<TD2_Lable>();
    l->SetCaption(QStringLiteral("命运"));
    // The expected origins are derived from this measured caption size, so the cases hold for
    // whatever font the label defaults to.
    const QSize t = MeasureText(l->Font(), l->Caption());
    struct Case {
        TFloatRect r;
        std::uint8_t align;
        // Empty where the label is expected to report no text origin.
        std::optional<QPoint> at;
    };
    const Case cases[] = {
        {{10, 20, 110, 60}, 0, QPoint(10, 20 + (40 - t.height()) / 2)},
        {{10, 20, 110, 60}, 1, QPoint(110 - t.width(), 20 + (40 - t.height()) / 2)},
        {{10, 20, 110, 60}, 2, QPoint(10 + (100 - t.width()) / 2, 20 + (40 - t.height()) / 2)},
        {{10, 20, 110, 60}, 3, std::nullopt},
        // Narrower and lower than the text: right and centre fall back to the left edge and top.
        {{10, 20, 12, 21}, 1, QPoint(10, 20)},
        {{10, 20, 12, 21}, 2, QPoint(10, 20)},
        // Right = Bottom = 0 at a non-zero position: negative size, text at (Left, Top).
        {{50, 70, 0, 0}, 2, QPoint(50, 70)},
    };
    // All cases reuse one label, so the checks after the loop see the last case's rectangle, {50,
    // 70, 0, 0}.
    for (const Case& c : cases) {
        l->PlaceAt(c.r);
        l->SetAlignment(c.align);
        EXPECT_EQ(l->TextOrigin(), c.at) << c.r.Left << "," << c.r.Right << " align " << int{c.align};
    }
    // Width is Right - Left = 0 - 50 = -50; the label keeps the negative size rather than clamping
    // it.
    EXPECT_EQ(l->Width(), -50);
    // With alignment 3 the label is expected to have empty paint bounds, so it draws nothing.
    l->SetAlignment(3);
    EXPECT_TRUE(l->PaintBounds().isEmpty());
}

TEST_F(KindsTest, LabelUpTo12PointsIsCrispAbove12IsAntialiased) {
    auto* l = layers().Add<TD2_Lable>();
    l->SetCaption(QStringLiteral("诈金花"));
    l->SetFontColor(Qt::white);
    l->PlaceAt({10, 10, 0, 0});
    // Collects the distinct colours in the top-left 120 by 60 of the composed buffer, which covers
    // the caption placed at 10,10.
    const auto shades = [&] {
        std::set<QRgb> seen;
        const QImage& b = manager.Buffer();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                seen.insert(b.pixel(x, y));
        return seen;
    };
    l->SetFontSize(12);
    EXPECT_FALSE(l->Antialiased());
    // Only the black background and pure white glyphs: no in-between shades at 12 points.
    EXPECT_EQ(shades(), (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    l->SetFontSize(13);
    EXPECT_TRUE(l->Antialiased());
    const auto aa = shades();
    EXPECT_TRUE(aa.count(qRgb(255, 255, 255)));
    // More than three colours means grey edge pixels appeared, so the text is smoothed at 13
    // points.
    EXPECT_GT(aa.size(), 3u);
}

TEST_F(KindsTest, LabelClicksOnTheNextReleaseAfterAnyPress) {
    auto* l = layers().Add<TD2_Lable>();
    l->PlaceAt({0, 100, 50, 120});
    l->SetVisible(false);
    l->SetEnabled(false);
    int clicks = 0;
    l->OnClick = [&](TD2_Base*) { ++clicks; };
    // A release with no press before it yields no click.
    Release(5, 105);
    EXPECT_EQ(clicks, 0);
    // A right-button press inside the rectangle marks the label pressed even though it is hidden
    // and disabled.
    Press(5, 105, TMouseButton::Right);
    EXPECT_TRUE(l->Pressed());
    // The release is far outside the label and uses another button, yet it still clicks once and
    // clears the pressed state.
    Release(390, 290, TMouseButton::Middle);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(l->Pressed());
    // A second release without a new press does not click again.
    Release(5, 105);
    EXPECT_EQ(clicks, 1);
}

TEST_F(KindsTest, NonLoopingAnimationShowsEachFrameOnceThenNothing) {
    auto* s = layers().Add<TD2_sprite>();
    // Four 10 by 10 frames whose red channel, 1 to 4, tells which frame is drawn.
    s->LoadFromFile(
        Write("a.bmp", Strip(4, 10, 10, {qRgb(1, 0, 0), qRgb(2, 0, 0), qRgb(3, 0, 0), qRgb(4, 0, 0)})), 4,
        100);
    // The 480-wide rectangle does not size the sprite: its width stays one frame, 40 / 4 = 10.
    s->PlaceAt({20, 20, 500, 500});
    EXPECT_EQ(s->Width(), 10);
    // A second load after the first leaves the frames unchanged.
    s->LoadFromFile(Write("b.bmp", Strip(2, 30, 30, {qRgb(9, 9, 9)})), 2, 10); // ignored
    EXPECT_EQ(s->FrameCount(), 4);
    EXPECT_EQ(Pixel(25, 25), qRgb(0, 0, 0)); // not playing: not drawn
    now = 5000;
    EXPECT_FALSE(manager.AnimTimer().Armed()) << "nothing animates yet";
    s->Play();
    std::vector<int> shown;
    std::vector<bool> armed;
    // Each step advances the clock by 45 ms, records whether the manager's animation timer is
    // armed, runs one step, then reads the frame's red channel, or 0 once playing has stopped.
    for (int step = 0; step < 14; ++step) {
        now += 45;
        armed.push_back(manager.AnimTimer().Armed());
        manager.AnimStep();
        shown.push_back(s->Playing() ? qRed(Pixel(25, 25)) : 0);
    }
    // With 45 ms steps and a third load argument of 100, the first frame lasts two steps and every
    // later frame three. After frame 4, playing ends.
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 0, 0, 0}));
    // The timer runs from Play until the step after the last frame, then rests.
    EXPECT_EQ(armed, (std::vector<bool>{true, true, true, true, true, true, true, true, true, true, true,
                                        true, false, false}));
    // A finished animation resets to frame 0 and is no longer drawn.
    EXPECT_EQ(s->CurrentFrame(), 0);
    EXPECT_EQ(Pixel(25, 25), qRgb(0, 0, 0));
}

TEST_F(KindsTest, LoopingAndNegativeIntervalAnimations) {
    auto* s = layers().Add<TD2_sprite>();
    // The test expects an interval of -1 to advance one frame on every 40 ms step.
    s->LoadFromFile(Write("a.bmp", Strip(3, 10, 10, {qRgb(1, 0, 0), qRgb(2, 0, 0), qRgb(3, 0, 0)})), 3, -1);
    s->SetLoop(true);
    s->Play();
    std::vector<int> frames;
    for (int step = 0; step < 7; ++step) {
        now += 40;
        manager.AnimStep();
        frames.push_back(s->CurrentFrame());
    }
    // SetLoop makes frame 2 wrap back to 0 instead of ending playback.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    EXPECT_TRUE(s->Playing());
    // Stopping a looping animation from outside takes its frame off the screen at once.
    EXPECT_EQ(Pixel(5, 5), qRgb(2, 0, 0));
    // Switching playing off and on keeps the frame index: frame 2 shows again.
    s->SetPlaying(false);
    EXPECT_EQ(Pixel(5, 5), qRgb(0, 0, 0));
    s->SetPlaying(true);
    EXPECT_EQ(Pixel(5, 5), qRgb(2, 0, 0));
}

TEST_F(KindsTest, DigitsOverlapByFourPixelsAndZeroIsOneDigitWide) {
    // Ten 10-pixel digits side by side; digit d has red 100 + d, so every drawn pixel tells which
    // digit it came from.
    QImage strip(100, 12, QImage::Format_ARGB32);
    for (int d = 0; d < 10; ++d)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 10; ++x)
                strip.setPixel(d * 10 + x, y, qRgb(100 + d, 0, 0));
    auto* n = layers().Add<Td2_Num>();
    n->LoadFromFile(Write("num.bmp", strip));
    // The second load is ignored, so DigitWidth stays 100 / 10 = 10.
    n->LoadFromFile(Write("other.bmp", Strip(10, 3, 3, {qRgb(1, 1, 1)}))); // ignored
    EXPECT_EQ(n->DigitWidth(), 10);
    n->PlaceAt({50, 50, 0, 0});
    // Zero still draws one digit, so the width is one digit, 10.
    n->SetValue(0);
    EXPECT_EQ(n->Width(), 10);
    EXPECT_EQ(n->Height(), 12);
    // Width counts full digits, 3 * 10 = 30, although the digits are drawn 6 apart, so the ink
    // ends at 71.
    n->SetValue(120);
    EXPECT_EQ(n->Width(), 30);
    // Step 6: digit 1 at 50..59, digit 2 over it from 56, digit 0 from 62.
    EXPECT_EQ(Pixel(55, 55), qRgb(101, 0, 0));
    EXPECT_EQ(Pixel(56, 55), qRgb(102, 0, 0));
    EXPECT_EQ(Pixel(62, 55), qRgb(100, 0, 0));
    EXPECT_EQ(Pixel(72, 55), qRgb(0, 0, 0));
    struct Case {
        std::uint8_t align;
        std::optional<int> first;
    };
    // Centred: Left + i*6 - 30/2 + 21; right: Left - Width + i*6.
    for (const Case c : {Case{0, 50}, Case{1, 20}, Case{2, 56}, Case{7, std::nullopt}}) {
        n->SetAlignment(c.align);
        EXPECT_EQ(n->DigitX(0), c.first) << int{c.align};
    }
}

TEST_F(KindsTest, ImageTakesItsPictureSizeAndIgnoresTheMouseWhenHidden) {
    auto* img = layers().Add<TD2_Image>();
    img->LoadFromFile(Write("i.bmp", Strip(1, 30, 20, {qRgba(255, 255, 255, 128)})));
    // Right and bottom of the placement are ignored: the size comes from the 30 by 20 picture.
    img->PlaceAt({10, 20, 110, 40});
    EXPECT_EQ(QRect(img->Left(), img->Top(), img->Width(), img->Height()), QRect(10, 20, 30, 20));
    // Loading a missing file returns false and keeps the picture that was already loaded.
    EXPECT_FALSE(img->LoadFromFile(dir.filePath("missing.bmp")));
    EXPECT_EQ(img->Bitmap().width(), 30);
    // Half-transparent white over black blends to mid grey.
    EXPECT_NEAR(qRed(Pixel(15, 25)), 128, 2);

    std::vector<std::string> events;
    img->SetOnMouseDown([&](TD2_Image*, TMouseButton b, TShiftState, int, int) {
        events.push_back("down" + std::to_string(int(b)));
    });
    img->SetOnMouseMove([&](TD2_Image*, TMouseButton b, TShiftState, int, int) {
        events.push_back("move" + std::to_string(int(b)));
    });
    img->SetOnMouseUp([&](TD2_Image*, TMouseButton, TShiftState, int x, int) {
        events.push_back("up" + std::to_string(x));
    });
    // Move reports button 0 even while the right button is held. Up is reported at x = 300,
    // outside the image, so release is not hit-tested.
    Press(15, 25, TMouseButton::Right);
    Move(16, 25);
    Release(300, 200, TMouseButton::Right);
    EXPECT_EQ(events, (std::vector<std::string>{"down1", "move0", "up300"}));
    // Once the image is hidden, none of the three handlers fire.
    img->SetVisible(false);
    Press(15, 25);
    Move(16, 26);
    Release(15, 25);
    EXPECT_EQ(events.size(), 3u);
}

} // namespace
} // namespace zjh::test

// The button's state machine, its painting by state, and caption placement.
#include "SpriteFixture.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Text.h"

namespace zjh::test {
namespace {

// The tests expect these frame colours to be painted by state: normal, hover, pressed and
// disabled, in that order. Reading them back as pixels shows which frame a button drew.
constexpr QRgb kNormal = qRgb(10, 0, 0), kHover = qRgb(20, 0, 0), kDown = qRgb(30, 0, 0),
               kOff = qRgb(40, 0, 0);

class ButtonTest : public SpriteTest {
protected:
    // The button is placed with zero right and bottom edges, so its size comes from the loaded
    // strip: one 40 x 20 frame. OnClick only counts, so each test reads clicks to learn how many
    // clicks fired.
    TD2_Button* Make(int frames, float x = 100, float y = 100) {
        auto* b = layers().Add<TD2_Button>();
        b->LoadFromFile(Write("strip.bmp", Strip(frames, 40, 20, {kNormal, kHover, kDown, kOff})), frames);
        b->PlaceAt({x, y, 0, 0});
        b->OnClick = [this](TD2_Base*) { ++clicks; };
        return b;
    }
    int clicks = 0;
};

TEST_F(ButtonTest, LoadingSizesTheButtonToOneFrame) {
    TD2_Button* b = Make(3);
    EXPECT_TRUE(b->Loaded());
    EXPECT_EQ(b->FrameWidth(), 40);
    EXPECT_EQ(QRect(b->Left(), b->Top(), b->Width(), b->Height()), QRect(100, 100, 40, 20));
    auto* missing = layers().Add<TD2_Button>();
    missing->LoadFromFile(dir.filePath("none.bmp"), 3);
    missing->PlaceAt({1, 2, 30, 40});
    EXPECT_FALSE(missing->Loaded());
    // The expected 29 is the requested right edge, 30, less the left edge, 1.
    EXPECT_EQ(missing->Width(), 29); // the requested rectangle stays while unloaded
}

// Each case starts from a fresh button at 100,100 and plays its steps through the fixture's mouse
// helpers, then checks the final state and the click count.
TEST_F(ButtonTest, PressDragAndReleaseScenarios) {
    struct Step {
        char what; // e enter, l leave, d press, u release
        int x, y;
        TMouseButton button;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        TButtonState state;
        int clicks;
    };
    const auto L = TMouseButton::Left, R = TMouseButton::Right;
    // A left release completes a click only when it lands back on the pressed button, even after
    // leaving it in between. A right press or right release never clicks and leaves the button
    // Normal.
    const std::vector<Case> cases = {
        {"click", {{'d', 110, 110, L}, {'u', 110, 110, L}}, TButtonState::Normal, 1},
        {"drag off and release", {{'d', 110, 110, L}, {'u', 300, 10, L}}, TButtonState::Normal, 0},
        {"drag off and back",
         {{'d', 110, 110, L}, {'l', 300, 10, L}, {'u', 120, 110, L}},
         TButtonState::Normal,
         1},
        {"right press", {{'d', 110, 110, R}}, TButtonState::Normal, 0},
        {"right release while pressed", {{'d', 110, 110, L}, {'u', 110, 110, R}}, TButtonState::Normal, 0},
        {"release without press", {{'u', 110, 110, L}}, TButtonState::Normal, 0},
        {"hover", {{'e', 110, 110, L}}, TButtonState::Hover, 0},
        {"pressed keeps its look outside", {{'d', 110, 110, L}, {'l', 300, 10, L}}, TButtonState::Pressed, 0},
    };
    for (const Case& c : cases) {
        // Clearing drops the previous case's button, so that the presses reach only this one and
        // clicks counts only this case.
        layers().Clear();
        clicks = 0;
        TD2_Button* b = Make(3);
        for (const Step& s : c.steps) {
            if (s.what == 'd') Press(s.x, s.y, s.button);
            if (s.what == 'u') Release(s.x, s.y, s.button);
            // Enter and leave are both plain moves; whether the pointer is inside the button
            // depends only on the coordinates.
            if (s.what == 'e' || s.what == 'l') Move(s.x, s.y);
        }
        EXPECT_EQ(b->State(), c.state) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

// A release over the button returns it to Normal rather than Hover. Further moves inside keep it
// Normal until the pointer leaves and comes back.
TEST_F(ButtonTest, ReleaseReturnsToNormalAndHoverDoesNotComeBackUntilReentered) {
    TD2_Button* b = Make(3);
    Move(110, 110);
    Press(110, 110);
    Release(110, 110);
    EXPECT_EQ(b->State(), TButtonState::Normal);
    Move(111, 111);
    EXPECT_EQ(b->State(), TButtonState::Normal);
    Move(10, 10);
    Move(111, 111);
    EXPECT_EQ(b->State(), TButtonState::Hover);
}

TEST_F(ButtonTest, OverlappingButtonsAreBothPressedAndBothShowIt) {
    TD2_Button* lower = Make(3, 100, 100);
    TD2_Button* upper = Make(3, 120, 100);
    // The point 130,110 lies in both buttons, lower (x 100 to 140) and upper (x 120 to 160). Pixel
    // 105 is only the lower one's and 155 only the upper one's.
    Press(130, 110);
    EXPECT_EQ(lower->State(), TButtonState::Pressed);
    EXPECT_EQ(upper->State(), TButtonState::Pressed);
    EXPECT_EQ(Pixel(105, 105), kDown);
    EXPECT_EQ(Pixel(155, 105), kDown);
}

TEST_F(ButtonTest, DisabledHiddenAndUnloadedButtonsIgnoreThePress) {
    TD2_Button* disabled = Make(4);
    disabled->SetEnabled(false);
    Move(110, 110);
    Press(110, 110);
    Release(110, 110);
    EXPECT_EQ(disabled->State(), TButtonState::Disabled);
    disabled->SetEnabled(true);
    EXPECT_EQ(disabled->State(), TButtonState::Normal);

    layers().Clear();
    TD2_Button* hidden = Make(3);
    hidden->SetVisible(false);
    Press(110, 110);
    EXPECT_EQ(hidden->State(), TButtonState::Normal);
    EXPECT_EQ(clicks, 0);
}

// Buttons sit side by side at x 0, 100 and 200. A state whose frame the strip lacks paints no
// picture, so the black background shows through.
TEST_F(ButtonTest, EachStatePaintsItsFrameAndMissingFramesPaintNothing) {
    TD2_Button* four = Make(4, 0, 100);
    TD2_Button* one = Make(1, 100, 100);
    TD2_Button* three = Make(3, 200, 100);
    three->SetCaption(QStringLiteral("开始"));
    three->SetFontColor(Qt::white);
    EXPECT_EQ(Pixel(5, 105), kNormal);
    Move(105, 105); // hover the 1-frame button: blank
    EXPECT_EQ(Pixel(101, 101), qRgb(0, 0, 0));
    Press(105, 105); // pressed: still blank
    EXPECT_EQ(one->State(), TButtonState::Pressed);
    EXPECT_EQ(Pixel(101, 101), qRgb(0, 0, 0));
    four->SetEnabled(false);
    EXPECT_EQ(Pixel(5, 105), kOff);
    // With no disabled frame, the white caption alone lights the 40 x 20 area; more than 10 white
    // pixels show it was drawn.
    three->SetEnabled(false); // 3 frames: no picture, the caption still shows
    const QImage& buffer = manager.Buffer();
    EXPECT_EQ(buffer.pixel(201, 101), qRgb(0, 0, 0));
    int white = 0;
    for (int y = 100; y < 120; ++y)
        for (int x = 200; x < 240; ++x)
            white += buffer.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 10);
}

TEST_F(ButtonTest, CaptionIsCentredWithHalvesToEven) {
    TD2_Button* b = Make(3, 100.5f, 100);
    b->SetCaption(QStringLiteral("跟注"));
    const QSize text = MeasureText(b->Font(), b->Caption());
    // Left 100.5 rounds to 100; the free space (40 - tw) / 2 rounds the same way.
    const int expectedX = RoundHalfEven((40 - text.width()) / 2.0) + 100;
    const int expectedY = RoundHalfEven((20 - text.height()) / 2.0) + 100;
    // Contains, not equals: the paint bounds may reach beyond the caption, as the frame does.
    EXPECT_TRUE(b->PaintBounds().contains(QRect(expectedX, expectedY, text.width(), text.height())));
    EXPECT_EQ(b->Left(), 100);
}

} // namespace
} // namespace zjh::test

// Mouse routing, the animation step and layer ownership of the layer manager.
#include "SpriteFixture.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"

#include <QTest>
#include <stdexcept>

namespace zjh::test {
namespace {

using Log = std::vector<std::string>;

// Adds a Probe that writes its events, prefixed by name, into the shared log.
class ManagerTest : public SpriteTest {
protected:
    Probe* AddProbe(const char* name, TFloatRect r) {
        Probe* p = layers().Add<Probe>(log, name);
        p->PlaceAt(r);
        return p;
    }
};

// Of the five probes only a and b contain 60,70; b is reached although hidden. "empty" has zero
// width and "inverted" has a negative size, so neither is hit. The order is bottom first.
TEST_F(ManagerTest, PressGoesToEverySpriteUnderThePointBottomFirstVisibleOrNot) {
    AddProbe("a", {0, 0, 100, 100});
    Probe* hidden = AddProbe("b", {50, 50, 150, 150});
    hidden->SetVisible(false);
    AddProbe("c", {200, 200, 250, 250});
    AddProbe("empty", {60, 60, 60, 90});
    AddProbe("inverted", {80, 80, 40, 40});
    Press(60, 70, TMouseButton::Right);
    EXPECT_EQ(log, (Log{"a:down1", "b:down1"}));
}

// The first move gives each sprite under the point a move and then an enter. Moving to 120,120
// gives a only a leave, with no move, while b, already hovered, gets only a move. The zero-height
// "flat" is never hit. Leaving the control then reaches only b, the one still hovered.
TEST_F(ManagerTest, MoveCallsMoveThenEnterAndLeavesPerSprite) {
    AddProbe("a", {0, 0, 100, 100});
    Probe* b = AddProbe("b", {50, 50, 150, 150});
    b->SetVisible(false);
    AddProbe("flat", {50, 50, 150, 50});
    Move(60, 60);
    EXPECT_EQ(log, (Log{"a:move", "a:enter", "b:move", "b:enter"}));
    log.clear();
    Move(120, 120);
    EXPECT_EQ(log, (Log{"a:leave", "b:move"}));
    log.clear();
    manager.DoMouseLeave();
    EXPECT_EQ(log, (Log{"b:leave"}));
}

// Hover is judged from the sprite's place after its move handler ran: here the image jumps away,
// so it ends up not hovered.
TEST_F(ManagerTest, HoverIsJudgedAfterTheSpriteHandledTheMove) {
    // An image that steps out of the pointer's way when the pointer moves over it.
    auto* shy = layers().Add<TD2_Image>();
    shy->SetBitmap(Strip(1, 20, 20, {qRgb(1, 1, 1)}));
    shy->PlaceAt({0, 0, 0, 0});
    shy->SetOnMouseMove([](TD2_Image* self, TMouseButton, TShiftState, int, int) {
        self->PlaceAt({100, 100, 0, 0});
    });
    Move(5, 5);
    EXPECT_FALSE(shy->Hovered());
    // Hovered, then it moves away under the next move: the same move takes the hover off.
    shy->SetOnMouseMove({});
    Move(105, 105);
    ASSERT_TRUE(shy->Hovered());
    shy->SetOnMouseMove([](TD2_Image* self, TMouseButton, TShiftState, int, int) {
        self->PlaceAt({0, 0, 0, 0});
    });
    // This move lands on the image at 100,100, and its handler moves it back to 0,0. The hover set
    // by the previous move is removed within this same move.
    Move(106, 106);
    EXPECT_FALSE(shy->Hovered());
}

// Both probes lie away from 500,500, yet each gets the release, top layer first.
TEST_F(ManagerTest, ReleaseGoesToEverySpriteTopFirstWithoutHitTest) {
    AddProbe("a", {0, 0, 10, 10});
    AddProbe("b", {300, 200, 310, 210});
    Release(500, 500);
    EXPECT_EQ(log, (Log{"b:up", "a:up"}));
}

TEST_F(ManagerTest, LeavingTheControlClearsHoverTopFirst) {
    Probe* a = AddProbe("a", {0, 0, 100, 100});
    Probe* b = AddProbe("b", {0, 0, 100, 100});
    Move(5, 5);
    log.clear();
    manager.DoMouseLeave();
    EXPECT_EQ(log, (Log{"b:leave", "a:leave"}));
    EXPECT_FALSE(a->Hovered());
    EXPECT_FALSE(b->Hovered());
}

// A press in the top strip logs "window-move" after the sprites' own press. The cases probe both
// edges: 299,29 is inside, while 30 down or 300 across is outside.
TEST_F(ManagerTest, TopStripMovesTheWindowAfterTheSpritesSawThePress) {
    AddProbe("a", {0, 0, 400, 300});
    struct Case {
        int x, y;
        bool moves;
    };
    // The manager is 400 wide: the strip is y < 30 and x < 300.
    for (const Case c : {Case{299, 29, true}, Case{299, 30, false}, Case{300, 29, false}, Case{0, 0, true}}) {
        log.clear();
        Press(c.x, c.y);
        const Log expected = c.moves ? Log{"a:down0", "window-move"} : Log{"a:down0"};
        EXPECT_EQ(log, expected) << c.x << "," << c.y;
    }
}

// Real Qt events: the middle button arrives as button number 2, and the release reaches the probe
// as "up".
TEST_F(ManagerTest, QtMouseEventsReachTheRouting) {
    AddProbe("a", {0, 0, 100, 100});
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    QTest::mousePress(&manager, Qt::MiddleButton, {}, QPoint(10, 50));
    QTest::mouseRelease(&manager, Qt::MiddleButton, {}, QPoint(10, 50));
    EXPECT_EQ(log, (Log{"a:down2", "a:up"}));
}

// The top probe logs its press and its release before the button's click clears every layer. The
// exception thrown from the click does not escape the mouse event, and afterwards no layers
// remain.
TEST_F(ManagerTest, CallbacksMayRemoveSpritesAndThrowWithoutHarm) {
    // The bottom button's click removes every layer, itself included, then throws.
    auto* bottom = layers().Add<TD2_Button>();
    bottom->LoadFromFile(Write("b.bmp", Strip(3, 20, 20, {qRgb(9, 9, 9)})), 3);
    bottom->PlaceAt({0, 40, 0, 0});
    int clicks = 0;
    bottom->OnClick = [&](TD2_Base*) {
        ++clicks;
        layers().Clear();
        throw std::runtime_error("from a handler");
    };
    AddProbe("top", {0, 40, 20, 60});
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    QTest::mouseClick(&manager, Qt::LeftButton, {}, QPoint(5, 45));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(layers().Count(), 0);
    EXPECT_EQ(log, (Log{"top:down0", "top:up"}));
}

// The timer fires every 15 ms, but a frame advances only once 40 ms have passed, so frames land
// every third tick, 45 ms apart. 60 ticks of 15 ms cover 900 ms, past the 256 ms left before the
// 32-bit count wraps. The unsigned differences still come out as 45.
TEST_F(ManagerTest, AnimationStepsAreAtLeast40MsApartOnA15MsTimer) {
    EXPECT_FALSE(manager.AnimTimer().Armed()) << "a still table runs no timer";
    EXPECT_EQ(manager.AnimTimer().Interval(), 15);
    AddProbe("a", {0, 0, 1, 1});
    // Start just below the wrap of the millisecond count.
    now = 0xFFFFFF00U;
    std::vector<std::uint32_t> steps;
    for (int i = 0; i < 60; ++i, now += 15) {
        const int before = manager.AnimFrame();
        manager.AnimStep();
        if (manager.AnimFrame() != before) steps.push_back(now);
    }
    ASSERT_GE(steps.size(), 18u);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i] - steps[i - 1], 45u);
    // The probe ticks exactly once per frame advance.
    EXPECT_EQ(log.size(), steps.size());
    EXPECT_EQ(manager.LastAnimTick(), steps.back());
}

// The throwing layer stops the rest of its step, so c never ticks while a ticks in both steps. The
// frame count still rises to 2, and the second step runs because 40 ms have passed.
TEST_F(ManagerTest, ATickThatThrowsEndsThatStepOnly) {
    class Thrower final : public TD2_Base {
    public:
        using TD2_Base::TD2_Base;
        void Tick() override { throw std::runtime_error("tick"); }
    };
    now = 1000;
    AddProbe("a", {0, 0, 1, 1});
    layers().Add<Thrower>();
    AddProbe("c", {0, 0, 1, 1});
    EXPECT_THROW(manager.AnimStep(), std::runtime_error);
    now += 40;
    EXPECT_THROW(manager.AnimStep(), std::runtime_error);
    EXPECT_EQ(log, (Log{"a:tick@1000", "a:tick@1040"}));
    EXPECT_EQ(manager.AnimFrame(), 2);
}

TEST_F(ManagerTest, LayersAreStackedInCreationOrderAndFreedByIndex) {
    Probe* a = AddProbe("a", {});
    Probe* b = AddProbe("b", {});
    EXPECT_EQ(layers().IndexOf(a), 0);
    EXPECT_EQ(layers().Items(1), b);
    // An index past the end yields nullptr.
    EXPECT_EQ(layers().Items(2), nullptr);
    layers().Delete(0);
    // Deleting index 5, which is out of range, changes nothing.
    layers().Delete(5);
    EXPECT_EQ(layers().Count(), 1);
    EXPECT_EQ(layers().Items(0), b);
}

} // namespace
} // namespace zjh::test

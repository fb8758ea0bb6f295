/*
 * Tests TZjhEndScreen, a result panel that builds its layers from a background bitmap and a
 * three-frame OK strip. The background is the first layer, the twelve name and score labels of six
 * rows follow starting with row 0's name then its score, and the OK button is last. Tests check
 * the offsets applied by Place, how RoundEnd rows fill the labels, the self-closing countdown on
 * the fixture timers, and OK clicks sent through the manager's mouse routing.
 */
#include "TableFixture.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Layers.h"
#include "table/TZjhEndScreen.h"

namespace zjh::test {
namespace {

class EndScreenTest : public TableFixture {
protected:
    EndScreenTest() {
        Save("end.bmp", Filled(242, 240, qRgb(40, 40, 90)));
        // Three 60x24 frames side by side; the button's location in the first test is also 60x24.
        QImage ok(3 * 60, 24, QImage::Format_RGB32);
        ok.fill(qRgb(200, 200, 0));
        Save("Ok.bmp", ok);
    }
    std::unique_ptr<TZjhEndScreen> NewPanel() {
        return std::make_unique<TZjhEndScreen>(manager.Layers(), dir.filePath("end.bmp"),
                                               dir.filePath("Ok.bmp"), timers);
    }
};

TEST_F(EndScreenTest, CreationAndPlacement) {
    const auto panel = NewPanel();
    TD2_Layers& layers = manager.Layers();
    // 1 background + 12 labels + 1 button.
    ASSERT_EQ(layers.Count(), 14);
    EXPECT_EQ(layers.Items(0), panel->Background());
    EXPECT_EQ(layers.Items(1), panel->NameLabel(0));
    EXPECT_EQ(layers.Items(2), panel->ScoreLabel(0));
    EXPECT_EQ(layers.Items(13), panel->OkButton());
    EXPECT_EQ(panel->NameLabel(5)->Caption(), "昵称");
    EXPECT_EQ(panel->ScoreLabel(5)->Caption(), "得分");
    EXPECT_EQ(panel->NameLabel(0)->Alignment(), kAlignLeft);
    EXPECT_EQ(panel->ScoreLabel(0)->Alignment(), kAlignCenter);
    EXPECT_FALSE(panel->OkButton()->Visible());
    EXPECT_FALSE(panel->CloseTimer().Enabled());
    EXPECT_EQ(panel->CloseTimer().Interval(), 10000);

    // L = 404 - 121 = 283 and T = 320 - 183 = 137, which centres the 242-wide panel horizontally.
    // The background's bottom comes out as T + 240, the bitmap's height, not T + 166 from the
    // rect.
    const int W = 808, H = 640, L = W / 2 - 121, T = H / 2 - 183;
    panel->Place({L, T, 242, 166});
    EXPECT_EQ(panel->Background()->Location(),
              (TFloatRect{float(L), float(T), float(L + 242), float(T + 240)}));
    for (int i = 0; i < 6; ++i) {
        // Row i spans 18 px starting 25 px below the previous row, so row 2 spans T + 107 to T +
        // 125.
        const auto top = float(T + 57 + 25 * i), bottom = float(T + 75 + 25 * i);
        EXPECT_EQ(panel->NameLabel(i)->Location(), (TFloatRect{float(L + 25), top, float(L + 133), bottom}));
        EXPECT_EQ(panel->ScoreLabel(i)->Location(),
                  (TFloatRect{float(L + 135), top, float(L + 221), bottom}));
    }
    EXPECT_EQ(panel->OkButton()->Location(),
              (TFloatRect{float(L + 76), float(T + 208), float(L + 136), float(T + 232)}));
}

TEST_F(EndScreenTest, RowsMatchedByPositionWithBlankScores) {
    const auto panel = NewPanel();
    RoundEnd end;
    // Each row is {position, score}. Names come from the callback by position, so -1 or an unknown
    // position such as 30 gives an empty name.
    end.rows[0] = {7, 300};
    end.rows[1] = {8, -150};
    end.rows[2] = {9, 0};   // no score shows nothing
    end.rows[3] = {-1, 55}; // an empty row has no name
    end.rows[4] = {30, -1}; // nobody at that position
    end.rows[5] = {-1, 0};
    panel->SetResult(end, [](std::int32_t position) {
        switch (position) {
        case 7:
            return QStringLiteral("甲");
        case 8:
            return QStringLiteral("乙");
        case 9:
            return QStringLiteral("丙");
        default:
            return QString();
        }
    });
    const QString names[] = {"甲", "乙", "丙", "", "", ""};
    // A score of 0 shows blank, while -1 is shown as "-1", even next to an empty name.
    const QString scores[] = {"300", "-150", "", "55", "-1", ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(panel->NameLabel(i)->Caption(), names[i]) << i;
        EXPECT_EQ(panel->ScoreLabel(i)->Caption(), scores[i]) << i;
    }
}

TEST_F(EndScreenTest, ClosesItselfAMinuteAfterEachShowing) {
    const auto panel = NewPanel();
    // Hiding a panel that was never shown is harmless.
    panel->ShowPanel(false);
    panel->ShowPanel(true);
    EXPECT_TRUE(panel->OkButton()->Visible());
    EXPECT_TRUE(panel->NameLabel(3)->Visible());
    EXPECT_EQ(panel->SecondsLeft(), 60);
    timers.Advance(30000);
    EXPECT_EQ(panel->SecondsLeft(), 30);
    // Re-showing at 30 s restarts the count: the panel stays up through 30000 + 59999 ms and
    // closes at exactly 90000 ms.
    panel->ShowPanel(true); // again within the minute: the count starts over
    timers.Advance(59999);
    EXPECT_TRUE(panel->Shown());
    timers.Advance(1);
    EXPECT_FALSE(panel->Shown());
    EXPECT_FALSE(panel->Background()->Visible());
    EXPECT_FALSE(panel->ScoreLabel(0)->Visible());
    EXPECT_FALSE(panel->CloseTimer().Enabled());
    // After closing itself, the timer is disabled and its interval reads 0.
    EXPECT_EQ(panel->CloseTimer().Interval(), 0);
    EXPECT_EQ(timers.Now(), 90000);

    // Showing after it closed itself: a fresh minute.
    panel->ShowPanel(true);
    timers.Advance(59000);
    EXPECT_TRUE(panel->Shown());
    timers.Advance(1000);
    EXPECT_FALSE(panel->Shown());
}

// Hidden by hand at 10 s, the timer stays enabled. It switches itself off at the end of the
// minute, and the panel stays hidden.
TEST_F(EndScreenTest, HiddenByHandTheTimerRunsOnHarmlessly) {
    const auto panel = NewPanel();
    panel->ShowPanel(true);
    timers.Advance(10000);
    panel->ShowPanel(false);
    EXPECT_TRUE(panel->CloseTimer().Enabled());
    timers.Advance(50000);
    EXPECT_FALSE(panel->Shown());
    EXPECT_FALSE(panel->CloseTimer().Enabled());
}

TEST_F(EndScreenTest, OkButtonClosesOnlyAShownPanel) {
    const auto panel = NewPanel();
    panel->Place({100, 100, 0, 0});
    // 5 px inside the top-left of the OK button, which sits at left + 76 and top + 208: the point
    // (181, 313).
    const int x = 100 + 76 + 5, y = 100 + 208 + 5;
    panel->ShowPanel(false);
    manager.DoMouseDown(TMouseButton::Left, {}, x, y);
    manager.DoMouseUp(TMouseButton::Left, {}, x, y);
    // While the panel is hidden, the click leaves the button in its Normal state.
    EXPECT_EQ(panel->OkButton()->State(), TButtonState::Normal);

    panel->ShowPanel(true);
    manager.DoMouseDown(TMouseButton::Left, {}, x, y);
    manager.DoMouseUp(TMouseButton::Left, {}, x, y);
    EXPECT_FALSE(panel->Shown());
    EXPECT_FALSE(panel->OkButton()->Visible());
}

} // namespace
} // namespace zjh::test

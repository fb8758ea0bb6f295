/*
 * Tests one table seat built by TableFixture::NewSeat. It covers the sprites the seat adds to the
 * shared layer list and where Layout places each of them for all six seats. It also checks how the
 * countdown, follow mark and lost mark run on the fixture's manual timers. Further tests cover
 * card sorting and drawing and the player's details, and they build seats after mark or skin
 * pictures were removed from the fixture's folder. Timed behaviour moves only through
 * timers.Advance, so every expiry is checked to the millisecond.
 */
#include "TableFixture.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Layers.h"
#include "sprite/Td2_Num.h"
#include "table/SeatGeometry.h"
#include "util/Gbk.h"

#include <QFile>

namespace zjh::test {
namespace {

using Mode = TZjhUser::CardMode;
using Ready = TZjhUser::ReadyMode;
using MarkKind = TZjhUser::MarkKind;

// Turns left, top, width and height into left, top, right and bottom; for example, At(10, 20, 71,
// 96) gives 10, 20, 81, 116.
TFloatRect At(int x, int y, int w, int h) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
            static_cast<float>(y + h)};
}
// Takes the four edges as they are, for expected rectangles that are not written as a size.
TFloatRect Rect(int l, int t, int r, int b) {
    return {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b)};
}

using SeatTest = TableFixture;

TEST_F(SeatTest, CreationBuildsTheSpritesInStackingOrder) {
    const auto seat = NewSeat(3);
    TD2_Layers& layers = manager.Layers();
    // The seat adds exactly 12 sprites, and layers.Items must list them in the order given below.
    ASSERT_EQ(layers.Count(), 12);
    const TD2_Base* order[] = {seat->HeadImage(),  seat->NameLabel(),     seat->CoinsLabel(),
                               seat->LevelLabel(), seat->CardLayer(0),    seat->CardLayer(1),
                               seat->CardLayer(2), seat->ReadyMark(),     seat->FollowMark(),
                               seat->Mark(),       seat->CountdownBack(), seat->CountdownDigits()};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(layers.Items(i), order[i]) << i;
    // Sprite names carry the seat number (here 3) or the card index.
    EXPECT_EQ(seat->HeadImage()->Name(), "_F3");
    EXPECT_EQ(seat->CardLayer(2)->Name(), "Pk2");
    EXPECT_EQ(seat->NameLabel()->Caption(), "命运");
    EXPECT_EQ(seat->CoinsLabel()->Caption(), "100000");
    EXPECT_EQ(seat->LevelLabel()->Caption(), "等级：");
    EXPECT_EQ(seat->NameLabel()->Alignment(), kAlignCenter);
    EXPECT_EQ(seat->LevelLabel()->Alignment(), kAlignLeft);
    EXPECT_EQ(seat->NameLabel()->FontColor(), QColor(255, 255, 255));
    EXPECT_EQ(seat->CountdownDigits()->Value(), 30);
    EXPECT_EQ(seat->Cards, (std::array<std::int32_t, 3>{-1, -1, -1}));
    // CardColour(13, 2) is the back cell's colour, so every card layer starts as a copy of the
    // back.
    EXPECT_EQ(seat->CardLayer(0)->Bitmap().pixel(1, 1), CardColour(13, 2)) << "a copy of the back";
    // What the table window leaves after creation: nothing of the seat shows but the countdown,
    // which StartCountdown(0, false) hides.
    for (const TD2_Base* s :
         {static_cast<const TD2_Base*>(seat->HeadImage()), static_cast<const TD2_Base*>(seat->NameLabel()),
          static_cast<const TD2_Base*>(seat->CoinsLabel()), static_cast<const TD2_Base*>(seat->LevelLabel()),
          static_cast<const TD2_Base*>(seat->CardLayer(0)), static_cast<const TD2_Base*>(seat->ReadyMark()),
          static_cast<const TD2_Base*>(seat->FollowMark()), static_cast<const TD2_Base*>(seat->Mark())})
        EXPECT_FALSE(s->Visible());
    seat->StartCountdown(0, false);
    EXPECT_FALSE(seat->CountdownBack()->Visible());
    EXPECT_FALSE(seat->CountdownDigits()->Visible());
}

TEST_F(SeatTest, EverySpriteOfEverySeatAtItsPlaceForTheDefaultTable) {
    // With W 808 and H 640, hh = 266 and ww = 309; seat 0's anchor is then 20, 213, 190, 403.
    const int W = 808, H = 640, hh = (H - 108) / 2, ww = (W - 190) / 2;
    const TsRect anchors[6] = {{20, hh - 53, 190, hh + 137},    {20, -53, 190, 155},
                               {ww, -98, ww + 190, 155},        {W - 200, -33, W, 155},
                               {W - 210, hh - 51, W, hh + 137}, {0, H - 79, 190, H + 29}};
    for (int i = 0; i < 6; ++i) {
        const auto seat = NewSeat(i);
        // A player is set before the first layout, with id 100 + i, 500 coins, server position i
        // and face 0.
        seat->SetPlayer(100 + static_cast<std::uint32_t>(i), "p", 500, i, 0);
        // A one-digit count keeps the digit sprite 20 wide for the check further down.
        seat->StartCountdown(7, true);
        // SeatAnchor must compute the same rectangles as the table above.
        ASSERT_EQ(SeatAnchor(i, W, H), anchors[i]);
        seat->Layout(anchors[i]);
        const int L = anchors[i].Left, T = anchors[i].Top, B = anchors[i].Bottom;
        EXPECT_EQ(seat->Anchor(), anchors[i]);
        struct Labels {
            TFloatRect head, name, level, coins;
        };
        const Labels expected[6] = {
            {At(L + 10, T + 20, 0, 0), Rect(L + 20, T + 20, L + 100, T + 36),
             Rect(L + 100, T + 20, L + 100, T + 36), Rect(L + 8000, T - 38, L + 160, B)},
            {At(L + 10, T + 210, 0, 0), Rect(L + 1, T + 210, L + 100, T + 20),
             Rect(L + 80, T + 210, L + 100, T + 20), Rect(L + 5000, T + 210, L + 160, B)},
            {At(L + 10, T + 210, 0, 0), Rect(L, T + 210, L + 100, T + 20),
             Rect(L + 120, T + 210, L + 100, T + 20), Rect(L + 8000, T + 180, L + 160, B)},
            {At(L - 30, T + 210, 0, 0), Rect(L - 70, T + 210, L + 100, T + 20),
             Rect(L + 50, T + 210, L + 100, T + 20), Rect(L - 4000, T + 210, L + 160, B)},
            {At(L + 50, T + 16, 0, 0), Rect(L + 70, T + 16, L + 170, T + 32),
             Rect(L + 50, T + 38, L + 110, T + 54), Rect(L - 5000, T - 37, L + 160, B)},
            {At(L + 220, T + 53, 0, 0), Rect(L + 240, T + 53, L + 360, T + 69),
             Rect(L + 438, T + 53, L + 518, T + 69), Rect(L + 364, T + 53, L + 434, T + 69)},
        };
        const Labels& e = expected[i];
        // The head picture was set after its last placement: 16 x 16 from the next layout on.
        const TFloatRect head = seat->HeadImage()->Location();
        EXPECT_EQ(head.Left, e.head.Left) << i;
        EXPECT_EQ(head.Top, e.head.Top) << i;
        // A second layout with the same anchor gives the head its 16 x 16 size; the remaining
        // sprites are checked after it.
        seat->Layout(anchors[i]);
        EXPECT_EQ(seat->HeadImage()->Location(),
                  At(static_cast<int>(e.head.Left), static_cast<int>(e.head.Top), 16, 16));
        EXPECT_EQ(seat->NameLabel()->Location(), e.name) << i;
        EXPECT_EQ(seat->LevelLabel()->Location(), e.level) << i;
        EXPECT_EQ(seat->CoinsLabel()->Location(), e.coins) << i;

        // Marks, first card, card spacing and countdown of each seat.
        const struct {
            int mx, my, cx, cy, step, bx, by;
        } places[6] = {
            {L - 18, T + 104, L + 40, T + 40, 20, L - 20, T + 36},
            {L - 18, T + 168, L + 40, T + 104, 20, L - 20, T + 100},
            {L - 18, T + 168, L + 40, T + 104, 20, L - 20, T + 100},
            {L - 18, T + 168, L + 40, T + 104, 20, L - 20, T + 100},
            {L + 112, T + 34, L + 50, T + 66, 20, L - 14, T + 62},
            {L + 220, T + 16, L + 280, T - 60, 80, L + 210, T - 50},
        };
        const auto& pl = places[i];
        EXPECT_EQ(seat->ReadyMark()->Location(), At(pl.mx, pl.my, 60, 30)) << i;
        EXPECT_EQ(seat->FollowMark()->Location(), At(pl.mx, pl.my, 66, 34)) << i;
        EXPECT_EQ(seat->Mark()->Location(), At(pl.mx, pl.my, 0, 0)) << i;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(seat->CardLayer(k)->Location(), At(pl.cx + pl.step * k, pl.cy, 71, 96))
                << i << " card " << k;
        EXPECT_EQ(seat->CountdownBack()->Location(), At(pl.bx, pl.by, 50, 60)) << i;
        // One digit (6 is shown once 7 ticked at the start) of 20 x 24.
        EXPECT_EQ(seat->CountdownDigits()->Location(), At(pl.bx + 14, pl.by + 24, 20, 24)) << i;
        EXPECT_EQ(seat->CardOrigin(), (TTablePoint{pl.cx, pl.cy})) << i;
    }
}

// StartCountdown(30, true) shows 30 at once, while Countdown() is already 29, the next value to
// show. Each 1000 ms tick shows that value and lowers Countdown() by one until it reaches 0.
TEST_F(SeatTest, CountdownShowsEverySecondDownToZeroAndStays) {
    const auto seat = NewSeat(5);
    seat->StartCountdown(30, true);
    EXPECT_TRUE(seat->CountdownShown());
    EXPECT_TRUE(seat->CountdownBack()->Visible());
    EXPECT_TRUE(seat->CountdownDigits()->Visible());
    EXPECT_EQ(seat->CountdownDigits()->Value(), 30);
    EXPECT_EQ(seat->Countdown(), 29);
    // Trace: for shown = 29, after 999 ms the digits still read 30, and 1 ms later they read 29
    // with Countdown() at 28; on the last pass both are 0, after 30 x 1000 ms in all.
    for (int shown = 29; shown >= 0; --shown) {
        timers.Advance(999);
        EXPECT_EQ(seat->CountdownDigits()->Value(), shown + 1) << "not before the second is up";
        timers.Advance(1);
        EXPECT_EQ(seat->CountdownDigits()->Value(), shown);
        EXPECT_EQ(seat->Countdown(), std::max(shown - 1, 0));
    }
    EXPECT_EQ(timers.Now(), 30000);
    // A further minute changes nothing: the digits stay visible at 0.
    timers.Advance(60000);
    EXPECT_EQ(seat->CountdownDigits()->Value(), 0);
    EXPECT_EQ(seat->Countdown(), 0);
    EXPECT_TRUE(seat->CountdownDigits()->Visible()) << "the digits stay on 0";
    EXPECT_TRUE(seat->CountdownShown());

    // Passing false hides both countdown sprites.
    seat->StartCountdown(0, false);
    EXPECT_FALSE(seat->CountdownShown());
    EXPECT_FALSE(seat->CountdownBack()->Visible());
    // A negative start shows 0 and never ticks below it.
    seat->StartCountdown(-5, true);
    EXPECT_EQ(seat->CountdownDigits()->Value(), 0);
    timers.Advance(5000);
    EXPECT_EQ(seat->Countdown(), 0) << "a negative count is taken as 0 and stops";
}

// The follow mark shows in place of the ready mark and starts a 2000 ms timer that hides both
// marks.
TEST_F(SeatTest, FollowMarkHidesBothMarksAfterTwoSeconds) {
    const auto seat = NewSeat(1);
    seat->ShowReadyMark(Ready::Ready);
    EXPECT_TRUE(seat->ReadyMark()->Visible());
    timers.Advance(10000);
    EXPECT_TRUE(seat->ReadyMark()->Visible()) << "the ready mark has no timer";

    seat->ShowReadyMark(Ready::Follow);
    EXPECT_FALSE(seat->ReadyMark()->Visible());
    EXPECT_TRUE(seat->FollowMark()->Visible());
    timers.Advance(1500);
    // A ready mark shown part of the way through does not restart that timer: 1500 + 499 ms leaves
    // it shown, and the next millisecond hides it.
    seat->ShowReadyMark(Ready::Ready);
    EXPECT_TRUE(seat->ReadyMark()->Visible());
    timers.Advance(499);
    EXPECT_TRUE(seat->ReadyMark()->Visible());
    timers.Advance(1);
    EXPECT_FALSE(seat->ReadyMark()->Visible());
    EXPECT_FALSE(seat->FollowMark()->Visible());
    // The timer stopped itself: a later ready mark stays.
    seat->ShowReadyMark(Ready::Ready);
    timers.Advance(5000);
    EXPECT_TRUE(seat->ReadyMark()->Visible());
}

// Lost only replaces a mark that is shown, and hides it 1000 ms later. Looked stays on without a
// timer, and SetMark(None) hides the mark at once.
TEST_F(SeatTest, LostMarkReplacesTheLookedMarkForOneSecond) {
    const auto seat = NewSeat(2);
    seat->SetMark(MarkKind::Lost);
    EXPECT_FALSE(seat->Mark()->Visible()) << "lost alone shows nothing";
    timers.Advance(1000);
    EXPECT_FALSE(seat->Mark()->Visible());

    seat->SetMark(MarkKind::Looked);
    EXPECT_TRUE(seat->Mark()->Visible());
    EXPECT_EQ(seat->Mark()->Bitmap().pixel(1, 1), kLooked);
    timers.Advance(10000);
    EXPECT_TRUE(seat->Mark()->Visible()) << "looked stays until the next mark";
    seat->SetMark(MarkKind::Lost);
    EXPECT_TRUE(seat->Mark()->Visible());
    EXPECT_EQ(seat->Mark()->Bitmap().pixel(1, 1), kLost);
    timers.Advance(999);
    EXPECT_TRUE(seat->Mark()->Visible());
    timers.Advance(1);
    EXPECT_FALSE(seat->Mark()->Visible());

    seat->SetMark(MarkKind::Looked);
    seat->SetMark(MarkKind::None);
    EXPECT_FALSE(seat->Mark()->Visible());
}

TEST_F(SeatTest, MissingMarkPicturesLeaveTheMarkEmpty) {
    // The pictures are removed before NewSeat, so the seat is built without them.
    QFile::remove(dir.filePath("marks/gl_lost.bmp"));
    QFile::remove(dir.filePath("marks/gl_mingpai.bmp"));
    const auto seat = NewSeat(0);
    seat->SetMark(MarkKind::Looked);
    EXPECT_TRUE(seat->Mark()->Bitmap().isNull());
    // The fold handler goes on after the mark: the rest of its steps take effect.
    seat->SetMark(MarkKind::Lost);
    // The same calls the fold handler makes after the mark, in its order.
    seat->SetPlayState(TZjhUser::PlayOut);
    seat->ShowCards(Mode::Greyed);
    seat->StartCountdown(0, false);
    EXPECT_EQ(seat->PlayState(), TZjhUser::PlayOut);
    EXPECT_TRUE(seat->CardLayer(0)->Visible());
    timers.Advance(1000);
    EXPECT_FALSE(seat->Mark()->Visible());
}

TEST_F(SeatTest, MissingSkinPicturesStillMakeAWorkingSeat) {
    // ASSERT_TRUE makes sure each picture existed, so the seat really is built without all four.
    for (const char* name : {"skin/I_Ready.bmp", "skin/gl_gengzhu.bmp", "skin/timer.bmp", "skin/num.bmp"})
        ASSERT_TRUE(QFile::remove(dir.filePath(name))) << name;
    const auto seat = NewSeat(5);
    seat->Layout(SeatAnchor(5, 808, 640));
    EXPECT_TRUE(seat->CountdownBack()->Bitmap().isNull());
    // The turn handlers' steps all take effect: the countdown still counts (the table window folds
    // for the player on its 0) and the marks still come and go, only without pictures.
    seat->StartCountdown(3, true);
    timers.Advance(3000);
    EXPECT_EQ(seat->Countdown(), 0);
    EXPECT_EQ(seat->CountdownDigits()->Value(), 0);
    EXPECT_TRUE(seat->CountdownShown());
    seat->ShowReadyMark(Ready::Follow);
    EXPECT_TRUE(seat->FollowMark()->Visible());
    // The follow mark still hides after its 2000 ms.
    timers.Advance(2000);
    EXPECT_FALSE(seat->FollowMark()->Visible());
}

TEST_F(SeatTest, SortCardsTable) {
    using Hand = std::array<std::int32_t, 3>;
    // A value v has rank v % 13, from 0 for the 2 up to 12 for the ace, and suit v / 13. The
    // expected order puts the highest rank first and the highest suit first within a rank. Values
    // 53 and then 52 come above every rank, and -1 comes last.
    const std::pair<Hand, Hand> cases[] = {
        {{5, 18, -1}, {18, 5, -1}},   // rank 5: suit 1 before suit 0; no card last
        {{0, 12, 6}, {12, 6, 0}},     // ace, 8, 2
        {{13, 0, 26}, {26, 13, 0}},   // three 2s, highest suit first
        {{51, 38, 25}, {51, 38, 25}}, // already ordered
        {{-1, -1, 7}, {7, -1, -1}},   {{52, 12, 53}, {53, 52, 12}}, // the extra faces above every rank
        {{-1, -1, -1}, {-1, -1, -1}}, {{9, 22, 48}, {48, 22, 9}},   // 9 of suits 0, 1, 3
    };
    const auto seat = NewSeat(0);
    for (const auto& [in, out] : cases) {
        seat->Cards = in;
        seat->SortCards();
        EXPECT_EQ(seat->Cards, out) << in[0] << "," << in[1] << "," << in[2];
    }
}

TEST_F(SeatTest, ShowCardsFaceUpDownAndGreyed) {
    const auto seat = NewSeat(4);
    // ShowCards(FaceUp) sorts first, so 5 and 18 come out as 18, 5; the -1 card stays hidden.
    seat->SetCardValues(5, 18, -1);
    seat->ShowCards(Mode::FaceUp);
    EXPECT_EQ(seat->Cards, (std::array<std::int32_t, 3>{18, 5, -1}));
    EXPECT_TRUE(seat->CardLayer(0)->Visible());
    EXPECT_EQ(seat->CardLayer(0)->Bitmap().pixel(3, 3), CardColour(5, 1));
    EXPECT_EQ(seat->CardLayer(1)->Bitmap().pixel(3, 3), CardColour(5, 0));
    EXPECT_FALSE(seat->CardLayer(2)->Visible());

    // Backs show whether the values are known or not (a player who joined since the last round).
    seat->SetCardValues(-1, -1, 60);
    seat->ShowCards(Mode::FaceDown);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(seat->CardLayer(k)->Visible());
    seat->SetCardValues(1, 2, 3);
    seat->ShowCards(Mode::FaceDown);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(seat->CardLayer(k)->Visible());
        EXPECT_EQ(seat->CardLayer(k)->Bitmap().pixel(3, 3), CardColour(13, 2));
    }
    seat->ShowCards(Mode::Greyed);
    const QRgb back = CardColour(13, 2);
    // The weights 0.3, 0.59 and 0.11 are the same as in MakeGrey's test in the sheets tests.
    const int g = 142; // 0.3 x 205 + 0.59 x 100 + 0.11 x 200 = 142.5, half to even
    const QImage greyed = seat->CardLayer(1)->Bitmap();
    EXPECT_EQ(greyed.pixel(0, 0), qRgb(g, g, g));
    seat->ShowCards(Mode::Greyed);
    EXPECT_EQ(seat->CardLayer(1)->Bitmap(), greyed) << "greying again changes nothing";
    // Greying changes only the seat's copy of the back.
    EXPECT_EQ(cards->BackPicture().pixel(0, 0), back) << "the sheet's back is untouched";
}

TEST_F(SeatTest, PlayerNameLevelCoinsAndHead) {
    const auto seat = NewSeat(0);
    const std::string longName = "abcdefghijklmnopqrstuvwxyz";
    // The arguments are id, name, coins, server position and face number.
    seat->SetPlayer(42, longName, 12000, 17, 0);
    seat->SetShown(true);
    EXPECT_EQ(seat->NameLabel()->Caption(), QString::fromLatin1(longName.c_str()));
    // The caption keeps the whole name, while GetName keeps only the first 20 characters.
    EXPECT_EQ(seat->GetName(), longName.substr(0, 20));
    EXPECT_EQ(seat->LevelLabel()->Caption(), "等级:rich");
    EXPECT_EQ(seat->CoinsLabel()->Caption(), "12000");
    EXPECT_EQ(seat->UserId(), 42u);
    EXPECT_EQ(seat->Coins(), 12000);
    EXPECT_EQ(seat->ServerPosition(), 17);
    EXPECT_TRUE(seat->HeadImage()->Visible());
    EXPECT_TRUE(seat->LevelLabel()->Visible());
    // Face 0 in the fixture's folder has (1, 2, 3) at its centre and white at its corner.
    EXPECT_EQ(seat->HeadImage()->Bitmap().pixel(8, 8), qRgb(1, 2, 3));
    EXPECT_EQ(qAlpha(seat->HeadImage()->Bitmap().pixel(0, 0)), 0) << "white is transparent";

    // Negative coins are shown as they are.
    seat->SetCoins(-3);
    EXPECT_EQ(seat->CoinsLabel()->Caption(), "-3");
    EXPECT_EQ(seat->Coins(), -3);
    EXPECT_EQ(seat->LevelLabel()->Caption(), "等级:rich") << "the level follows SetPlayer only";
    seat->SetSecondAmount(77);
    EXPECT_EQ(seat->Player().secondBalance, 77);

    // A GBK name shows as text.
    seat->SetPlayer(42, toGbk(QStringLiteral("玩家")), -5, 17, 9);
    EXPECT_EQ(seat->NameLabel()->Caption(), "玩家");
    // The level text follows the coins passed to SetPlayer: 12000 gives rich, -5 gives none.
    EXPECT_EQ(seat->LevelLabel()->Caption(), "等级:") << "below every threshold";
    EXPECT_EQ(qAlpha(seat->HeadImage()->Bitmap().pixel(8, 8)), 0) << "face 9 does not exist";

    // The empty seat.
    seat->SetPlayer(0, "", 0, -1, 0);
    EXPECT_FALSE(seat->HeadImage()->Visible());
    EXPECT_FALSE(seat->LevelLabel()->Visible());
    EXPECT_TRUE(seat->NameLabel()->Visible());
    EXPECT_EQ(seat->NameLabel()->Caption(), "");
    EXPECT_TRUE(seat->CoinsLabel()->Visible()) << "SetPlayer leaves the coins' visibility alone";

    seat->ShowReadyMark(Ready::Ready);
    // SetShown(false) also hides a ready mark that was shown.
    seat->SetShown(false);
    EXPECT_FALSE(seat->Shown());
    EXPECT_FALSE(seat->NameLabel()->Visible());
    EXPECT_FALSE(seat->CoinsLabel()->Visible());
    EXPECT_FALSE(seat->ReadyMark()->Visible());
}

TEST_F(SeatTest, HeadCallbackIsGuarded) {
    const auto seat = NewSeat(2);
    seat->SetPlayer(5, "x", 1, 2, 0);
    seat->SetShown(true);
    int calls = 0;
    TD2_Image* from = nullptr;
    // The right-button call throws, so the test passes only if that exception does not escape
    // DoMouseUp; both calls must still reach the handler.
    seat->SetOnHeadMouseUp([&](TD2_Image* sender, TMouseButton button, TShiftState, int, int) {
        ++calls;
        from = sender;
        if (button == TMouseButton::Right) throw std::runtime_error("handler failed");
    });
    manager.DoMouseUp(TMouseButton::Left, {}, 1, 1);
    manager.DoMouseUp(TMouseButton::Right, {}, 1, 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(from, seat->HeadImage());
    EXPECT_EQ(from->Name(), "_F2");
}

TEST_F(SeatTest, LabelAlignment) {
    const auto seat = NewSeat(5);
    // The level label starts left-aligned (see the first test), so this changes both labels.
    seat->SetLabelAlignment(kAlignCenter);
    EXPECT_EQ(seat->NameLabel()->Alignment(), kAlignCenter);
    EXPECT_EQ(seat->LevelLabel()->Alignment(), kAlignCenter);
}

} // namespace
} // namespace zjh::test

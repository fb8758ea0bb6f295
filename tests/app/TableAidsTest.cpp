// What the table adds for its players beyond the round itself: the hands' names, the round log in
// the table chat, the turn alert and the keys.
#include "TableFixture.h"
#include "app/THandNames.h"
#include "app/TPlayerActions.h"
#include "app/TTableKeys.h"
#include "app/TTurnAlert.h"
#include "platform/gui/SkinButton.h"
#include "room/TEwebView.h"
#include "room/TfrmMainForm.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Manager.h"
#include "table/SettingsDialog.h"
#include "table/TCardDeal.h"
#include "table/TZjhUser.h"
#include "table/TZjhWave.h"
#include "table/TableOptions.h"
#include "util/UserSettings.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

namespace zjh::testing {
namespace {

// Card values: rank + 13 x suit (suits 0 diamonds, 1 clubs, 2 hearts, 3 spades).
constexpr std::array<std::int32_t, 3> kFlush{0 + 26, 5 + 26, 9 + 26};   // 2 7 J of hearts
// kPair is used only as seat 1's cards at the round end: a hand sent for a player who folded
// without comparing, so the table must neither name it nor write it in the chat.
constexpr std::array<std::int32_t, 3> kPair{7, 7 + 13, 2 + 39};         // 9 9 4
constexpr std::array<std::int32_t, 3> kTriple{12, 12 + 13, 12 + 26};    // A A A
// Three different suits keep 2 3 5 from being a flush, so the table names it by its ranks, "235",
// both once seen and again at the end.
constexpr std::array<std::int32_t, 3> kTwoThreeFive{0, 1 + 13, 3 + 26}; // 2 3 5, mixed

// Each test drives the fixture's table window with encoded server records and checks what the view
// shows or what the window sends back.
class TableAidsTest : public TableFixture {
protected:
    // Each test starts from the default options: a test that switches one off keeps it off in the
    // user's settings otherwise.
    void SetUp() override {
        // The file is removed before the fixture sets up, so nothing built there can pick up
        // options a previous test wrote.
        QFile::remove(UserSettingsFile());
        TableFixture::SetUp();
    }
    // Removed again afterwards, so options this test switched leave no file behind.
    void TearDown() override { QFile::remove(UserSettingsFile()); }
    // The player (position 17, seat 5) against "bot" at 12 (seat 0) and "cat" at 13 (seat 1).
    void StartRound(bool meFirst = true) {
        // Login with 100000 coins, then the two others seated while the player keeps 100000, then
        // a round whose first turn is the player's or bot's at position 12.
        Accept(100000);
        Seat({Player(2002, "bot", 5000, 12), Player(2003, "cat", 5000, 13)}, 100000);
        Feed(encode(RoundStart{.firstPosition = meFirst ? kMyPosition : 12}));
        // The deal is animated; ticking it by hand until it stops gives the tests a settled table
        // without waiting on a timer. The 100000 cap keeps a deal that never ends from hanging the
        // test.
        for (int ticks = 0; window->View().cardDeal->Dealing() && ticks < 100000; ++ticks)
            window->View().cardDeal->DealTick();
    }
    QString Chat() {
        // Pending lines are flushed first, so the HTML includes the lines written for the record
        // just fed.
        window->View().chatView->FlushPending();
        return window->View().chatView->BodyHtml();
    }
    THandNames& Names() { return *window->View().handNames; }
    TableOptions& Options() { return *window->View().options; }
    // The winner's coins are 100000 plus the score, and the score is taken half each from the two
    // others. Rows 0, 1 and 5 are the seats of positions 12, 13 and the player. With score 80, bot
    // and cat each show -40 and the player +80.
    RoundEnd End(std::int32_t winner, std::int32_t score) {
        RoundEnd e;
        e.winner = winner;
        e.winnerCoins = 100000 + score;
        e.rows[0] = {12, -score / 2};
        e.rows[1] = {13, -score / 2};
        e.rows[5] = {kMyPosition, score};
        return e;
    }
};

TEST_F(TableAidsTest, TheOwnHandIsNamedOnceSeenAndGoesWithTheCards) {
    StartRound();
    EXPECT_EQ(Names().NameAt(5), "");
    // Seat 0's look carries -1 for each card, so there is nothing to name for it.
    Feed(encode(CardsSeen{12, {-1, -1, -1}}));
    EXPECT_EQ(Names().NameAt(0), "") << "another's look names nothing";
    Feed(encode(CardsSeen{kMyPosition, kFlush}));
    // kFlush is three hearts, so the seat gets the flush's name.
    EXPECT_EQ(Names().NameAt(5), "金花");
    const THandBadge* badge = Names().Badge(5);
    EXPECT_TRUE(badge->Showing());
    // CardLayer(1) is seat 5's middle card; the four checks below keep the badge within the card's
    // height and make its horizontal span overlap the card's.
    const TD2_Base* card = window->View().Seat(5).CardLayer(1);
    EXPECT_GE(badge->Top(), card->Top()) << "over the foot of the player's cards";
    EXPECT_LE(badge->Top() + badge->Height(), card->Top() + card->Height());
    EXPECT_LT(card->Left(), badge->Left() + badge->Width());
    EXPECT_GT(card->Left() + card->Width(), badge->Left());

    // A new round start clears the badge before any new look, whoever is first.
    Feed(encode(RoundStart{.firstPosition = 12}));
    EXPECT_FALSE(badge->Showing()) << "a new deal takes the name away";
    // Card 3 twice and 60, past the 52 values that rank + 13 x suit gives, make no hand, so the
    // badge stays hidden.
    Feed(encode(CardsSeen{kMyPosition, {3, 3, 60}}));
    EXPECT_FALSE(badge->Showing()) << "cards that are no hand are not named";
}

// The badge keeps its text as a picture: a badge renamed must show the new name exactly as one that
// only ever had it, never the old name it kept.
TEST_F(TableAidsTest, ARenamedBadgeShowsItsNewNameLikeAFreshOne) {
    StartRound();
    const TD2_Base& card = *window->View().Seat(5).CardLayer(1);
    TD2_Layers& layers = window->View().manager->Layers();
    // Two badges on the same card: one renamed, one given only the final name. Any pixel left over
    // from the old text shows up as a difference.
    auto* renamed = layers.Add<THandBadge>(card);
    auto* fresh = layers.Add<THandBadge>(card);
    // Each paint starts from a fresh opaque 120x40 image, so QImage's equality compares only what
    // the badges drew.
    const auto paint = [](THandBadge& badge) {
        QImage picture(120, 40, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(0, 90, 40));
        QPainter painter(&picture);
        badge.Paint(painter);
        return picture;
    };
    renamed->PlaceName(QStringLiteral("金花"), 60, 30);
    const QImage before = paint(*renamed);
    renamed->PlaceName(QStringLiteral("对子"), 60, 30);
    fresh->PlaceName(QStringLiteral("对子"), 60, 30);
    const QImage after = paint(*renamed);
    // This must differ first, or the equality below would hold even if renaming changed nothing.
    EXPECT_NE(after, before);
    EXPECT_EQ(after, paint(*fresh));
    // The position moves from 60 to 50 as well as the name, so the kept text picture must follow
    // the move.
    renamed->PlaceName(QStringLiteral("豹子"), 50, 30);
    fresh->PlaceName(QStringLiteral("豹子"), 50, 30);
    EXPECT_EQ(paint(*renamed), paint(*fresh)) << "moved, the badge's text goes with it";
}

TEST_F(TableAidsTest, AtTheEndEveryHandLyingOpenIsNamedAndTheResultSaysWhichWon) {
    StartRound();
    // The player's own look names seat 5 before the end; the end must keep that name.
    Feed(encode(CardsSeen{kMyPosition, kTwoThreeFive}));
    EXPECT_EQ(Names().NameAt(5), "235");
    // The player compares with seat 0 and wins; seat 1 folds. The end shows seat 0's cards, and a
    // server that sent seat 1's too must not make the table name a hand it keeps face down.
    Feed(encode(
        CompareResult{.challenger = kMyPosition, .challenged = 12, .winner = kMyPosition, .next = 13}));
    Feed(encode(PlayerFolded{13, kMyPosition}));
    RoundEnd e = End(kMyPosition, 80);
    // The cards are indexed by seat, not by position. Seat 1's cards are sent although it folded
    // without comparing.
    e.cards[0] = kTriple; // position 12
    e.cards[1] = kPair;   // position 13, never compared
    e.cards[5] = kTwoThreeFive;
    Feed(encode(e));
    EXPECT_EQ(Names().NameAt(5), "235");
    EXPECT_EQ(Names().NameAt(0), "豹子");
    EXPECT_EQ(Names().NameAt(1), "");
    const QString chat = Chat();
    // The result line gives the winner (您 for the player), the player's hand, the 80 won, and
    // after the semicolon each opponent hand that lies open.
    EXPECT_TRUE(chat.contains(QStringLiteral("本局 您 胜，235，赢得 80；bot：豹子"))) << chat.toStdString();
    EXPECT_FALSE(chat.contains(QStringLiteral("对子")));

    // Readying after the end clears every seat's names and hides the badge.
    window->View().actions->Ready();
    EXPECT_EQ(Names().NameAt(0), "") << "readying puts the cards and their names away";
    EXPECT_FALSE(Names().Badge(5)->Showing());
}

TEST_F(TableAidsTest, TheRoundLogTellsEveryActionWhileSwitchedOn) {
    // ASSERT, since the chat checks below mean nothing if the option did not switch on.
    ASSERT_TRUE(Options().SetRoundLog(true));
    StartRound(false);
    Feed(encode(
        BetMade{.amount = 10, .bettor = 12, .next = 13, .looked = false, .bettorCoins = 4980, .pot = 40}));
    Feed(encode(BetMade{
        .amount = 30, .bettor = 13, .next = kMyPosition, .looked = false, .bettorCoins = 4960, .pot = 70}));
    Feed(encode(CardsSeen{12, {-1, -1, -1}}));
    // bot's 60 after looking is logged as a follow, not as a raise. The look itself gets a line of
    // its own.
    Feed(encode(
        BetMade{.amount = 60, .bettor = 12, .next = 13, .looked = true, .bettorCoins = 4920, .pot = 130}));
    Feed(encode(PlayerFolded{13, kMyPosition}));
    // The comparison line names both sides, with the winner after the comma.
    Feed(encode(CompareResult{.challenger = kMyPosition, .challenged = 12, .winner = 12, .next = 12}));
    const QString chat = Chat();
    for (const QString& line : {QStringLiteral("bot 跟注 10"), QStringLiteral("cat 加注到 30"),
                                QStringLiteral("bot 看牌"), QStringLiteral("bot 跟注 60"),
                                QStringLiteral("cat 弃牌"), QStringLiteral("您 和 bot 比牌，bot 胜")})
        EXPECT_TRUE(chat.contains(line)) << line.toStdString() << "\n" << chat.toStdString();

    ASSERT_TRUE(Options().SetRoundLog(false));
    Feed(encode(PlayerFolded{12, 13}));
    EXPECT_FALSE(Chat().contains(QStringLiteral("bot 弃牌"))) << "switched off: no action lines";
    // End(12, 50) makes bot the winner, so the result line names bot.
    Feed(encode(End(12, 50)));
    EXPECT_TRUE(Chat().contains(QStringLiteral("本局 bot 胜"))) << "the result is always told";
}

TEST_F(TableAidsTest, NamesFromTheNetworkAreEscapedInTheLog) {
    Accept(100000);
    // A name holding HTML tags must show as entities in the fold line, or the chat's HTML view
    // would read it as markup.
    Seat({Player(2002, "<b>x</b>", 5000, 12)}, 100000);
    Feed(encode(RoundStart{.firstPosition = 12}));
    Feed(encode(PlayerFolded{12, kMyPosition}));
    const QString chat = Chat();
    EXPECT_TRUE(chat.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt; 弃牌"))) << chat.toStdString();
}

TEST_F(TableAidsTest, TheTurnAlertCallsOnlyAPlayerWhoseWindowIsBehind) {
    TTurnAlert& alert = *window->View().turnAlert;
    int asked = 0;
    bool active = false;
    // Both hooks are replaced, so the test counts the requests for attention and decides itself
    // whether the window counts as active.
    alert.AskAttention = [&](QWidget* w) {
        EXPECT_EQ(w, window.get());
        ++asked;
    };
    alert.WindowActive = [&] { return active; };
    // Turn is the sound the alert plays; its index is checked first so that Playing(turn) below is
    // meaningful.
    const WaveMixer& mixer = window->View().wave().GameMixer();
    const int turn = mixer.Find("Turn");
    ASSERT_GE(turn, 0);
    ASSERT_TRUE(Options().SetTurnAlert(true));
    // Sound is on, so a silent Turn sound can only come from the alert's own choice.
    window->View().wave().SetSoundOn(true);

    StartRound(true); // the player's turn begins after the deal
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(mixer.Playing(turn));
    // Stopped by hand, so the later Playing checks see only what the next turns start.
    window->View().wave().PlayTurn(false);

    // With the window active, the player's bet and bot's reply bring the turn back without calling
    // or sounding.
    active = true;
    Feed(encode(BetMade{.amount = 10, .bettor = kMyPosition, .next = 12, .bettorCoins = 99980, .pot = 40}));
    Feed(encode(BetMade{.amount = 10, .bettor = 12, .next = kMyPosition, .bettorCoins = 4980, .pot = 50}));
    EXPECT_EQ(asked, 1) << "a player at the window is not called";
    EXPECT_FALSE(mixer.Playing(turn));

    active = false;
    ASSERT_TRUE(Options().SetTurnAlert(false));
    Feed(encode(BetMade{.amount = 10, .bettor = kMyPosition, .next = 12, .bettorCoins = 99970, .pot = 60}));
    Feed(encode(BetMade{.amount = 10, .bettor = 12, .next = kMyPosition, .bettorCoins = 4970, .pot = 70}));
    EXPECT_EQ(asked, 1) << "switched off";
    EXPECT_FALSE(mixer.Playing(turn));
}

TEST_F(TableAidsTest, KeysDoWhatTheirButtonsDoAndOnlyWhileTheButtonIsThere) {
    TTableKeys& keys = *window->View().keys;
    QWidget* table = window.get();
    StartRound(false);
    // StartRound(false) gives bot the first turn, so this F comes out of turn.
    QTest::keyClick(table, Qt::Key_F);
    EXPECT_TRUE(Silent()) << "no follow out of turn";

    Feed(encode(BetMade{.amount = 10, .bettor = 12, .next = kMyPosition, .bettorCoins = 4980, .pot = 40}));
    // R raises the chosen amount one step from 10 to 20 without sending anything; F then bets that
    // amount.
    QTest::keyClick(table, Qt::Key_R);
    EXPECT_EQ(window->View().common->Chipping, 20) << "R raises one step";
    QTest::keyClick(table, Qt::Key_F);
    const auto bet = Next<BetRequest>();
    ASSERT_TRUE(bet);
    EXPECT_EQ(bet->amount, 20);

    // Out of turn Q asks first: No sends nothing, Yes folds.
    int asked = 0;
    bool yes = false;
    // The confirmation is replaced so the test counts questions and picks the answer.
    keys.Confirm = [&](const QString&) {
        ++asked;
        return yes;
    };
    QTest::keyClick(table, Qt::Key_Q);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Silent());
    yes = true;
    // Answered Yes, the same key now sends a fold.
    QTest::keyClick(table, Qt::Key_Q);
    EXPECT_TRUE(Next<FoldRequest>());
}

TEST_F(TableAidsTest, CompareTakesTheSeatsNumberAndTheChatLineKeepsItsLetters) {
    StartRound(true);
    // The player's second turn offers comparing.
    Feed(encode(BetMade{.amount = 10, .bettor = kMyPosition, .next = 12, .bettorCoins = 99980, .pot = 40}));
    Feed(encode(BetMade{.amount = 10, .bettor = 12, .next = 13, .bettorCoins = 4980, .pot = 50}));
    Feed(encode(BetMade{.amount = 10, .bettor = 13, .next = kMyPosition, .bettorCoins = 4980, .pot = 60}));
    // compareButtons[1] belongs to seat 1. Seat numbers shown to the player are the seat index
    // plus one, so seat 1 shows "2".
    ASSERT_TRUE(window->View().compareButtons[1]->Visible());
    TTableKeys& keys = *window->View().keys;
    QWidget* table = window.get();
    QTest::keyClick(table, Qt::Key_C);
    EXPECT_TRUE(keys.AwaitingSeat());
    EXPECT_EQ(keys.SeatNumber(1), "2") << "the numbers show while awaited";
    EXPECT_EQ(keys.SeatNumber(3), "") << "none beside a seat that cannot be compared with";
    // Key 4 would pick seat 3, which has no player. The wait ends with nothing sent, and the
    // numbers are hidden again.
    QTest::keyClick(table, Qt::Key_4);
    EXPECT_TRUE(Silent()) << "no player at seat 4";
    EXPECT_EQ(keys.SeatNumber(1), "");
    QTest::keyClick(table, Qt::Key_C);
    // C then 2 picks seat 1, cat, whose user id 2003 goes out in the request.
    QTest::keyClick(table, Qt::Key_2);
    const auto compare = Next<CompareRequest>();
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->challengedUserId, 2003u);

    // Enter goes to the chat line; what is typed there is chat, not play.
    window->show();
    // Focus moves only in an active window, so the window is shown and awaited before Enter is
    // pressed.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(table, Qt::Key_Return);
    QLineEdit* input = window->View().chatInput;
    EXPECT_TRUE(input->hasFocus());
    // f and q are play keys; typed into the chat line they stay text and send nothing.
    QTest::keyClicks(input, "fq");
    EXPECT_EQ(input->text(), "fq");
    EXPECT_TRUE(Silent());
    // The button hints name their keys: F for follow, and 3 for compareButtons[2], seat 2.
    EXPECT_TRUE(keys.HintOf(window->View().followButton).contains("F"));
    EXPECT_TRUE(keys.HintOf(window->View().compareButtons[2]).contains("3"));
}

TEST_F(TableAidsTest, SpaceReadiesBetweenRounds) {
    Accept(100000);
    Seat({Player(2002, "bot", 5000, 12)}, 100000);
    // Between rounds the ready button shows, so Space sends a ready request; once it is sent the
    // button is gone.
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(Next<ReadyRequest>());
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(Silent()) << "the ready button is gone";
}

TEST_F(TableAidsTest, BothSettingsButtonsOpenOneDialog) {
    Accept(100000);
    // The room panel's own settings button is looked up by object name; other buttons on the
    // window share that name.
    auto* roomButton = window->View().roomPanel->findChild<SkinButton*>(QStringLiteral("B_ChatSet"));
    ASSERT_TRUE(roomButton);
    roomButton->click();
    auto dialogs = window->findChildren<SettingsDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0]->isVisible());
    // Every other button of that name is clicked while the dialog is open, and none may add a
    // second dialog.
    for (SkinButton* b : window->findChildren<SkinButton*>(QStringLiteral("B_ChatSet")))
        if (b != roomButton) b->click();
    EXPECT_EQ(window->findChildren<SettingsDialog*>().size(), 1) << "one dialog at a time";
}

TEST_F(TableAidsTest, MSwitchesTheSoundOffAndOnAgain) {
    Accept(100000);
    TZjhWave& wave = window->View().wave();
    // Sound is switched on first, so the first M has something to switch off.
    wave.SetSoundOn(true);
    QTest::keyClick(window.get(), Qt::Key_M);
    EXPECT_FALSE(wave.SoundOn());
    // Switching off mutes the game mixer as well as clearing the flag.
    EXPECT_TRUE(wave.GameMixer().Muted());
    QTest::keyClick(window.get(), Qt::Key_M);
    EXPECT_TRUE(wave.SoundOn());
}

} // namespace
} // namespace zjh::testing

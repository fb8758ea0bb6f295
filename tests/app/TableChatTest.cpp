// The table's chat line, gift buttons, recipient choice and gifts given, on a real table window
// against a scripted server.
#include "TableFixture.h"
#include "app/TTableChat.h"
#include "platform/gui/SkinButton.h"
#include "room/TEwebView.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Manager.h"
#include "sprite/TD2_sprite.h"
#include "table/TZjhCommon.h"
#include "table/TZjhUser.h"
#include "util/Gbk.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace zjh::testing {
namespace {

// AcceptWithGifts installs hooks that collect message texts and menu positions into messages and
// popups instead of showing them.
class TableChatTest : public TableFixture {
protected:
    // Accepts the login with a catalogue of gifts 101 to 103 in the first three slots.
    void AcceptWithGifts(std::int32_t coins) {
        LoginReply r;
        r.player = Player(kMyId, "me", coins, kMyPosition);
        r.tableKey = 77;
        r.ante = 10;
        r.openUnit = 20;
        r.blindUnit = 10;
        r.oneBetMax = 1000;
        r.personalMax = 100000;
        // Only three entries are filled. Slots from 3 on hold no gift, which GiftTag(3) and the
        // click on GiftButton(5) check.
        r.gifts.count = 3;
        // Names and units go in as GBK, the code page the wire carries.
        r.gifts.entries[0] = GiftEntry{101, 100, Utf8ToGbk("鲜花"), Utf8ToGbk("朵")};
        // The second name holds markup for the escaping checks in tooltips and gift lines.
        r.gifts.entries[1] = GiftEntry{102, 200, Utf8ToGbk("<b>酒"), Utf8ToGbk("杯")};
        r.gifts.entries[2] = GiftEntry{103, 300, Utf8ToGbk("车"), Utf8ToGbk("辆")};
        Feed(encode(r));
        // Cleared here because RefusedGiftsSendNothing reopens and accepts once per case, and each
        // case must start with no messages.
        messages.clear();
        // The hooks are set after each accept, since Reopen gives a new window whose chat has its
        // own hooks.
        Chat().ShowMessage = [this](const QString& text) { messages << text; };
        Chat().PopupUserMenu = [this](const QPoint& p) { popups.push_back(p); };
    }
    // The player at seat 5 with two others: 2002 at seat 0 and 2003 at seat 1.
    void SeatTwoOthers(std::int32_t myCoins) {
        // bot<2> has markup in its name for the escaping checks. bot3 is added last, so it becomes
        // the newest recipient.
        Seat({Player(2002, "bot<2>", 5000, 12), Player(2003, "bot3", 6000, 13)}, myCoins);
    }
    TTableChat& Chat() { return *window->View().chat; }
    QString ShownChat() {
        window->View().chatView->FlushPending();
        return window->View().chatView->BodyHtml();
    }
    std::optional<wire::Bytes> NextRaw() {
        // Heartbeats between requests are skipped; the first other record is returned undecoded.
        // One second without any record gives nullopt.
        while (const auto d = server.receive(std::chrono::milliseconds(1000)))
            if (!decode<Heartbeat>(d->bytes)) return d->bytes;
        return std::nullopt;
    }

    QStringList messages;
    std::vector<QPoint> popups;
};

TEST_F(TableChatTest, EnterInAnEmptyOrBlankLineSendsNothing) {
    AcceptWithGifts(1000);
    // Empty, spaces only, and spaces with a tab: each is blank after trimming, so Enter sends
    // nothing.
    for (const char* text : {"", "   ", " \t  "}) {
        window->View().chatInput->setText(QString::fromUtf8(text));
        QTest::keyClick(window->View().chatInput, Qt::Key_Return);
        EXPECT_TRUE(Silent()) << '"' << text << '"';
    }
}

TEST_F(TableChatTest, ALineGoesOutTrimmedWithTheNameCutTo16AndTheTextTo255Bytes) {
    AcceptWithGifts(1000);
    // 21 letters; the expected name keeps the first 16.
    window->View().myRecord.name = "abcdefghijklmnopqrstu";
    // 300 x between spaces: trimmed to 300 characters, then cut to 255 bytes.
    window->View().chatInput->setText("  " + QString(300, u'x') + "  ");
    QTest::keyClick(window->View().chatInput, Qt::Key_Return);
    const auto r = Next<TableChat>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->userId, kMyId);
    EXPECT_EQ(r->tableKey, 77);
    EXPECT_EQ(r->name, "abcdefghijklmnop");
    EXPECT_EQ(r->text, std::string(255, 'x'));
    EXPECT_TRUE(window->View().chatInput->text().isEmpty());
    // Not shown before the server relays it.
    EXPECT_TRUE(ShownChat().isEmpty());

    // The send button does the same, in the code page of the wire.
    window->View().chatInput->setText(QStringLiteral(" 你好 "));
    window->View().chatSendButton->click();
    const auto second = Next<TableChat>();
    ASSERT_TRUE(second);
    // The text goes out in GBK, so it is compared with the converted string.
    EXPECT_EQ(second->text, Utf8ToGbk("你好"));
}

TEST_F(TableChatTest, ReceivedLinesAreEscapedAndAnEmptyOneIsRefused) {
    AcceptWithGifts(1000);
    // The name and the text both carry markup and entities. The line must escape <, >, & and the
    // quote, so the &amp; already in the text becomes &amp;amp;.
    Feed(encode(TableChat{2002, "<i>a&\"", 77, "<img src=x>&amp;"}));
    const QString shown = ShownChat();
    EXPECT_TRUE(shown.contains("&lt;i&gt;a&amp;&quot;: &lt;img src=x&gt;&amp;amp;")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("<img"));
    EXPECT_TRUE(messages.isEmpty());

    // An empty relayed line brings the refusal message and adds nothing to the chat.
    Feed(encode(TableChat{2002, "bot", 77, ""}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("不能发空消息")});
    EXPECT_EQ(ShownChat(), shown);
}

TEST_F(TableChatTest, RecipientsComeFromTheSnapshotAndAreNeverListedTwice) {
    AcceptWithGifts(1000);
    SeatTwoOthers(1000);
    QComboBox* box = window->View().recipientBox;
    ASSERT_EQ(box->count(), 2); // the player is not a recipient
    EXPECT_EQ(box->itemText(0), "bot<2>");
    EXPECT_EQ(box->currentIndex(), 1); // the newest is selected

    // AddRecipient refuses the player's own id and id 0 with -1. An id already listed returns its
    // index and leaves the selection alone. A new id is appended and selected.
    EXPECT_EQ(Chat().AddRecipient("me", kMyId), -1);
    EXPECT_EQ(Chat().AddRecipient("nobody", 0), -1);
    EXPECT_EQ(Chat().AddRecipient("again", 2002), 0);
    EXPECT_EQ(box->currentIndex(), 1); // an existing item is not selected
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(Chat().AddRecipient("new", 2004), 2);
    EXPECT_EQ(box->currentIndex(), 2);
}

TEST_F(TableChatTest, ARightClickOnTheHeadsCornerOpensTheMenuAndItsItemSelectsThatPlayer) {
    AcceptWithGifts(1000);
    SeatTwoOthers(1000);
    // The menu opens only for a right click within 0 to 16 pixels of the head image's top-left
    // corner on both axes. 17 on either axis, or the left button, opens nothing.
    const TD2_Image* head = window->View().Seat(0).HeadImage();
    const int left = head->Left(), top = head->Top();
    struct Case {
        Qt::MouseButton button;
        int dx, dy;
        bool opens;
    };
    for (const Case c : {Case{Qt::RightButton, 17, 0, false}, Case{Qt::LeftButton, 16, 16, false},
                         Case{Qt::RightButton, 0, 17, false}, Case{Qt::RightButton, 16, 16, true},
                         Case{Qt::RightButton, 0, 0, true}}) {
        popups.clear();
        // Reset before each click, so a target set by an earlier case cannot pass for this one.
        window->View().common->GiftTargetUserId = 0;
        QTest::mouseClick(window->View().manager, c.button, {}, QPoint(left + c.dx, top + c.dy));
        EXPECT_EQ(popups.size(), c.opens ? 1u : 0u) << c.dx << "," << c.dy;
        EXPECT_EQ(window->View().common->GiftTargetUserId, c.opens ? 2002u : 0u);
    }
    // The last click was at 0,0, yet the menu appears at the corner's fixed point, 16,16 from the
    // head's top-left, mapped to screen coordinates.
    EXPECT_EQ(popups.back(), window->View().manager->mapToGlobal(QPoint(left + 16, top + 16)));
    EXPECT_EQ(window->View().common->GiftTargetSeat, 0);

    // Index 1 is bot3, the newest. The menu's give-to item moves the selection to the clicked
    // player, bot<2> at index 0.
    ASSERT_EQ(window->View().recipientBox->currentIndex(), 1);
    Chat().GiveToGiftItem()->trigger();
    EXPECT_EQ(window->View().recipientBox->currentIndex(), 0);
}

TEST_F(TableChatTest, GiftButtonsAndCountsAreBuiltFromTheLogin) {
    AcceptWithGifts(1000);
    // GiftTag follows the catalogue's order, and a slot past the three entries has tag 0.
    EXPECT_EQ(Chat().GiftTag(0), 101);
    EXPECT_EQ(Chat().GiftTag(2), 103);
    EXPECT_EQ(Chat().GiftTag(3), 0);
    // The tooltip puts CRLF between the name and the price.
    EXPECT_EQ(Chat().GiftButton(0)->toolTip(), QStringLiteral("名称：鲜花\r\n价格：100 金币"));
    // A name that looks like markup still reads as written.
    EXPECT_TRUE(Chat().GiftButton(1)->toolTip().contains("&lt;b&gt;"));
    // Object names count from 1, so button 9 is gb_10.
    EXPECT_EQ(Chat().GiftButton(9)->objectName(), "gb_10");
    EXPECT_EQ(Chat().GiftButton(0)->size(), QSize(29, 29));
    QComboBox* counts = window->View().giftCountBox;
    // Nine preset counts, from 1 up to 1314.
    ASSERT_EQ(counts->count(), 9);
    EXPECT_EQ(counts->itemText(0), "1");
    EXPECT_EQ(counts->itemText(8), "1314");
}

TEST_F(TableChatTest, RefusedGiftsSendNothing) {
    struct Case {
        bool seatOthers;
        const char* count;
        std::int32_t coins;
        const char* message;
    };
    // Each case gets a fresh window. Without other players there is no recipient. Counts of 0,
    // non-numbers and negatives are refused. 49 coins is one below the 50 that the byte-for-byte
    // test gives with.
    for (const Case c :
         {Case{false, "1", 1000, "请先选中一个赠送对象"}, Case{true, "0", 1000, "不正确的礼物数量"},
          Case{true, "x", 1000, "不正确的礼物数量"}, Case{true, "-3", 1000, "不正确的礼物数量"},
          Case{true, "1", 49, "金币不足，赠送失败"}}) {
        Reopen();
        AcceptWithGifts(c.coins);
        if (c.seatOthers) SeatTwoOthers(c.coins);
        window->View().giftCountBox->setEditText(c.count);
        Chat().GiftButton(0)->click();
        // Exactly one message per refusal, so a check that fires twice, or falls through to
        // another check, fails.
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)}) << c.count << " " << c.coins;
        EXPECT_TRUE(Silent()) << c.message;
    }
    // A button without a gift does nothing at all.
    messages.clear();
    // Slot 5 holds no gift, so the click is ignored without any message.
    Chat().GiftButton(5)->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(Silent());
}

TEST_F(TableChatTest, AGiftSendsTheRequestByteForByte) {
    AcceptWithGifts(50); // 50 coins may give a gift of any price
    SeatTwoOthers(50);
    // Index 0 is bot<2>, the user 2002; slot 2 holds gift 103, and the count is 7.
    window->View().recipientBox->setCurrentIndex(0);
    window->View().giftCountBox->setEditText("7");
    Chat().GiftButton(2)->click();
    const auto bytes = NextRaw();
    ASSERT_TRUE(bytes);
    const wire::Bytes expected{0x8B, 0x13, 0, 0, 0xE9, 0x03, 0, 0, 77, 0, 0, 0,
                               0xD2, 0x07, 0, 0, 103,  0,    0, 0, 7,  0, 0, 0};
    // The whole record is compared, so any change in the order, width or byte order of its fields
    // fails here.
    EXPECT_EQ(*bytes, expected);
    EXPECT_TRUE(messages.isEmpty());
    // After sending, the count box goes back to 1.
    EXPECT_EQ(window->View().giftCountBox->currentText(), "1");
}

TEST_F(TableChatTest, AGiftGivenAtTheTableAnimatesWritesALineAndSetsTheCoins) {
    AcceptWithGifts(1000);
    SeatTwoOthers(1000);
    GiftGiven g{.giverUserId = kMyId,
                .receiverUserId = 2002,
                .giftId = 102,
                .count = 3,
                .giverCoins = 400,
                .giverSecondBalance = 9,
                .receiverCoins = 5000,
                .receiverSecondBalance = 1};
    // One byte short: nothing happens.
    wire::Bytes shortRecord = encode(g);
    // Dispatch returns false for the record one byte short, and none of the record takes effect.
    shortRecord.pop_back();
    EXPECT_FALSE(window->View().dispatcher->Dispatch(shortRecord));
    EXPECT_TRUE(ShownChat().isEmpty());
    EXPECT_FALSE(window->View().giftSprite->Playing());
    EXPECT_EQ(window->View().myRecord.coins, 1000);
    EXPECT_EQ(window->View().Seat(5).Coins(), 1000);

    Feed(encode(g));
    EXPECT_TRUE(window->View().giftSprite->Playing());
    // Seat 0's gift shows at x 20; seat 1's, further down, shows at the area's width less 205.
    EXPECT_EQ(window->View().giftSprite->Left(), 20); // seat 0 has its own place
    const QString line = ShownChat();
    EXPECT_TRUE(line.contains(QStringLiteral("me 送给 ")));
    EXPECT_TRUE(line.contains(QStringLiteral("bot&lt;2&gt;")));
    // Count and unit are joined without a space: 3 and 杯.
    EXPECT_TRUE(line.contains(QStringLiteral("3杯")));
    EXPECT_TRUE(line.contains(QStringLiteral("&lt;b&gt;酒")));
    // The record's giver values replace the player's own coins and second balance, and the seat's
    // coins.
    EXPECT_EQ(window->View().myRecord.coins, 400);
    EXPECT_EQ(window->View().myRecord.secondBalance, 9);
    EXPECT_EQ(window->View().Seat(5).Coins(), 400);
    EXPECT_EQ(window->View().Seat(0).Coins(), 5000); // the receiver's seat keeps its coins

    // A giver who is not at this table: the animation only.
    const QString before = ShownChat();
    // Giver 9999 sits at no seat here, so the sprite moves to seat 1's place and no line is
    // written.
    g.giverUserId = 9999;
    g.receiverUserId = 2003;
    Feed(encode(g));
    EXPECT_EQ(ShownChat(), before);
    EXPECT_EQ(window->View().giftSprite->Left(), window->View().area.width - 205);
    // The acknowledgement is known and changes nothing.
    EXPECT_TRUE(window->View().dispatcher->Dispatch(encode(GiftAck{})));
    EXPECT_EQ(ShownChat(), before);
}

TEST(ChatTemplate, FillsOnlyPercentSAndLeavesEveryOtherPercentAsText) {
    const QStringList five{"A", "B", "3", "u", "N"};
    struct Case {
        const char* templ;
        const char* filled;
    };
    // Only %s is replaced, by the next value. Other % codes stay as text, %% becomes one %, a lone
    // % at the end stays, and any %s beyond the five values becomes empty.
    for (const Case c : {Case{"%s gives %s %s%s%s", "A gives B 3uN"}, Case{"%n%d%x %s", "%n%d%x A"},
                         Case{"100%% %s", "100% A"}, Case{"%%s", "%s"}, Case{"end %", "end %"},
                         Case{"%s%s%s%s%s%s%s", "AB3uN"}, Case{"", ""}}) {
        EXPECT_EQ(FillChatTemplate(c.templ, five), QString::fromUtf8(c.filled)) << c.templ;
    }
    // A value is never read as a template itself.
    EXPECT_EQ(FillChatTemplate("%s|%s", {"%s%%", "x"}), "%s%%|x");
}

TEST(GiftGlyph, LooksAboveTheCurrentFolderThenBesideTheExecutable) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString saved = QDir::currentPath();
    // root/cur is the working folder, root/Gift sits above it, and root/app/Gift sits beside the
    // executable.
    QDir(root.path()).mkpath("cur");
    QDir(root.path()).mkpath("Gift");
    QDir(root.path()).mkpath("app/Gift");
    const QString app = root.path() + "/app/";
    ASSERT_TRUE(QDir::setCurrent(root.path() + "/cur"));
    // Creates an empty file; only its existence matters to the lookup.
    auto touch = [](const QString& f) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch(root.path() + "/Gift/101.bmp");
    touch(app + "Gift/101.bmp");
    touch(app + "Gift/102.bmp");
    // 101 exists in both places, and the one above the current folder wins. Canonical paths are
    // compared because the returned path may be written relative to the current folder.
    EXPECT_EQ(QFileInfo(GiftGlyphFile(101, app)).canonicalFilePath(),
              QFileInfo(root.path() + "/Gift/101.bmp").canonicalFilePath());
    // 102, found only beside the executable, comes back as app plus Gift/102.bmp. 103, found
    // nowhere, gives an empty path.
    EXPECT_EQ(GiftGlyphFile(102, app), app + "Gift/102.bmp");
    EXPECT_TRUE(GiftGlyphFile(103, app).isEmpty());
    // The working folder is process-wide; restoring it keeps later tests from running in the
    // temporary folder, which is deleted.
    QDir::setCurrent(saved);
}

} // namespace
} // namespace zjh::testing

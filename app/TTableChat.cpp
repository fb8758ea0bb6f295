/*
 * Builds and drives the table's chat and gift controls on the shared TableView. The constructor
 * sets the default ShowMessage and PopupUserMenu, then creates the ten gift buttons and the head
 * popup. Each of their clicks runs through Guarded with the app log. FillGiftButtons records each
 * gift's id in tags_ and marks its slot clickable, and GiftClick needs both before it sends a gift
 * through the link. Incoming chat and gift lines are escaped before the chat view gets them. A
 * gift record also rewrites the giver's coins and, when the giver or receiver is the player, the
 * player's record.
 */
#include "app/TTableChat.h"

#include "app/TableView.h"
#include "net/TZjhNet.h"
#include "platform/gui/Picture.h"
#include "platform/gui/SkinButton.h"
#include "room/TEwebView.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Manager.h"
#include "sprite/TD2_sprite.h"
#include "table/SeatGeometry.h"
#include "table/TCFG.h"
#include "table/TZjhCommon.h"
#include "table/TZjhUser.h"
#include "util/Gbk.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

namespace zjh {
namespace {

// The chat view's lines are HTML: what others wrote must stay text.
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// The gift animation plays this far inside the receiver's anchor (seats 0 to 2 have fixed places).
constexpr int kGiftOffset = 10;
// Gift ids 101 to 110 are the catalogue's ten slots in order.
constexpr int kFirstGiftId = 101;
// Between two gift buttons.
constexpr int kGiftSpacing = 1;

} // namespace

// Walks the template one character at a time. Example: "%s gave %d%%" with {"A"} gives "A gave
// %d%". A "%" in the last place has no next character and stays as it is.
QString FillChatTemplate(const QString& templ, const QStringList& values) {
    QString out;
    out.reserve(templ.size() + 64);
    qsizetype next = 0;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        const QChar c = templ[i];
        if (c == u'%' && i + 1 < templ.size()) {
            const QChar d = templ[i + 1];
            if (d == u's') {
                // next still advances with no value left, so every later "%s" also adds nothing.
                if (next < values.size()) out += values[next];
                ++next;
                ++i;
                continue;
            }
            if (d == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString GiftGlyphFile(std::int32_t giftId, const QString& appDir) {
    const QString name = QString::number(giftId) + QStringLiteral(".bmp");
    // The installation keeps the gift pictures one folder above the client's working folder; a
    // client started elsewhere finds them beside itself.
    const QString besideCurrent = QDir::current().filePath(QStringLiteral("../Gift/") + name);
    if (QFileInfo(besideCurrent).isFile()) return besideCurrent;
    const QString besideExe = appDir + QStringLiteral("Gift/") + name;
    if (QFileInfo(besideExe).isFile()) return besideExe;
    return {};
}

TTableChat::TTableChat(TableView& view, QString appDir) : v_(view), appDir_(std::move(appDir)) {
    ShowMessage = [this](const QString& text) {
        QMessageBox::information(v_.window, QStringLiteral("提示"), text);
    };
    PopupUserMenu = [this](const QPoint& screen) { PM_User->popup(screen); };
    CreateControls();
    // The count box is editable, so the player may type a count that is not in the list; GiftClick
    // parses whatever text the box holds.
    v_.giftCountBox->setEditable(true);
}

TTableChat::~TTableChat() = default;

void TTableChat::CreateControls() {
    for (int i = 0; i < kGiftButtons; ++i) {
        auto* button = new QToolButton(v_.window);
        // The buttons are named gb_1 to gb_10, while their click handlers get index 0 to 9.
        button->setObjectName(QStringLiteral("gb_%1").arg(i + 1));
        button->setFixedSize(kGiftButtonSize, kGiftButtonSize);
        button->setIconSize(QSize(kGlyphSize, kGlyphSize));
        button->setAutoRaise(true);
        button->raise();
        buttons_[static_cast<std::size_t>(i)] = button;
        connect(button, &QAbstractButton::clicked, this,
                [this, i] { Guarded(LogApp(), "gift button", [this, i] { GiftClick(i); }); });
    }
    PM_User = new QMenu(v_.window);
    PM_User->setObjectName(QStringLiteral("PM_User"));
    N_GiveToGift = PM_User->addAction(QStringLiteral("选中赠送礼物"));
    N_GiveToGift->setObjectName(QStringLiteral("N_GiveToGift"));
    connect(N_GiveToGift, &QAction::triggered, this,
            [this] { Guarded(LogApp(), "give to gift", [this] { GiveToGiftClick(); }); });
}

// Example: step is 29 + 1 = 30 and top is 60 above the chat browser. Button 7 is in column 2 of
// row 1, so it goes to x = 64, y = top + 30.
void TTableChat::LayoutGiftButtons() {
    // Two rows of five just above the chat view, where the skin placed it: over the chat's own
    // column, where no chip lands and no seat lies.
    constexpr int perRow = kGiftButtons / 2;
    const int step = kGiftButtonSize + kGiftSpacing;
    const int top = v_.chatBrowser->y() - 2 * step;
    for (int i = 0; i < kGiftButtons; ++i)
        buttons_[static_cast<std::size_t>(i)]->move(4 + (i % perRow) * step, top + (i / perRow) * step);
}

void TTableChat::SendChat() {
    QLineEdit* input = v_.chatInput;
    const QString text = input->text().trimmed();
    // A line that is empty after trimming is not sent at all, and the input keeps it.
    if (text.isEmpty()) return;
    // The line shows when the server relays it back, for everyone at the same moment.
    v_.link->SendChat(v_.myRecord.name, toGbk(text));
    input->clear();
}

void TTableChat::OnTableChat(const TableChat& r) {
    const QString text = fromGbk(r.text);
    // An empty relayed line adds nothing to the view and shows a refusal instead.
    if (text.isEmpty()) {
        ShowMessage(QStringLiteral("不能发空消息"));
        return;
    }
    // The name is cut to kChatNameChars before escaping, so the cut counts the raw characters.
    const QString name = fromGbk(r.name).left(kChatNameChars);
    v_.chatView->AppendHtml(escaped(name) + QStringLiteral(": ") + escaped(text));
}

void TTableChat::FillGiftButtons(const GiftTable& gifts) {
    // Every slot is looked at: the catalogue's own count may say anything.
    for (int i = 0; i < kGiftButtons; ++i) {
        const GiftEntry& gift = gifts.entries[static_cast<std::size_t>(i)];
        // A slot with id 0 is skipped, so it keeps its earlier tag, tooltip and clickable state.
        // Before any fill those are 0 and not clickable.
        if (gift.id == 0) continue;
        QToolButton* button = buttons_[static_cast<std::size_t>(i)];
        button->setText(QString());
        QString hint = QStringLiteral("名称：%1\r\n价格：%2 金币").arg(fromGbk(gift.name)).arg(gift.price);
        // A tooltip that looks like markup is rendered as markup; the name must show as written.
        if (Qt::mightBeRichText(hint)) hint = Qt::convertFromPlainText(hint);
        button->setToolTip(hint);
        tags_[static_cast<std::size_t>(i)] = gift.id;
        clickable_[static_cast<std::size_t>(i)] = true;
        const QString glyph = GiftGlyphFile(gift.id, appDir_);
        if (!glyph.isEmpty()) {
            const QImage picture = LoadPicture(glyph);
            // Without a readable picture the button keeps no text and no new icon, but it can
            // still be clicked.
            if (!picture.isNull())
                button->setIcon(QPixmap::fromImage(
                    picture.scaled(kGlyphSize, kGlyphSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        }
    }
}

void TTableChat::FillGiftCounts() {
    QComboBox* counts = v_.giftCountBox;
    counts->clear();
    // The list is rebuilt from scratch, and any count of zero or below is left out.
    for (const std::int32_t n : v_.config->BatchCounts)
        if (n > 0) counts->addItem(QString::number(n));
}

int TTableChat::AddRecipient(const QString& name, std::uint32_t userId) {
    QComboBox* box = v_.recipientBox;
    // The search runs before the refusal, so an id already in the box is returned even when it is
    // the player's own.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toUInt() == userId) return i;
    // User id 0 is an empty place: nobody to give to.
    if (userId == v_.myUserId || userId == 0) return -1;
    box->addItem(name, QVariant::fromValue(userId));
    const int index = box->count() - 1;
    box->setCurrentIndex(index);
    return index;
}

void TTableChat::HeadMouseUp(int seat, TMouseButton button, int x, int y) {
    if (button != TMouseButton::Right) return;
    const TD2_Image* head = v_.Seat(seat).HeadImage();
    if (!head) return;
    const int left = head->Left(), top = head->Top();
    // The bounds are inclusive, so the hit box runs from left to left + 16 on each axis.
    if (x < left || x > left + 16 || y < top || y > top + 16) return;
    // The target is stored in the shared game data; GiveToGiftClick reads it later, when the menu
    // item is chosen.
    v_.common->GiftTargetSeat = seat;
    v_.common->GiftTargetUserId = v_.Seat(seat).UserId();
    // The menu opens at the corner of the picture, wherever the table sits in the window.
    PopupUserMenu(v_.manager->mapToGlobal(QPoint(left + 16, top + 16)));
}

void TTableChat::GiveToGiftClick() {
    const std::int32_t seat = v_.common->GiftTargetSeat;
    // A target outside seats 0 to 5, including one never set, is ignored.
    if (seat < 0 || seat >= 6) return;
    const TZjhUser& target = v_.Seat(seat);
    const int i = AddRecipient(fromGbk(target.GetName()), target.UserId());
    // AddRecipient selects only a new item, so this line also selects a recipient that was already
    // listed.
    if (i >= 0) v_.recipientBox->setCurrentIndex(i);
}

void TTableChat::GiftClick(int index) {
    // A slot never filled by FillGiftButtons stays unclickable.
    if (!clickable_.at(static_cast<std::size_t>(index))) return;
    QComboBox* recipients = v_.recipientBox;
    if (recipients->currentIndex() < 0) {
        ShowMessage(QStringLiteral("请先选中一个赠送对象"));
        return;
    }
    QComboBox* counts = v_.giftCountBox;
    bool ok = false;
    // The count is the typed text: " 10 " gives 10, and "abc", "0" or "-3" are refused.
    const int count = counts->currentText().trimmed().toInt(&ok);
    if (!ok || count <= 0) {
        ShowMessage(QStringLiteral("不正确的礼物数量"));
        return;
    }
    if (v_.myRecord.coins < kMinGiftCoins) {
        ShowMessage(QStringLiteral("金币不足，赠送失败"));
        return;
    }
    const std::uint32_t receiver = recipients->itemData(recipients->currentIndex()).toUInt();
    v_.link->SendGift(receiver, tags_.at(static_cast<std::size_t>(index)), count);
    // After a send, the count goes back to the list's first entry.
    if (counts->count() > 0) counts->setCurrentIndex(0);
}

int TTableChat::SeatOfUser(std::uint32_t userId) const {
    // Id 0 never matches a seat, so an empty place is never found.
    if (userId == 0) return -1;
    for (int k = 0; k < 6; ++k)
        if (v_.Seat(k).UserId() == userId) return k;
    return -1;
}

void TTableChat::PlayGiftAnimation(int r) {
    TD2_sprite* sprite = v_.giftSprite;
    if (!sprite) return;
    float x = 0, y = 0;
    // Seats 0 to 2 use fixed points: seat 1's point depends on the table area's width, and seat
    // 2's on the window's height. Any other seat uses its anchor moved in by kGiftOffset, so an
    // anchor at (300, 50) plays at (310, 60).
    switch (r) {
    case 0:
        x = 20, y = 120;
        break;
    case 1:
        x = static_cast<float>(v_.area.width - 205), y = 120;
        break;
    case 2:
        x = 2, y = static_cast<float>(v_.window->height() - 200);
        break;
    default: {
        const TsRect& anchor = v_.Seat(r).Anchor();
        x = static_cast<float>(anchor.Left + kGiftOffset);
        y = static_cast<float>(anchor.Top + kGiftOffset);
    }
    }
    sprite->PlaceAt({x, y, 0, 0});
    sprite->Play();
}

QString TTableChat::GiftLine(const GiftGiven& r, int g, int rs) const {
    QString unitWord, giftName;
    // The id is widened before subtracting, so no int32 value can overflow. An id outside 101 to
    // 110 leaves the unit word and gift name empty.
    const std::int64_t slot = std::int64_t{r.giftId} - kFirstGiftId;
    if (slot >= 0 && slot < kGiftButtons) {
        const GiftEntry& gift = v_.common->GiftCatalogue.entries[static_cast<std::size_t>(slot)];
        unitWord = fromGbk(gift.unitWord);
        giftName = fromGbk(gift.name);
    }
    QString templ = fromGbk(v_.common->ChatTemplate("Give_message4"));
    // The folder URL goes into the template before filling, so it is not escaped. Only the five
    // values are escaped: giver, receiver, count, unit word and gift name, in that order.
    templ.replace(QStringLiteral("[[[APPPATH]]]"), v_.chatView->AppFolderUrl());
    return FillChatTemplate(templ,
                            {escaped(fromGbk(v_.Seat(g).GetName())), escaped(fromGbk(v_.Seat(rs).GetName())),
                             QString::number(r.count), escaped(unitWord), escaped(giftName)});
}

void TTableChat::OnGiftGiven(const GiftGiven& r) {
    const int g = SeatOfUser(r.giverUserId);
    const int rs = SeatOfUser(r.receiverUserId);
    // The animation plays whenever the receiver is seated, even when the giver is not found and no
    // line is added.
    if (rs >= 0) PlayGiftAnimation(rs);
    if (g < 0 || rs < 0) return;
    v_.chatView->AppendHtml(GiftLine(r, g, rs));
    // The giver's seat takes the new balances. The receiver's seat changes only when the receiver
    // is the player.
    v_.Seat(g).SetCoins(r.giverCoins);
    v_.Seat(g).SetSecondAmount(r.giverSecondBalance);
    TZjhUser& me = v_.Seat(kLocalSeat);
    if (r.giverUserId == v_.myUserId) {
        v_.myRecord.coins = r.giverCoins;
        v_.myRecord.secondBalance = r.giverSecondBalance;
        me.SetCoins(r.giverCoins);
        me.SetSecondAmount(r.giverSecondBalance);
    }
    // This check runs after the giver's, so if both ids were the player's, the receiver's balances
    // would be the ones kept.
    if (r.receiverUserId == v_.myUserId) {
        v_.myRecord.coins = r.receiverCoins;
        v_.myRecord.secondBalance = r.receiverSecondBalance;
        me.SetCoins(r.receiverCoins);
        me.SetSecondAmount(r.receiverSecondBalance);
    }
}

} // namespace zjh

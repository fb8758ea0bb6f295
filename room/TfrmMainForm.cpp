/*
 * The room panel places its controls, skins them, and creates two receive windows, the chat view
 * and the gift player. Datagrams from the link's queue reach HandleRoomMessage through QueuePoll
 * and are dispatched by code to the On* handlers. Connect logs in and resends until a reply comes.
 * An accepted reply starts the keep-alive and fills own id, coins, gifts and ConnId, which later
 * handlers rely on. Mic states switch windows and the one shared sender, and chat and gift notices
 * become escaped chat lines.
 */
#include "room/TfrmMainForm.h"

#include "platform/av/VoiceAvEngine.h"
#include "platform/gui/Picture.h"
#include "platform/gui/SkinButton.h"
#include "room/GiftPlayer.h"
#include "room/RoomLines.h"
#include "room/RoomSkin.h"
#include "room/RoomTimings.h"
#include "room/TEwebView.h"
#include "room/TfrmRecvForm.h"
#include "util/Gbk.h"
#include "util/Guard.h"
#include "util/Logging.h"
#include "util/TsTimer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace zjh {
namespace {

constexpr int kGlyphSize = 30;

// Every control gets an object name; findChild in Wire finds the settings button by it.
template <class W> W* Place(QWidget* parent, const char* name, QRect geometry) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

TfrmMainForm::TfrmMainForm(QWidget* parent, RoomSetup setup)
    : QWidget(parent), setup_(std::move(setup)),
      keepAlive_([this] { Guarded(LogRoom(), "room keep-alive", [this] { link_.SendKeepAlive(); }); },
                 setup_.keepAlivePeriod),
      loginResend_([this] { Guarded(LogRoom(), "room login resend", [this] { ResendLogin(); }); },
                   room_timing::kLoginResend) {
    // The controls, image_back above all, must exist before the skin is loaded onto them; a skin
    // with a background size then resizes the panel.
    BuildControls();
    skin_ = SkinRoomWindow(*this, *image_back, setup_.appDir + QStringLiteral("tvskin/"),
                           QStringLiteral("rv_form.ini"));

    // Settled before the receive windows are made below, so each gets a setup_ whose engine is
    // already set.
    if (!setup_.engine) {
        VoiceEngineConfig voice;
        // The room session's connection id is the media key the relay checks.
        voice.sessionKey = [this] { return link_.ConnId; };
        ownEngine_ = MakeClientAvEngine(std::move(voice));
        setup_.engine = ownEngine_.get();
    }
    const auto linkUser = [this] { return link_.UserId; };
    for (std::size_t k = 0; k < recvForms_.size(); ++k) {
        QFrame* host = k == 0 ? pnl_V1 : pnl_V2;
        recvForms_[k] = new TfrmRecvForm(host, setup_, linkUser);
        host->layout()->addWidget(recvForms_[k]);
        recvForms_[k]->show();
    }

    chatView_ = new TEwebView(this, setup_.appDir);
    chatView_->SetBrowser(Web_GiftMessage);

    // Idle until a notice shows; its first tick, one kNoticeShown period later, hides it.
    Timer1 = new TsTimer(this);
    Timer1->SetOnTimer([this](TsTimer*) {
        Guarded(LogRoom(), "notice timer", [this] {
            if (++noticeTicks_ >= 1) HideEmptyLineNotice();
        });
    });
    Timer1->SetInterval(static_cast<int>(room_timing::kNoticeShown.count()));
    Timer1->SetEnabled(false);

    giftPlayer_ = new GiftPlayer(setup_.GiftPlayer(), setup_.appDir, this);
    Wire();
    // Made after Wire, so every handler is registered before a record can be delivered.
    poll_ = new QueuePoll(
        link_.Queue(), [this](wire::ByteView record) { HandleRoomMessage(record); }, LogRoom(), this);
}

TfrmMainForm::~TfrmMainForm() {
    // Timers stop first, so no keep-alive or login resend fires during teardown.
    keepAlive_.Stop();
    loginResend_.Stop();
    sender_.reset(); // let go without stopping it
    for (TfrmRecvForm*& form : recvForms_) {
        delete form;
        form = nullptr;
    }
    // Logout sends its copies with pauses and blocks for them, about 75 ms, while the link still
    // exists.
    link_.Logout();
    // The poll is the queue's arrival notice: it goes before the link that owns the queue.
    delete poll_;
    delete chatView_;
    delete notice_.data();
}

void TfrmMainForm::BuildControls() {
    setAttribute(Qt::WA_StyledBackground);
    resize(289, 729);
    image_back = Place<QLabel>(this, "image_back", {0, 0, 289, 729});
    pnl_V1 = Place<QFrame>(this, "pnl_V1", {9, 4, 190, 182});
    pnl_V2 = Place<QFrame>(this, "pnl_V2", {9, 186, 190, 181});
    for (QFrame* host : {pnl_V1, pnl_V2}) {
        host->setFrameShape(QFrame::NoFrame);
        auto* fill = new QVBoxLayout(host);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    B_UpMic = Place<SkinButton>(this, "B_UpMic", {200, 352, 75, 25});
    B_DownMic = Place<SkinButton>(this, "B_DownMic", {96, 368, 75, 25});
    B_DownMic->setEnabled(false);
    C_Give_T = Place<QComboBox>(this, "C_Give_T", {12, 411, 85, 21});
    C_Give_T->setEditable(false);
    // Two rows of five: button i sits in row i / 5 at left kLefts[row][i % 5], top 438 or 473. For
    // i = 7 (gb_8) that is row 1, column 2, left 85, top 473.
    constexpr int kLefts[2][5] = {{15, 50, 84, 120, 157}, {15, 50, 85, 120, 157}};
    for (int i = 0; i < kGiftButtons; ++i) {
        const int row = i / 5;
        const QByteArray name = "gb_" + QByteArray::number(i + 1);
        gb_[static_cast<std::size_t>(i)] =
            Place<QToolButton>(this, name.constData(), {kLefts[row][i % 5], row == 0 ? 438 : 473, 29, 29});
        gb_[static_cast<std::size_t>(i)]->setAutoRaise(true);
        gb_[static_cast<std::size_t>(i)]->setIconSize({kGlyphSize, kGlyphSize});
    }
    B_ChatSend = Place<SkinButton>(this, "B_ChatSend", {320, 424, 75, 25});
    E_Input = Place<QLineEdit>(this, "E_Input", {13, 686, 114, 21});
    Web_GiftMessage = Place<QTextBrowser>(this, "Web_GiftMessage", {72, 544, 81, 65});
    // Buttons of the skin without an action of their own, but for 设置 (see OnSettings).
    Place<SkinButton>(this, "B_OnPay", {16, 368, 75, 25});
    const char* idle[] = {"B_ChatBrow", "B_ChatXiaolaba", "B_ChatSet", "B_ChatNetMng"};
    for (int i = 0; i < 4; ++i)
        Place<SkinButton>(this, idle[i], {320, 464 + 40 * i, 75, 25});
}

void TfrmMainForm::Wire() {
    dispatcher_.On<RoomLoginReply>([this](const RoomLoginReply& r) { OnLoginReply(r); });
    dispatcher_.On<RoomUserList>([this](const RoomUserList& r) { OnUserList(r); });
    dispatcher_.On<MicState>([this](const MicState& r) { OnMicState(r); });
    dispatcher_.On<RoomChat>([this](const RoomChat& r) { OnChat(r); });
    dispatcher_.On<GiftNotice>([this](const GiftNotice& r) { OnGiftNotice(r); });

    connect(B_ChatSend, &SkinButton::clicked, this,
            [this] { Guarded(LogRoom(), "chat send", [this] { SendChatLine(); }); });
    connect(E_Input, &QLineEdit::returnPressed, this,
            [this] { Guarded(LogRoom(), "chat enter", [this] { SendChatLine(); }); });
    // The buttons flip at once on the click; the server's MicState later decides whether this
    // user's sender runs.
    connect(B_UpMic, &SkinButton::clicked, this, [this] {
        Guarded(LogRoom(), "mic up", [this] {
            link_.SendMicUp();
            B_UpMic->setEnabled(false);
            B_DownMic->setEnabled(true);
        });
    });
    connect(B_DownMic, &SkinButton::clicked, this, [this] {
        Guarded(LogRoom(), "mic down", [this] {
            link_.SendMicDown();
            B_DownMic->setEnabled(false);
            B_UpMic->setEnabled(true);
        });
    });
    // Connected only if the button exists; OnSettings may be empty, and then a click does nothing.
    if (auto* settings = findChild<SkinButton*>(QStringLiteral("B_ChatSet")))
        connect(settings, &SkinButton::clicked, this, [this] {
            Guarded(LogRoom(), "settings", [this] {
                if (OnSettings) OnSettings();
            });
        });
    for (int i = 0; i < kGiftButtons; ++i)
        connect(gb_[static_cast<std::size_t>(i)], &QToolButton::clicked, this,
                [this, i] { Guarded(LogRoom(), "gift button", [this, i] { GiftButtonClick(i); }); });
}

void TfrmMainForm::Connect(std::uint32_t address, std::uint16_t port, std::int32_t tableNumber,
                           std::uint32_t userId, std::string_view password) {
    link_.SetServer(address, port, userId, tableNumber, password);
    link_.Login();
    // The send just made counts as the first; the timer's first resend comes one kLoginResend
    // later.
    loginSends_ = 1;
    loginResend_.Start(FirstSend::AfterPeriod);
}

void TfrmMainForm::ResendLogin() {
    // With kLoginSends 8 and kLoginResend 2 s, Connect sends at 0 s and resends go at 2, 4 … 14 s.
    // The seventh resend raises the count to 8, stops the timer and still sends, so eight logins
    // in all.
    if (++loginSends_ >= room_timing::kLoginSends) loginResend_.Stop();
    link_.Login();
}

void TfrmMainForm::HandleRoomMessage(wire::ByteView bytes) {
    // Unknown codes and records of the wrong length are dropped here without a word.
    dispatcher_.Dispatch(bytes);
}

bool TfrmMainForm::IsOwn(std::int32_t id) const {
    return id >= 0 && id == ownRoomId_;
}

bool TfrmMainForm::IsLinkUser(std::int32_t id) const {
    // The negative check keeps -1 from matching a link user id of 4294967295 after the cast.
    return id >= 0 && static_cast<std::uint32_t>(id) == link_.UserId;
}

void TfrmMainForm::OnLoginReply(const RoomLoginReply& reply) {
    // Any reply stops the resending, a refusal too; a refused login leaves keep-alive off and
    // ConnId unchanged.
    loginResend_.Stop();
    if (reply.result != 0) return;
    keepAlive_.Start(FirstSend::AfterPeriod);
    ownRoomId_ = reply.roomUserId;
    ownCoins_ = reply.coins;
    gifts_ = reply.gifts;
    ShowGiftButtons();
    // ConnId is written before the windows start receiving, so a session key reading link_.ConnId
    // sees the new id from then on.
    link_.ConnId = reply.connId;
    UpdateWindow(*recvForms_[0], reply.speakers[0]);
    UpdateWindow(*recvForms_[1], reply.speakers[1]);
}

void TfrmMainForm::UpdateWindow(TfrmRecvForm& window, const SpeakerSlot& slot) {
    // An unchanged slot keeps its receiver running.
    if (window.UserId() == slot.userId) return;
    window.SetUser(slot.userId);
    window.SetNick(fromGbk(slot.nickName));
    // A changed slot stops the old receiver before the new one starts on the slot's media port at
    // the server address.
    window.StopReceive();
    window.StartReceive(link_.UserId, link_.ServerAddress, slot.mediaPort);
}

void TfrmMainForm::ShowGiftButtons() {
    // The count comes from the network: never more than the buttons there are.
    const std::size_t count = std::min<std::size_t>(gifts_.offered(), kGiftButtons);
    for (std::size_t i = 0; i < count; ++i) {
        const GiftEntry& gift = gifts_.entries[i];
        QToolButton* button = gb_[i];
        button->setText(QString());
        const QString hint = QStringLiteral("名称：%1\r\n").arg(fromGbk(gift.name)) +
                             QStringLiteral("价格：%1 金币").arg(gift.price);
        // Rich text made from the plain hint, so a gift name is never read as markup.
        button->setToolTip(Qt::convertFromPlainText(hint));
        // The tag a click later reads; a button never tagged ignores clicks.
        giftTags_[i] = gift.id;
        const QString glyph = setup_.appDir + QStringLiteral("Gift/%1.bmp").arg(gift.id);
        if (QFileInfo::exists(glyph)) {
            const QImage picture = LoadPicture(glyph);
            if (!picture.isNull())
                button->setIcon(QIcon(QPixmap::fromImage(picture.copy(0, 0, kGlyphSize, kGlyphSize))));
        }
    }
}

void TfrmMainForm::GiftButtonClick(int index) {
    const std::optional<std::int32_t> giftId = giftTags_.at(static_cast<std::size_t>(index));
    if (!giftId) return;
    // A recipient must be chosen first, then coins are checked against kGiftMinimumCoins; each
    // refusal shows a message and sends nothing.
    if (C_Give_T->currentIndex() < 0) {
        ShowMessage(QStringLiteral("请先选中一个赠送对象"));
        return;
    }
    if (ownCoins_ < kGiftMinimumCoins) {
        ShowMessage(QStringLiteral("金币不足，赠送失败"));
        return;
    }
    link_.SendGift(C_Give_T->currentData().toInt(), *giftId);
}

void TfrmMainForm::OnUserList(const RoomUserList& list) {
    if (list.result != 0) return;
    // valid() keeps the count the message claims within its six entries.
    for (std::size_t i = 0; i < list.valid(); ++i) {
        const std::int32_t id = list.userIds[i];
        // The own entry and names already in the box (exact, case-sensitive match) are skipped, so
        // repeated lists add only new names; nothing is removed here.
        if (IsOwn(id)) continue;
        const QString name = fromGbk(list.names[i]);
        if (C_Give_T->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) continue;
        AddRecipient(name, id);
    }
}

void TfrmMainForm::AddRecipient(const QString& name, std::int32_t userId) {
    // The list starts without a choice; Qt would otherwise choose the first item added.
    const bool unchosen = C_Give_T->currentIndex() < 0;
    C_Give_T->addItem(name, userId);
    if (unchosen) C_Give_T->setCurrentIndex(-1);
}

void TfrmMainForm::RemoveRecipient(std::int32_t userId) {
    // Walks backwards so removing an item does not shift the ones still to be checked; every item
    // with that id goes.
    for (int i = C_Give_T->count() - 1; i >= 0; --i)
        if (C_Give_T->itemData(i).toInt() == userId) C_Give_T->removeItem(i);
}

QString TfrmMainForm::NameOf(std::int32_t userId) const {
    const int index = C_Give_T->findData(userId);
    return index < 0 ? QString() : C_Give_T->itemText(index);
}

void TfrmMainForm::OnMicState(const MicState& state) {
    UpdateWindow(*recvForms_[0], state.speakers[0]);
    UpdateWindow(*recvForms_[1], state.speakers[1]);
    bool listed = false;
    for (const SpeakerSlot& slot : state.speakers) {
        if (!IsLinkUser(slot.userId)) continue;
        listed = true;
        // The sender is created once, on the first slot naming the link user, and handed to both
        // windows; later states reuse it.
        if (!sender_) {
            sender_ = setup_.Engine().CreateZelAvSender();
            // The QPointer makes a frame arriving after the panel is gone do nothing; otherwise
            // the preview goes to each window showing the link user.
            sender_->SetOnFrame([self = QPointer<TfrmMainForm>(this)](const AvFrame& frame) {
                if (!self) return;
                for (TfrmRecvForm* form : self->recvForms_)
                    if (form && self->IsLinkUser(form->UserId())) form->ShowPreview(frame);
            });
            for (TfrmRecvForm* form : recvForms_)
                form->SetSender(sender_);
        }
        sender_->Start(link_.UserId, link_.ServerAddress, slot.mediaPort);
    }
    // No slot for the link user stops the sender but keeps it for a later state.
    if (!listed && sender_) sender_->Stop();
}

void TfrmMainForm::OnChat(const RoomChat& chat) {
    if (chat.text.empty()) {
        // The room service refuses an empty line by echoing it back empty.
        if (IsOwn(chat.userId)) ShowEmptyLineNotice();
        return;
    }
    const QString text = fromGbk(chat.text);
    // Own lines need no name; other lines are named from the recipient box, empty if the id is not
    // there.
    chatView_->AppendHtml(IsOwn(chat.userId) ? room_lines::OwnChat(text)
                                             : room_lines::OtherChat(NameOf(chat.userId), text));
}

QString TfrmMainForm::GiftName(std::int32_t giftId) const {
    for (const GiftEntry& gift : gifts_.entries)
        if (gift.id == giftId) return fromGbk(gift.name);
    // An id not among the entries falls back to the first entry's name.
    return fromGbk(gifts_.entries[0].name);
}

void TfrmMainForm::OnGiftNotice(const GiftNotice& notice) {
    // Started before the line is built; Play refuses while a previous animation still runs.
    giftPlayer_->Play(notice.giftId);
    const QString gift = GiftName(notice.giftId);
    QString line;
    // The giver is checked first, so a gift to oneself reads as given.
    if (IsOwn(notice.giverUserId))
        line = room_lines::GiftGiven(NameOf(notice.receiverUserId), gift);
    else if (IsOwn(notice.receiverUserId))
        line = room_lines::GiftToMe(NameOf(notice.giverUserId), gift);
    else
        line = room_lines::GiftBetween(NameOf(notice.giverUserId), NameOf(notice.receiverUserId), gift);
    chatView_->AppendHtml(line);
    if (OnGift) OnGift(notice.giverUserId, notice.receiverUserId, notice.giverCoins, notice.receiverCoins);
}

void TfrmMainForm::SendChatLine() {
    // Sent as typed, empty or not: the room service answers an empty line with its refusal.
    link_.SendChat(toGbk(E_Input->text()));
    E_Input->clear();
}

void TfrmMainForm::ShowEmptyLineNotice() {
    // One notice at a time: a repeated refusal while one shows does nothing.
    if (noticeShown_) return;
    noticeShown_ = true;
    QWidget* table = parentWidget() ? parentWidget() : this;
    std::unique_ptr<QWidget> notice = setup_.makeNotice ? setup_.makeNotice(table) : nullptr;
    if (notice) {
        notice->setParent(table);
        // Placed 330 from the right and 70 from the bottom of the table window, or of the panel
        // when it has no parent.
        notice->move(table->width() - 330, table->height() - 70);
        notice->show();
        notice->raise();
        notice_ = notice.release();
    }
    // The timer runs even without a notice, so noticeShown_ clears after the period either way.
    Timer1->SetEnabled(true);
}

void TfrmMainForm::HideEmptyLineNotice() {
    if (notice_) notice_->hide();
    delete notice_.data();
    noticeShown_ = false;
    Timer1->SetEnabled(false);
    noticeTicks_ = 0;
}

void TfrmMainForm::ShowMessage(const QString& text) {
    if (setup_.showMessage)
        setup_.showMessage(text);
    else
        QMessageBox::information(this, QString(), text);
}

} // namespace zjh

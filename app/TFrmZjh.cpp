#include "app/TFrmZjh.h"

#include "app/AppTimings.h"
#include "app/BandedBackground.h"
#include "app/TFrmLoginForm.h"
#include "app/THandNames.h"
#include "app/TPlayerActions.h"
#include "app/TRoundFlow.h"
#include "app/TRoundLog.h"
#include "app/TTableChat.h"
#include "app/TTableKeys.h"
#include "app/TTurnAlert.h"
#include "app/TableBoxes.h"
#include "app/TableComeback.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Picture.h"
#include "platform/gui/SkinButton.h"
#include "room/TEwebView.h"
#include "room/TfrmMainForm.h"
#include "skin/TsSkin.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Manager.h"
#include "table/SeatGeometry.h"
#include "table/SettingsDialog.h"
#include "table/TCFG.h"
#include "table/TCardDeal.h"
#include "table/TCardMng.h"
#include "table/TChipFlight.h"
#include "table/TChipsMng.h"
#include "table/TFT_BIPAI.h"
#include "table/TF_qipai.h"
#include "table/TForm1.h"
#include "table/TFt_nomoney.h"
#include "table/THeadImgMng.h"
#include "table/TMoveMng.h"
#include "table/TZjhCommon.h"
#include "table/TZjhEndScreen.h"
#include "table/TZjhUser.h"
#include "table/TZjhWave.h"
#include "table/TableOptions.h"
#include "util/Gbk.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTextBrowser>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <thread>
#include <utility>

namespace zjh {
namespace {

// Runs a Qt entry point of the window inside the guard.
template <class Fn> auto guard(const char* where, Fn fn) {
    return [where, fn = std::move(fn)] { Guarded(LogApp(), where, fn); };
}

// Returns the heap's free pages to the system (glibc keeps them otherwise).
void releaseFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

TFrmZjh::TFrmZjh(const QString& appDir, QWidget* parent, const std::optional<LaunchArgument>& launch)
    : QWidget(parent, Qt::FramelessWindowHint), appDir_(appDir), skinDir_(appDir + "zjh/skin/") {
    if (launch) {
        SendLaunchLogin(*launch);
        loginSentEarly_ = true;
    }
    InstallFontSubstitutions();
    // The table alone decides when the program ends: a message box closing while the table is
    // still hidden (after a refused login) must not end it as the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    AskSitAgain = [this](const QString& text) { return zjh::AskSitAgain(this, text); };
    TellNoLoginAnswer = [this] {
        zjh::TellNoLoginAnswer(this, static_cast<int>(app_timing::kLoginReplyWait.count() / 1000));
    };
    setWindowTitle(QStringLiteral("诈金花"));
    setMinimumSize(kMinClientWidth, kMinClientHeight);

    CreateControls();
    skin_ = new TsSkin(this);
    skin_->LoadSkin(img_back_, skinDir_, "form_main.ini");
    // The skin's background sets the window's size; without one the default size stays.
    const QImage& back = skin_->BackBitmap();
    if (back.width() >= kMinClientWidth && back.height() >= kMinClientHeight)
        resize(back.size());
    else
        resize(kClientWidth, kClientHeight);
    // The stretched background covers every pixel: nothing needs filling under it first. Without
    // one the window keeps its plain colour.
    if (!back.isNull()) setAttribute(Qt::WA_OpaquePaintEvent);
    // The advice popups are child windows over the table, hidden until the round needs them.
    view_.foldOnlyPopup = new TF_qipai(this);
    view_.compareOrFoldPopup = new TFT_BIPAI(this);
    view_.lowCoinsPopup = new TFt_nomoney(this);
    view_.foldOnlyPopup->move(TF_qipai::kPlace);
    view_.compareOrFoldPopup->move(TFT_BIPAI::kPlace);
    view_.lowCoinsPopup->move(TFt_nomoney::kPlace);
    for (QWidget* popup : {view_.foldOnlyPopup, view_.compareOrFoldPopup, view_.lowCoinsPopup})
        popup->hide();
    setWindowIcon(QIcon(appDir_ + "zjh/newddz.ico"));

    manager_ = new TD2_Manager(this);
    manager_->setObjectName("Manager");
    manager_->setGeometry(0, 26, 810, 712);
    manager_->lower();
    img_back_->lower();
    manager_->SetColor(back.isNull() ? QColor(24, 80, 48)
                                     : back.pixelColor(back.width() / 2, back.height() / 2));

    // Without the card sheet there is no table to show: the window keeps its skin only, and
    // neither logs in nor sends anything.
    if (!QFileInfo::exists(skinDir_ + "poker.bmp")) {
        FormResize();
        return;
    }
    CreateTableObjects();
    CreateSprites();
    CreateSeats();
    CreateSitOutNotice();

    RoomSetup room;
    room.appDir = appDir_;
    room.makeNotice = [](QWidget* parent) -> std::unique_ptr<QWidget> {
        return std::make_unique<TForm1>(parent);
    };
    room_ = new TfrmMainForm(this, std::move(room));
    room_->move(815, 26);
    room_->show();

    chatView_ = std::make_unique<TEwebView>(nullptr, appDir_);
    chatView_->SetBrowser(Web_GiftMessage);
    chatView_->ClearWhenLong = true;
    chatView_->ScrollToEnd = true;
    chatView_->SetStyleSheet(appDir_ + "config/chatForm.css");

    BuildView();
    round_ = std::make_unique<TRoundFlow>(view_);
    actions_ = std::make_unique<TPlayerActions>(view_, *round_);
    tableChat_ = std::make_unique<TTableChat>(view_, appDir_);
    view_.round = round_.get();
    view_.actions = actions_.get();
    view_.chat = tableChat_.get();
    options_ = std::make_unique<TableOptions>(appDir_ + "config/Global.ini");
    handNames_ = std::make_unique<THandNames>(view_);
    roundLog_ = std::make_unique<TRoundLog>(view_, *options_, *handNames_);
    turnAlert_ = std::make_unique<TTurnAlert>(view_, *options_);
    keys_ = new TTableKeys(view_);
    view_.options = options_.get();
    view_.handNames = handNames_.get();
    view_.roundLog = roundLog_.get();
    view_.turnAlert = turnAlert_.get();
    view_.keys = keys_;
    comeback_ = std::make_unique<TableComeback>(
        view_, [this] { return link_.Arrivals(); }, [this] { ProbeLogin(); });
    complete_ = true;
    Wire();

    loginWait_.setSingleShot(true);
    loginWait_.setInterval(app_timing::kLoginReplyWait);
    connect(&loginWait_, &QTimer::timeout, this, guard("login wait", [this] {
        std::fprintf(stderr, "zjh-client: no answer from the game server to the login within %d s\n",
                     static_cast<int>(app_timing::kLoginReplyWait.count() / 1000));
        loginResend_.stop();
        if (TellNoLoginAnswer) TellNoLoginAnswer();
        QApplication::exit(1);
    }));
    // The same login again: the server answers a repeat of one it is still checking with nothing,
    // and a repeat of one it accepted with the same answer.
    loginResend_.setInterval(app_timing::kLoginResend);
    connect(&loginResend_, &QTimer::timeout, this, guard("login resend", [this] {
        if (loginInFlight_) link_.SendLogin(link_.UserId, askedPosition_, link_.Password);
    }));

    FormResize();
}

TFrmZjh::~TFrmZjh() {
    loginWait_.stop();
    loginResend_.stop();
    heartbeat_.Stop();
    poll_.reset();
    // Logging out is only owed to a server that was told we are here. The game goes first, then
    // the room panel with its own logout.
    if (loginSent_) link_.SendLogout();
    delete room_;
    room_ = nullptr;
}

void TFrmZjh::CreateTableObjects() {
    common_ = std::make_unique<TZjhCommon>((appDir_ + "config").toStdString());
    moveMng_ = std::make_unique<TMoveMng>(*common_);
    moveMng_->GatherMode = true;
    cards_ = std::make_unique<TCardMng>(skinDir_ + "poker.bmp");
    chips_ = std::make_unique<TChipsMng>(skinDir_ + "jel_jetton.bmp");
    cfg_ = std::make_unique<TCFG>((appDir_ + "config").toStdString());
}

void TFrmZjh::BuildView() {
    TableView& v = view_;
    v.window = this;
    v.manager = manager_;
    v.link = &link_;
    v.dispatcher = &dispatch_;
    v.common = common_.get();
    v.config = cfg_.get();
    v.wave = [this]() -> TZjhWave& { return Wave(); };
    v.relayout = [this] { FormResize(); };
    for (std::size_t i = 0; i < seats_.size(); ++i)
        v.seats[i] = seats_[i].get();
    v.chipFlight = chipFlight_.get();
    v.cardDeal = cardDeal_.get();
    v.endScreen = endScreen_.get();
    v.roomPanel = room_;
    v.chatView = chatView_.get();
    v.chatInput = E_Input;
    v.giftCountBox = E_Count;
    v.recipientBox = C_Give_T;
    v.chatBrowser = Web_GiftMessage;
    for (SkinButton* button : chatButtons_)
        if (button->objectName() == QLatin1String("B_ChatSend")) v.chatSendButton = button;
}

void TFrmZjh::Wire() {
    TRoundFlow* round = round_.get();
    TPlayerActions* actions = actions_.get();
    TTableChat* chat = tableChat_.get();
    const TableView& v = view_;

    dispatch_.On<LoginReply>([this](const LoginReply& r) { OnLoginReply(r); });
    dispatch_.On<PlayerLeft>([round](const PlayerLeft& r) { round->OnPlayerLeft(r); });
    dispatch_.On<TableSnapshot>([round](const TableSnapshot& r) { round->OnTableSnapshot(r); });
    dispatch_.On<PlayerReady>([round](const PlayerReady& r) { round->OnPlayerReady(r); });
    // The round log reads the units a record changes before the round applies it; the names are
    // set before the round's end clears the seats' reveal flags, and the log tells them after.
    THandNames* names = handNames_.get();
    TRoundLog* log = roundLog_.get();
    dispatch_.On<RoundStart>([round, names, log](const RoundStart& r) {
        names->OnRoundStart(r);
        log->OnRoundStart(r);
        round->OnRoundStart(r);
    });
    dispatch_.On<BetMade>([round, log](const BetMade& r) {
        log->OnBetMade(r);
        round->OnBetMade(r);
    });
    dispatch_.On<CardsSeen>([round, names, log](const CardsSeen& r) {
        log->OnCardsSeen(r);
        round->OnCardsSeen(r);
        names->OnCardsSeen(r);
    });
    dispatch_.On<CompareResult>([round, log](const CompareResult& r) {
        log->OnCompareResult(r);
        round->OnCompareResult(r);
    });
    dispatch_.On<PlayerFolded>([round, log](const PlayerFolded& r) {
        log->OnPlayerFolded(r);
        round->OnPlayerFolded(r);
    });
    dispatch_.On<RoundEnd>([round, names, log](const RoundEnd& r) {
        names->OnRoundEnd(r);
        log->OnRoundEnd(r);
        round->OnRoundEnd(r);
    });
    dispatch_.On<TableChat>([chat](const TableChat& r) { chat->OnTableChat(r); });
    dispatch_.On<GiftGiven>([chat](const GiftGiven& r) { chat->OnGiftGiven(r); });
    // The server's receipt for a gift request: the gift itself shows when GiftGiven comes.
    dispatch_.On<GiftAck>([](const GiftAck&) {});

    cardDeal_->SetOnDealFinished([round] { round->DealFinished(); });
    round->OnOwnTurn = [actions, alert = turnAlert_.get()] {
        actions->WatchTurn();
        alert->OwnTurnBegan();
    };
    round->OnNewPlayer = [chat](const QString& name, std::uint32_t userId) {
        chat->AddRecipient(name, userId);
    };
    round->OnTooFewCoins = [this] {
        QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("金币不足，请充值！"));
        CloseTable(false);
    };
    round->OnSeatLost = [this](LeaveReason why) { SeatLost(why); };
    // An action's answer goes to the whole table: a heartbeat right after it finds a line that
    // dropped in the player's own turn, when the table is quiet.
    link_.OnRequestSent = [this] {
        comeback_->ActionSent();
        if (loggedIn_ && !loginInFlight_) Beat();
    };
    // Both 设置 buttons, the room panel's and the table's, open the player's settings.
    room_->OnSettings = [this] { OpenSettings(); };
    for (SkinButton* button : chatButtons_)
        if (button->objectName() == QLatin1String("B_ChatSet"))
            connect(button, &QAbstractButton::clicked, this, guard("settings", [this] { OpenSettings(); }));
    room_->OnGift = [this](std::int32_t giver, std::int32_t receiver, std::int32_t giverCoins,
                           std::int32_t receiverCoins) {
        OnCoinsChanged(giver, receiver, giverCoins, receiverCoins);
    };

    // Dragging the table's centre moves the window, as its caption would.
    centerImage_->SetOnMouseDown([this](TD2_Image*, TMouseButton, TShiftState, int x, int y) {
        dragging_ = true;
        dragStart_ = {x, y};
    });
    centerImage_->SetOnMouseMove([this](TD2_Image*, TMouseButton, TShiftState, int x, int y) {
        if (dragging_) move(pos() + QPoint(x, y) - dragStart_);
    });
    centerImage_->SetOnMouseUp(
        [this](TD2_Image*, TMouseButton, TShiftState, int, int) { dragging_ = false; });

    v.readyButton->OnClick = [actions](TD2_Base*) { actions->Ready(); };
    v.followButton->OnClick = [actions](TD2_Base*) { actions->Follow(); };
    v.lookButton->OnClick = [actions](TD2_Base*) { actions->Look(); };
    v.foldButton->OnClick = [actions](TD2_Base*) { actions->Fold(); };
    for (TD2_Button* compare : v.compareButtons) {
        // The button's seat is the digit its name ends with.
        compare->OnClick = [actions](TD2_Base* sender) {
            const QString name = sender->Name();
            if (!name.isEmpty() && name.back().isDigit()) actions->Compare(name.back().digitValue());
        };
    }
    v.chipDownButton->OnClick = [actions](TD2_Base*) { actions->ChipDown(); };
    v.chipUpButton->OnClick = [actions](TD2_Base*) { actions->ChipUp(); };
    v.chipMinButton->OnClick = [actions](TD2_Base*) { actions->ChipMinimum(); };
    v.chipMaxButton->OnClick = [actions](TD2_Base*) { actions->ChipMaximum(); };

    connect(E_Input, &QLineEdit::returnPressed, this, guard("chat enter", [chat] { chat->SendChat(); }));
    if (v.chatSendButton)
        connect(v.chatSendButton, &QAbstractButton::clicked, this,
                guard("chat send", [chat] { chat->SendChat(); }));
    for (int k = 0; k < kSeatCount; ++k)
        v.Seat(k).SetOnHeadMouseUp([chat, k](TD2_Image*, TMouseButton button, TShiftState, int x, int y) {
            chat->HeadMouseUp(k, button, x, y);
        });
}

void TFrmZjh::OpenSettings() {
    if (!settings_) {
        settings_ = new SettingsDialog(Wave(), *options_, this);
        settings_->setAttribute(Qt::WA_DeleteOnClose);
    }
    settings_->show();
    settings_->raise();
    settings_->activateWindow();
}

TZjhWave& TFrmZjh::Wave() const {
    if (!wave_) wave_ = std::make_unique<TZjhWave>(*common_, appDir_ + "zjh/res/");
    return *wave_;
}

void TFrmZjh::OnCoinsChanged(std::int32_t giverId, std::int32_t receiverId, std::int32_t giverCoins,
                             std::int32_t receiverCoins) {
    const auto mine = static_cast<std::int32_t>(view_.myUserId);
    for (const auto& seat : seats_) {
        if (!seat || static_cast<std::int32_t>(seat->UserId()) != mine) continue;
        // Only the label follows; the seat's stored coins stay until the game server says more.
        if (giverId == mine) seat->CoinsLabel()->SetCaption(QString::number(giverCoins));
        if (receiverId == mine) seat->CoinsLabel()->SetCaption(QString::number(receiverCoins));
        return;
    }
}

void TFrmZjh::CreateControls() {
    img_back_ = new BandedBackground(this);
    img_back_->setObjectName("img_back");
    // Pressing the skin's background moves the window, as its caption would.
    img_back_->OnPress = guard("drag", [this] {
        if (skin_) skin_->BeginDrag();
    });
    B_Min = new SkinButton(this);
    B_Min->setObjectName("B_Min");
    B_Close = new SkinButton(this);
    B_Close->setObjectName("B_Close");
    connect(B_Min, &QAbstractButton::clicked, this, guard("minimise", [this] { skin_->Minimize(); }));
    connect(B_Close, &QAbstractButton::clicked, this, guard("close", [this] { close(); }));

    Web_GiftMessage = new QTextBrowser(this);
    Web_GiftMessage->setObjectName("Web_GiftMessage");
    E_Count = new QComboBox(this);
    E_Count->setObjectName("E_Count");
    C_Give_T = new QComboBox(this);
    C_Give_T->setObjectName("C_Give_T");
    E_Input = new QLineEdit(this);
    E_Input->setObjectName("E_Input");
    for (const char* name : {"B_ChatXiaolaba", "B_ChatBrow", "B_ChatSend", "B_DownMic", "B_UpMic",
                             "B_ChatNetMng", "B_ChatSet", "B_OnPay"}) {
        auto* button = new SkinButton(this);
        button->setObjectName(name);
        chatButtons_.push_back(button);
    }
}

bool TFrmZjh::LogIn(const std::optional<LaunchArgument>& launch) {
    if (!complete_) return false;
    if (launch) {
        if (!std::exchange(loginSentEarly_, false)) SendLaunchLogin(*launch);
    } else {
        // After a refusal the dialog comes back with what was tried, the password left to retype.
        LoginChoice last;
        last.serverAddress = link_.ServerAddress;
        last.serverPort = static_cast<std::uint16_t>(link_.ServerPort);
        last.userId = link_.UserId;
        last.position = askedPosition_;
        const auto choice = AskLogin(appDir_ + "config/Login.ini", nullptr, loginSent_ ? &last : nullptr);
        if (!choice) return false;
        link_.ServerAddress = choice->serverAddress;
        link_.ServerPort = choice->serverPort;
        link_.Password = Utf8ToGbk(choice->password);
        link_.TableNumber = choice->position / 6;
        view_.myPosition = choice->position;
        askedPosition_ = choice->position;
        view_.myUserId = choice->userId;
        link_.UserId = choice->userId;
        link_.SendLogin(choice->userId, choice->position, link_.Password);
    }
    loginSent_ = true;
    if (!poll_)
        poll_ = std::make_unique<QueuePoll>(
            link_.Queue(),
            [this](wire::ByteView r) {
                // Until a login is accepted, and again after the seat is lost, the table is no
                // one's: what the server sent for the old seat is dropped.
                if (!loggedIn_ && gameCode(r) != static_cast<std::int32_t>(GameCode::LoginReply)) return;
                if (!comeback_->Admits(r)) return;
                dispatch_.Dispatch(r);
            },
            LogApp());
    AwaitLoginReply();
    return true;
}

void TFrmZjh::AwaitLoginReply() {
    loginResult_.reset();
    loginInFlight_ = true;
    loginWait_.start();
    loginResend_.start();
    heartbeat_.Start(FirstSend::Now);
}

void TFrmZjh::Beat() {
    link_.SendHeartbeat();
    if (comeback_ && loggedIn_ && !loginInFlight_) comeback_->HeartbeatSent();
}

void TFrmZjh::ProbeLogin() {
    // The heartbeat goes first: a server that ended the seat meanwhile answers it with "no
    // session" before it seats the login afresh.
    link_.SendHeartbeat();
    link_.SendLogin(link_.UserId, view_.myPosition, link_.Password);
    loginResult_.reset();
    loginInFlight_ = true;
}

void TFrmZjh::ConnectRoom(bool again) {
    if (std::exchange(roomConnected_, true) && !again) return;
    // The room service listens 5000 ports above the game server, on the same address.
    room_->Connect(link_.ServerAddress, static_cast<std::uint16_t>(link_.ServerPort + 5000),
                   link_.TableNumber, link_.UserId, link_.Password);
}

void TFrmZjh::SeatLost(LeaveReason why) {
    comeback_->Stop();
    if (!loggedIn_) return;
    loggedIn_ = false;
    heartbeat_.Stop();
    round_->ResetTable();
    if (AskSitAgain && AskSitAgain(SeatLostText(why)))
        SitAgain();
    else
        QApplication::exit(0);
}

void TFrmZjh::SitAgain() {
    link_.TableKey = 0;
    view_.myPosition = askedPosition_;
    link_.TableNumber = askedPosition_ / 6;
    link_.SendLogin(link_.UserId, askedPosition_, link_.Password);
    AwaitLoginReply();
}

void TFrmZjh::SendLaunchLogin(const LaunchArgument& launch) {
    link_.ServerAddress = launch.serverAddress;
    link_.ServerPort = launch.serverPort;
    view_.myPosition = launch.position;
    askedPosition_ = launch.position;
    view_.myUserId = launch.userId;
    link_.UserId = launch.userId;
    link_.Password = Utf8ToGbk(launch.password);
    link_.TableNumber = launch.TableNumber();
    link_.SendLogin(link_.UserId, view_.myPosition, link_.Password);
    loginSent_ = true;
}

void TFrmZjh::OnLoginReply(const LoginReply& r) {
    // Only the answer to a login this client sent counts: once seated, a second reply (repeated,
    // late or forged) would replace the table key or close the table. The one exception carries
    // the table key: a second answer to the logins of a comeback, which rebuilds the table again.
    const bool repeated = !loginInFlight_ && loggedIn_ && comeback_->Repeats(r, link_.TableKey);
    if (!loginInFlight_ && !repeated) {
        qCDebug(LogApp) << "dropped a login reply while no login was waiting for one";
        return;
    }
    if (r.result > 2) return;
    const TableComeback::Answer answer = repeated ? TableComeback::Answer::Rebuild : comeback_->Answered(r);
    const bool comeback = answer != TableComeback::Answer::Fresh;
    loginInFlight_ = false;
    loginWait_.stop();
    loginResend_.stop();
    loginResult_ = r.result;
    if (r.result == 0) {
        // Back after a dropped line: the records that follow show the table and its round anew.
        if (comeback) round_->ResetTable();
        loggedIn_ = true;
        link_.TableKey = r.tableKey;
        view_.myRecord = r.player;
        common_->ApplyLogin(r);
        view_.myUserId = r.player.userId;
        view_.myPosition = r.player.position;
        setWindowTitle(QStringLiteral("zjh-%1").arg(r.player.userId));
        round_->ShowBets();
        tableChat_->FillGiftButtons(r.gifts);
        tableChat_->FillGiftCounts();
        ConnectRoom(comeback);
        show();
        move(x(), 0);
        // Nothing on screen needs the sounds: their loading thread starts once the window is up
        // rather than competing with its creation. Creation leaves the pictures it read and let
        // go scattered through the heap: give those pages back once.
        QTimer::singleShot(0, this, [this] {
            Wave();
            releaseFreeMemory();
        });
        // The server had ended the seat while the line was down: the login found a new one.
        if (answer == TableComeback::Answer::SeatGone) SeatLost(LeaveReason::Silent);
        return;
    }
    if (r.result == 1) {
        QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("帐号或者密码错误！"));
        hide();
        if (!LogIn(std::nullopt)) QApplication::exit(0);
        return;
    }
    QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("金币不足！请充值!"));
    hide();
    QApplication::exit(0);
}

void TFrmZjh::CloseTable(bool ask) {
    const bool playing = complete_ && seats_[kLocalSeat]->PlayState() == TZjhUser::PlayPlaying;
    if (playing) {
        if (ask && !AskYesNo(this, QStringLiteral("退出"),
                             QStringLiteral("游戏正在进行中，强退会被加倍扣分，您还要强退吗？")))
            return;
        link_.SendLeave(view_.myPosition);
        std::this_thread::sleep_for(app_timing::kLeaveToFold);
        link_.SendFold(view_.myPosition);
    }
    QApplication::exit(0);
}

void TFrmZjh::closeEvent(QCloseEvent* event) {
    event->ignore();
    Guarded(LogApp(), "close", [this] { CloseTable(true); });
}

} // namespace zjh

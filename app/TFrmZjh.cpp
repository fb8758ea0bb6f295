#include "app/TFrmZjh.h"

#include "app/AppTimings.h"
#include "app/TFrmLoginForm.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Picture.h"
#include "platform/gui/SkinButton.h"
#include "skin/TsSkin.h"
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Manager.h"
#include "util/Gbk.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QResizeEvent>
#include <cstdio>
#include <thread>

namespace zjh {
namespace {

// Runs a Qt entry point of the window inside the guard.
template <class Fn> auto guard(const char* where, Fn fn) {
    return [where, fn = std::move(fn)] { Guarded(LogApp(), where, fn); };
}

} // namespace

TFrmZjh::TFrmZjh(const QString& appDir, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), appDir_(appDir), skinDir_(appDir + "zjh/skin/") {
    InstallFontSubstitutions();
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
    setWindowIcon(QIcon(appDir_ + "zjh/newddz.ico"));

    manager_ = new TD2_Manager(this);
    manager_->setObjectName("Manager");
    manager_->setGeometry(0, 26, 810, 712);
    manager_->lower();
    img_back_->lower();
    manager_->SetColor(back.isNull() ? QColor(24, 80, 48)
                                     : back.pixelColor(back.width() / 2, back.height() / 2));

    CreateSprites();

    dispatch_.On<LoginReply>([this](const LoginReply& r) { OnLoginReply(r); });
    loginWait_.setSingleShot(true);
    loginWait_.setInterval(timings::kLoginReplyWait);
    connect(&loginWait_, &QTimer::timeout, this, guard("login wait", [this] {
        std::fprintf(stderr, "zjh-client: no answer from the game server to the login within %d s\n",
                     static_cast<int>(timings::kLoginReplyWait.count() / 1000));
        QApplication::exit(1);
    }));

    FormResize();
}

TFrmZjh::~TFrmZjh() {
    loginWait_.stop();
    heartbeat_.Stop();
    poll_.reset();
    // Logging out is only owed to a server that was told we are here.
    if (loginSent_) link_.SendLogout();
}

void TFrmZjh::CreateControls() {
    img_back_ = new QLabel(this);
    img_back_->setObjectName("img_back");
    B_Min = new SkinButton(this);
    B_Min->setObjectName("B_Min");
    B_Close = new SkinButton(this);
    B_Close->setObjectName("B_Close");
    connect(B_Min, &QAbstractButton::clicked, this, guard("minimise", [this] { skin_->Minimize(); }));
    connect(B_Close, &QAbstractButton::clicked, this, guard("close", [this] { close(); }));

    Web_GiftMessage = new QWidget(this);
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

void TFrmZjh::CreateSprites() {
    TD2_Layers& layers = manager_->Layers();
    // One tile picture shared by all 501 tiles.
    QImage tile(kTileSize, kTileSize, QImage::Format_RGB32);
    tile.fill(manager_->Color());
    if (const QImage loaded = LoadPicture(skinDir_ + "back_pic.bmp"); !loaded.isNull())
        tile = loaded.copy(0, 0, kTileSize, kTileSize);
    for (TD2_Image*& t : backTiles_) {
        t = layers.Add<TD2_Image>();
        t->SetBitmap(tile);
        t->SetVisible(false);
    }

    centerImage_ = layers.Add<TD2_Image>();
    centerImage_->LoadFromFile(skinDir_ + "center_pic.bmp");
    centerImage_->PlaceAt({0, 0, 814, 712});
    centerImage_->SetOnMouseDown([this](TD2_Image*, TMouseButton, TShiftState, int x, int y) {
        dragging_ = true;
        dragStart_ = {x, y};
    });
    centerImage_->SetOnMouseMove([this](TD2_Image*, TMouseButton, TShiftState, int x, int y) {
        if (dragging_) move(pos() + QPoint(x, y) - dragStart_);
    });
    centerImage_->SetOnMouseUp(
        [this](TD2_Image*, TMouseButton, TShiftState, int, int) { dragging_ = false; });

    const char* column[] = {"Right_Top_Line.bmp",        "Right_Video_Back.bmp",
                            "Right_Video_Back.bmp",      "Right_Video_Control_Back.bmp",
                            "Right_SendChat_Center.bmp", "Right_Bottom_Line.bmp"};
    for (std::size_t i = 0; i < rightColumn_.size(); ++i) {
        rightColumn_[i] = layers.Add<TD2_Image>();
        rightColumn_[i]->LoadFromFile(skinDir_ + column[i]);
    }

    const auto button = [&](const char* name, const QString& file, int frames, bool visible) {
        auto* b = layers.Add<TD2_Button>();
        b->SetName(name);
        b->LoadFromFile(file, frames);
        b->SetVisible(visible);
        return b;
    };
    followButton_ = button("_b_Gen", skinDir_ + "genzhu.bmp", 3, false);
    lookButton_ = button("_b_kanpai", skinDir_ + "kanpai.bmp", 3, false);
    foldButton_ = button("_b_qipai", skinDir_ + "qipai.bmp", 3, false);
    helpButton_ = button("b_help", skinDir_ + "b_help.bmp", 3, true);
    for (const auto& [name, file] : {std::pair{"Top1", "top1.bmp"}, std::pair{"top2", "top2.bmp"}}) {
        auto* top = layers.Add<TD2_Image>();
        top->SetName(name);
        top->LoadFromFile(skinDir_ + file);
    }

    const auto label = [&](const char* name, int size, const QColor& color, const QString& text) {
        auto* l = layers.Add<TD2_Lable>();
        l->SetName(name);
        l->SetFontSize(size);
        l->SetFontColor(color);
        l->SetCaption(text);
        return l;
    };
    const char* units[] = {"_mingzhu", "_Anzhu", "_OnezhuMax", "_PersonalMax"};
    for (std::size_t i = 0; i < unitLabels_.size(); ++i) {
        unitLabels_[i] = label(units[i], 10, Qt::yellow, "0");
        unitLabels_[i]->SetAlignment(2);
    }
    betLabels_[0] = label("LblChipping", 10, Qt::red, "0");
    betLabels_[0]->PlaceAt({340, 540, 400, 556});
    betLabels_[1] = label("LblSumChip", 42, Qt::yellow, "");
    betLabels_[1]->SetAlignment(2);
    betLabels_[1]->PlaceAt({340, 290, 480, 340});
    betLabels_[2] = label("LblMyChiped", 10, Qt::yellow, QStringLiteral("您已投注：0"));
    betLabels_[2]->PlaceAt({214, 540, 330, 556});

    for (std::size_t i = 0; i < compareButtons_.size(); ++i) {
        const QString name = QStringLiteral("bipai%1").arg(i);
        compareButtons_[i] = button(name.toUtf8().constData(), skinDir_ + "bipai.bmp", 3, false);
    }
    const char* chips[][2] = {{"chipdec", "ChipDec.bmp"},
                              {"chipinc", "ChipInc.bmp"},
                              {"chipmin", "ChipMin.bmp"},
                              {"chipmax", "ChipMax.bmp"}};
    for (std::size_t i = 0; i < chipButtons_.size(); ++i)
        chipButtons_[i] = button(chips[i][0], skinDir_ + chips[i][1], 4, true);
    readyButton_ = button("b_ready", skinDir_ + "start.bmp", 3, false);

    for (std::size_t i = 0; i < resultLines_.size(); ++i) {
        resultLines_[i] = label("", 10, Qt::red, "");
        resultLines_[i]->PlaceAt({5, 540.0f + 15.0f * static_cast<float>(i), 400, 555.0f + 15.0f * i});
        resultLines_[i]->SetVisible(false);
    }
    layoutReady_ = true;
}

void TFrmZjh::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Guarded(LogApp(), "resize", [this] { FormResize(); });
}

void TFrmZjh::FormResize() {
    if (layoutReady_) {
        box_ = PanelBoxFor(width(), height());
        int top = box_.top;
        for (std::size_t i = 0; i < 4; ++i) {
            TD2_Image* image = rightColumn_[i];
            image->PlaceAt({static_cast<float>(box_.left), static_cast<float>(top), 0, 0});
            top += image->Height();
        }
        rightColumn_[4]->PlaceAt({static_cast<float>(box_.left), static_cast<float>(box_.bottom - 25),
                                  static_cast<float>(box_.width), static_cast<float>(box_.bottom - 6)});
        rightColumn_[5]->PlaceAt({static_cast<float>(box_.left), static_cast<float>(box_.bottom - 5), 0, 0});
        E_Input->resize(100, 19);
        TileLayout();
        // The layer manager covers the table area, so the column's windows never lie under it.
        manager_->setGeometry(0, 26, std::max(box_.left, 1), std::max(height() - 26, 1));
    }
    try {
        skin_->ApplySkin();
        skin_->LayoutSprites(manager_->Layers());
    } catch (const std::exception& e) {
        // A layout formula that cannot be evaluated leaves the rest where it was.
        ReportCaught(LogApp(), "skin layout", e.what());
    }
}

void TFrmZjh::TileLayout() {
    area_ = TableAreaFor(box_);
    const TileGrid grid = TileGridFor(area_);
    const int cells = std::min(grid.cols * grid.rows, kTileCount);
    if (grid.cols == tiles_.cols && grid.rows == tiles_.rows) {
        for (int i = cells; i < kTileCount; ++i)
            backTiles_[static_cast<std::size_t>(i)]->SetVisible(false);
        return;
    }
    tiles_ = grid;
    for (int i = 0; i < cells; ++i) {
        TD2_Image* t = backTiles_[static_cast<std::size_t>(i)];
        const QPoint at = TilePosition(i, grid.cols);
        t->PlaceAt({static_cast<float>(at.x()), static_cast<float>(at.y()), 0, 0});
        if (!t->Visible()) t->SetVisible(true);
    }
    // Tiles beyond the new grid go at the next layout with the same grid, as they always have; hide
    // them now too, so a shrinking window shows no stale tiles meanwhile.
    for (int i = cells; i < kTileCount; ++i)
        backTiles_[static_cast<std::size_t>(i)]->SetVisible(false);
}

bool TFrmZjh::LogIn(const std::optional<LaunchArgument>& launch) {
    if (launch) {
        link_.ServerAddress = launch->serverAddress;
        link_.ServerPort = launch->serverPort;
        myPosition_ = launch->position;
        myUserId_ = launch->userId;
        link_.UserId = launch->userId;
        link_.Password = Utf8ToGbk(launch->password);
        link_.TableNumber = launch->TableNumber();
        link_.SendLogin(link_.UserId, myPosition_, link_.Password);
    } else {
        const auto choice = AskLogin(appDir_ + "config/Login.ini", nullptr);
        if (!choice) return false;
        link_.ServerAddress = choice->serverAddress;
        link_.ServerPort = choice->serverPort;
        link_.Password = Utf8ToGbk(choice->password);
        link_.TableNumber = choice->position / 6;
        link_.SendLogin(choice->userId, choice->position, link_.Password);
        link_.UserId = choice->userId;
    }
    loginSent_ = true;
    loginResult_.reset();
    loginWait_.start();
    if (!poll_)
        poll_ = std::make_unique<QueuePoll>(
            link_.Queue(), [this](wire::ByteView r) { dispatch_.Dispatch(r); }, LogApp());
    heartbeat_.Start(FirstSend::Now);
    return true;
}

void TFrmZjh::OnLoginReply(const LoginReply& r) {
    if (r.result > 2) return;
    loginWait_.stop();
    loginResult_ = r.result;
    if (r.result == 0) {
        loggedIn_ = true;
        link_.TableKey = r.tableKey;
        myUserId_ = r.player.userId;
        myPosition_ = r.player.position;
        setWindowTitle(QStringLiteral("zjh-%1").arg(r.player.userId));
        unitLabels_[0]->SetCaption(QString::number(r.openUnit));
        unitLabels_[1]->SetCaption(QString::number(r.blindUnit));
        unitLabels_[2]->SetCaption(QString::number(r.oneBetMax));
        unitLabels_[3]->SetCaption(QString::number(r.personalMax));
        show();
        move(x(), 0);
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
    if (playing_) {
        if (ask && QMessageBox::question(this, QStringLiteral("退出"),
                                         QStringLiteral("游戏正在进行中，强退会被加倍扣分，您还要强退吗？"),
                                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        link_.SendLeave(myPosition_);
        std::this_thread::sleep_for(timings::kLeaveToFold);
        link_.SendFold(myPosition_);
        playing_ = false;
    }
    QApplication::exit(0);
}

void TFrmZjh::closeEvent(QCloseEvent* event) {
    event->ignore();
    Guarded(LogApp(), "close", [this] { CloseTable(true); });
}

} // namespace zjh

#pragma once
// The table window: one player's seat at a six-seat table. It builds the table (skin, layer
// manager, background tiles, centre image, right-hand column, buttons and labels), lays it out for
// every size from 790 x 600 up, logs in, drains the game link's queue when records arrive, keeps the
// heartbeat going and logs out when it goes. The round's records are handled by the handlers it
// registers on its dispatcher.
#include "app/LaunchArgument.h"
#include "app/TableGeometry.h"
#include "net/HeartbeatTimer.h"
#include "net/QueuePoll.h"
#include "net/RecordDispatcher.h"
#include "net/TZjhNet.h"
#include "net/uZjhProtocol.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace zjh {

class SkinButton;
class TD2_Button;
class TD2_Image;
class TD2_Lable;
class TD2_Manager;
class TsSkin;

class TFrmZjh final : public QWidget {
public:
    // Builds the whole table from the executable folder `appDir` (with a trailing "/"). Sends
    // nothing until LogIn.
    explicit TFrmZjh(const QString& appDir, QWidget* parent = nullptr);
    ~TFrmZjh() override;

    // Fills the link and sends the login: by the launch argument, or by the login dialog when
    // there is none. False when the dialog was cancelled (nothing was sent).
    bool LogIn(const std::optional<LaunchArgument>& launch);
    // What the server said to the login: 0 accepted, 1 wrong account or password, 2 too few coins;
    // nothing while no reply came.
    std::optional<int> LoginResult() const { return loginResult_; }

    // Closing asks while a round is being played; `ask` false answers Yes without a question (a
    // signal from the system closes as the close button does).
    void CloseTable(bool ask);

    TZjhNet& Link() { return link_; }
    TD2_Manager* Manager() const { return manager_; }
    GameDispatcher<>& Dispatcher() { return dispatch_; }
    const PanelBox& Panel() const { return box_; }
    const TableArea& Area() const { return area_; }
    const TileGrid& Tiles() const { return tiles_; }
    TD2_Image* Tile(int index) const { return backTiles_.at(static_cast<std::size_t>(index)); }

    std::int32_t MyPosition() const { return myPosition_; }
    std::uint32_t MyUserId() const { return myUserId_; }
    // Whether the player takes part in a round being played; set by the round's handlers.
    void SetPlaying(bool playing) { playing_ = playing; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateSprites();
    void FormResize();
    void TileLayout();
    void OnLoginReply(const LoginReply& reply);
    void SendLoginFromDialog();

    QString appDir_;
    QString skinDir_;
    TsSkin* skin_ = nullptr;
    QLabel* img_back_ = nullptr;
    TD2_Manager* manager_ = nullptr;
    SkinButton* B_Min = nullptr;
    SkinButton* B_Close = nullptr;
    QLineEdit* E_Input = nullptr;
    QComboBox* E_Count = nullptr;
    QComboBox* C_Give_T = nullptr;
    QWidget* Web_GiftMessage = nullptr;
    std::vector<SkinButton*> chatButtons_;

    std::array<TD2_Image*, kTileCount> backTiles_{};
    TD2_Image* centerImage_ = nullptr;
    std::array<TD2_Image*, 6> rightColumn_{};
    std::array<TD2_Lable*, 3> resultLines_{};
    std::array<TD2_Lable*, 4> unitLabels_{};
    TD2_Button* followButton_ = nullptr;
    TD2_Button* lookButton_ = nullptr;
    TD2_Button* foldButton_ = nullptr;
    TD2_Button* helpButton_ = nullptr;
    TD2_Button* readyButton_ = nullptr;
    std::array<TD2_Button*, 5> compareButtons_{};
    std::array<TD2_Button*, 4> chipButtons_{};
    std::array<TD2_Lable*, 3> betLabels_{};

    bool layoutReady_ = false;
    PanelBox box_;
    TableArea area_;
    TileGrid tiles_;
    bool dragging_ = false;
    QPoint dragStart_;

    std::int32_t myPosition_ = 0;
    std::uint32_t myUserId_ = 0;
    bool playing_ = false;
    bool loggedIn_ = false;
    bool loginSent_ = false;
    std::optional<int> loginResult_;

    // Last: the poll and the heartbeat use the link, and go before it.
    TZjhNet link_;
    GameDispatcher<> dispatch_;
    std::unique_ptr<QueuePoll> poll_;
    HeartbeatTimer heartbeat_{[this] { link_.SendHeartbeat(); }};
    QTimer loginWait_;
};

} // namespace zjh

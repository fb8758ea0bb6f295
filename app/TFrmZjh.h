#pragma once
// The table window: one player's seat at a six-seat table. It builds the table (skin, layer
// manager, shared game data, card and chip sheets, sounds, background tiles, centre image,
// right-hand column, buttons and labels, six seats, the room panel, the table chat view, the gift
// sprite and the result panel), lays it out for every size from 790 x 600 up, logs in, drains the
// game link's queue when records arrive, keeps the heartbeat going and logs out when it goes. The
// round's records are handled by the helpers (the round, the player's actions, the table chat),
// which drive the table through its view; Wire() connects them all.
#include "app/LaunchArgument.h"
#include "app/TableGeometry.h"
#include "app/TableView.h"
#include "net/HeartbeatTimer.h"
#include "net/QueuePoll.h"
#include "net/RecordDispatcher.h"
#include "net/TZjhNet.h"
#include "net/uZjhProtocol.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QTextBrowser;

namespace zjh {

class SkinButton;
class TD2_Button;
class TD2_Image;
class TD2_Manager;
class TCardDeal;
class TCardMng;
class TChipFlight;
class TMoveMng;
class TPlayerActions;
class TRoundFlow;
class TTableChat;
class TCFG;
class TChipsMng;
class TEwebView;
class TfrmMainForm;
class THeadImgMng;
class TsSkin;
class TZjhCommon;
class TZjhEndScreen;
class TZjhUser;
class TZjhWave;
class BandedBackground;
class TableComeback;
class SettingsDialog;
class THandNames;
class TRoundLog;
class TTableKeys;
class TTurnAlert;
class TableOptions;

class TFrmZjh final : public QWidget {
public:
    // Builds the whole table from the executable folder `appDir` (with a trailing "/"). Sends
    // nothing until LogIn, unless `launch` is given: then the login goes out before anything is
    // built, so that the server checks the password while the table is being made, and the first
    // LogIn by a launch argument does the rest without sending it again.
    explicit TFrmZjh(const QString& appDir, QWidget* parent = nullptr,
                     const std::optional<LaunchArgument>& launch = std::nullopt);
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

    // The server ended the player's seat (or no longer knows the session): the table is cleared,
    // the player is told why and may sit again with a fresh login, or close. Nothing happens
    // unless the player is seated.
    void SeatLost(LeaveReason why);
    // True from an accepted login until the seat is lost.
    bool Seated() const { return loggedIn_; }
    // Asks whether to sit again after a lost seat (true) or to close; a box unless tests replace it.
    std::function<bool(const QString& text)> AskSitAgain;
    // Tells that no answer to the login came in time; a box unless tests replace it.
    std::function<void()> TellNoLoginAnswer;

    // False when the card sheet was missing: the window then holds only its skin.
    bool Complete() const { return complete_; }

    // What the table shows and the helpers that drive it.
    TableView& View() { return view_; }
    const TableView& View() const { return view_; }
    // Coming back after a dropped line.
    TableComeback& Comeback() const { return *comeback_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SendLaunchLogin(const LaunchArgument& launch);
    // Points the view at what the constructor built.
    void BuildView();
    // Every hook of the table's objects and every record handler, in one place.
    void Wire();
    // The room panel's gift notice: the player's coin label follows the giver's or receiver's
    // balance; the stored coins do not change.
    void OnCoinsChanged(std::int32_t giverId, std::int32_t receiverId, std::int32_t giverCoins,
                        std::int32_t receiverCoins);
    TZjhWave& Wave() const;
    void CreateControls();
    void CreateSprites();
    void CreateSeats();
    void CreateSitOutNotice();
    void CreateTableObjects();
    void LayoutSeats();
    void FormResize();
    void TileLayout();
    void OnLoginReply(const LoginReply& reply);
    void SendLoginFromDialog();
    // Sends the login again with the account and the position first asked for.
    void SitAgain();
    // A login went out: its answer is awaited (for at most the login wait) and the heartbeat runs.
    void AwaitLoginReply();
    // The player's settings, in one dialog at a time, from the 设置 buttons.
    void OpenSettings();
    // The room service is joined with the first login the game server accepts, and `again` after
    // a dropped line, which may have outlasted the room's session.
    void ConnectRoom(bool again = false);
    // The heartbeat, watched for an answer while seated with no login waiting.
    void Beat();
    // While the line is down: the heartbeat with the old table key, then the login again.
    void ProbeLogin();

    QString appDir_;
    QString skinDir_;
    TsSkin* skin_ = nullptr;
    BandedBackground* img_back_ = nullptr;
    TD2_Manager* manager_ = nullptr;
    SkinButton* B_Min = nullptr;
    SkinButton* B_Close = nullptr;
    QLineEdit* E_Input = nullptr;
    QComboBox* E_Count = nullptr;
    QComboBox* C_Give_T = nullptr;
    QTextBrowser* Web_GiftMessage = nullptr;
    std::vector<SkinButton*> chatButtons_;

    std::array<TD2_Image*, kTileCount> backTiles_{};
    TD2_Image* centerImage_ = nullptr;
    std::array<TD2_Image*, 6> rightColumn_{};
    TD2_Button* helpButton_ = nullptr;
    int chipBase_ = 0;

    std::unique_ptr<TZjhCommon> common_;
    std::unique_ptr<TMoveMng> moveMng_;
    std::unique_ptr<TCardMng> cards_;
    std::unique_ptr<TChipsMng> chips_;
    mutable std::unique_ptr<TZjhWave> wave_;
    std::unique_ptr<TCFG> cfg_;
    std::unique_ptr<THeadImgMng> heads_;
    std::array<std::unique_ptr<TZjhUser>, 6> seats_;
    std::unique_ptr<TChipFlight> chipFlight_;
    std::unique_ptr<TCardDeal> cardDeal_;
    TfrmMainForm* room_ = nullptr;
    std::unique_ptr<TEwebView> chatView_;
    std::unique_ptr<TZjhEndScreen> endScreen_;
    std::array<QWidget*, 3> popups_{};
    std::unique_ptr<TRoundFlow> round_;
    std::unique_ptr<TPlayerActions> actions_;
    std::unique_ptr<TTableChat> tableChat_;
    std::unique_ptr<TableOptions> options_;
    std::unique_ptr<THandNames> handNames_;
    std::unique_ptr<TRoundLog> roundLog_;
    std::unique_ptr<TTurnAlert> turnAlert_;
    TTableKeys* keys_ = nullptr; // a child of the window
    QPointer<SettingsDialog> settings_;
    bool complete_ = false;
    TableView view_;

    bool layoutReady_ = false;
    QSize laidOutSize_; // the window size the last layout was made for
    PanelBox box_;
    TileGrid tiles_;
    bool dragging_ = false;
    QPoint dragStart_;

    bool loggedIn_ = false;
    bool loginSent_ = false;
    bool loginSentEarly_ = false; // by the constructor, for the first LogIn to take over
    bool roomConnected_ = false;
    std::int32_t askedPosition_ = 0; // the position the login asked for, kept for sitting again
    std::optional<int> loginResult_;
    bool loginInFlight_ = false; // a login went out and its answer has not come

    // Last: the poll and the heartbeat use the link, and go before it.
    TZjhNet link_;
    GameDispatcher<> dispatch_;
    std::unique_ptr<QueuePoll> poll_;
    HeartbeatTimer heartbeat_{[this] { Beat(); }};
    QTimer loginWait_;
    QTimer loginResend_;
    std::unique_ptr<TableComeback> comeback_;
};

} // namespace zjh

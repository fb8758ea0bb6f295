#pragma once
// The table window: one player's seat at a six-seat table. It builds the table (skin, layer
// manager, shared game data, card and chip sheets, sounds, background tiles, centre image,
// right-hand column, buttons and labels, six seats, the room panel, the table chat view, the gift
// sprite and the result panel), lays it out for every size from 790 x 600 up, logs in, drains the
// game link's queue when records arrive, keeps the heartbeat going and logs out when it goes. The
// round's records are handled by the handlers registered on its dispatcher; the accessors below are
// what those handlers drive.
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
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTextBrowser;

namespace zjh {

class SkinButton;
class TD2_Button;
class TD2_Image;
class TD2_Lable;
class TD2_Manager;
class TD2_sprite;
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
class TF_qipai;
class TFT_BIPAI;
class TFt_nomoney;
class TfrmMainForm;
class THeadImgMng;
class TsSkin;
class TZjhCommon;
class TZjhEndScreen;
class TZjhUser;
class TZjhWave;
class BandedBackground;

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

    TZjhNet& Link() { return link_; }
    TD2_Manager* Manager() const { return manager_; }
    GameDispatcher<>& Dispatcher() { return dispatch_; }
    const PanelBox& Panel() const { return box_; }
    const TableArea& Area() const { return area_; }
    const TileGrid& Tiles() const { return tiles_; }
    TD2_Image* Tile(int index) const { return backTiles_.at(static_cast<std::size_t>(index)); }
    // False when the card sheet was missing: the window then holds only its skin.
    bool Complete() const { return complete_; }

    // The shared objects of the table, alive as long as the window.
    TZjhCommon& Common() const { return *common_; }
    const TCardMng& Cards() const { return *cards_; }
    const TChipsMng& Chips() const { return *chips_; }
    // The sounds start loading once the table is on screen; asked for earlier, they load now.
    TZjhWave& Wave() const;
    const TCFG& Config() const { return *cfg_; }
    TZjhUser& Seat(int index) const { return *seats_.at(static_cast<std::size_t>(index)); }
    TfrmMainForm& RoomPanel() const { return *room_; }
    TRoundFlow& Round() const { return *round_; }
    TChipFlight& ChipFlight() const { return *chipFlight_; }
    TCardDeal& CardDeal() const { return *cardDeal_; }
    TPlayerActions& Actions() const { return *actions_; }
    TTableChat& ChatGifts() const { return *tableChat_; }
    TEwebView& ChatView() const { return *chatView_; }
    TZjhEndScreen& EndScreen() const { return *endScreen_; }
    TD2_sprite* GiftSprite() const { return giftSprite_; }
    QWidget* FoldOnlyPopup() const;
    QWidget* CompareOrFoldPopup() const;
    QWidget* LowCoinsPopup() const;

    // The sprites the round and the player's actions show, hide and label.
    TD2_Button* FollowButton() const { return followButton_; }
    TD2_Button* LookButton() const { return lookButton_; }
    TD2_Button* FoldButton() const { return foldButton_; }
    TD2_Button* ReadyButton() const { return readyButton_; }
    TD2_Button* CompareButton(int k) const { return compareButtons_.at(static_cast<std::size_t>(k)); }
    // The chip buttons change the next bet by one unit, or set it to one unit or to the limit.
    TD2_Button* ChipDownButton() const { return chipDownButton_; }
    TD2_Button* ChipUpButton() const { return chipUpButton_; }
    TD2_Button* ChipMinButton() const { return chipMinButton_; }
    TD2_Button* ChipMaxButton() const { return chipMaxButton_; }
    TD2_Lable* ResultLine(int k) const { return resultLines_.at(static_cast<std::size_t>(k)); }
    // The table's units: "_mingzhu", "_Anzhu", "_OnezhuMax", "_PersonalMax".
    TD2_Lable* OpenUnitLabel() const { return openUnitLabel_; }
    TD2_Lable* BlindUnitLabel() const { return blindUnitLabel_; }
    TD2_Lable* OneBetMaxLabel() const { return oneBetMaxLabel_; }
    TD2_Lable* PersonalMaxLabel() const { return personalMaxLabel_; }
    // The next bet "LblChipping", the pot "LblSumChip" and the player's stake "LblMyChiped".
    TD2_Lable* ChippingLabel() const { return chippingLabel_; }
    TD2_Lable* PotLabel() const { return potLabel_; }
    TD2_Lable* StakeLabel() const { return stakeLabel_; }
    // "LblSitOut": tells the player who sits a round out how to join the next.
    TD2_Lable* SitOutLabel() const { return sitOutLabel_; }
    // The layer index after which flying chips are created, under the buttons and the seats.
    int ChipBase() const { return chipBase_; }

    // The table chat's widgets, laid out by the skin.
    QLineEdit* ChatInput() const { return E_Input; }
    QComboBox* GiftCountBox() const { return E_Count; }
    QComboBox* RecipientBox() const { return C_Give_T; }
    SkinButton* ChatSendButton() const;
    QTextBrowser* ChatBrowser() const { return Web_GiftMessage; }

    // Runs the resize layout again, as the round start does.
    void Relayout() { FormResize(); }
    // The room panel's gift notice: the player's coin label follows the giver's or receiver's
    // balance; the stored coins do not change.
    void OnCoinsChanged(std::int32_t giverId, std::int32_t receiverId, std::int32_t giverCoins,
                        std::int32_t receiverCoins);
    // Called after an accepted login reply has been applied (the table chat fills its gift
    // buttons then).
    std::function<void(const LoginReply&)> OnLoggedIn;
    // The player's own record from the accepted login, with coins the round keeps up to date.
    PlayerRecord& MyRecord() { return myRecord_; }

    std::int32_t MyPosition() const { return myPosition_; }
    std::uint32_t MyUserId() const { return myUserId_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SendLaunchLogin(const LaunchArgument& launch);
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
    // The room service is joined once, with the first login the game server accepts.
    void ConnectRoom();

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
    std::array<TD2_Lable*, 3> resultLines_{};
    TD2_Lable* openUnitLabel_ = nullptr;
    TD2_Lable* blindUnitLabel_ = nullptr;
    TD2_Lable* oneBetMaxLabel_ = nullptr;
    TD2_Lable* personalMaxLabel_ = nullptr;
    TD2_Button* followButton_ = nullptr;
    TD2_Button* lookButton_ = nullptr;
    TD2_Button* foldButton_ = nullptr;
    TD2_Button* helpButton_ = nullptr;
    TD2_Button* readyButton_ = nullptr;
    std::array<TD2_Button*, 5> compareButtons_{};
    TD2_Button* chipDownButton_ = nullptr;
    TD2_Button* chipUpButton_ = nullptr;
    TD2_Button* chipMinButton_ = nullptr;
    TD2_Button* chipMaxButton_ = nullptr;
    TD2_Lable* chippingLabel_ = nullptr;
    TD2_Lable* potLabel_ = nullptr;
    TD2_Lable* stakeLabel_ = nullptr;
    TD2_Lable* sitOutLabel_ = nullptr;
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
    TD2_sprite* giftSprite_ = nullptr;
    std::unique_ptr<TZjhEndScreen> endScreen_;
    std::array<QWidget*, 3> popups_{};
    std::unique_ptr<TRoundFlow> round_;
    std::unique_ptr<TPlayerActions> actions_;
    std::unique_ptr<TTableChat> tableChat_;
    bool complete_ = false;
    PlayerRecord myRecord_;

    bool layoutReady_ = false;
    QSize laidOutSize_; // the window size the last layout was made for
    PanelBox box_;
    TableArea area_;
    TileGrid tiles_;
    bool dragging_ = false;
    QPoint dragStart_;

    std::int32_t myPosition_ = 0;
    std::uint32_t myUserId_ = 0;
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
    HeartbeatTimer heartbeat_{[this] { link_.SendHeartbeat(); }};
    QTimer loginWait_;
};

} // namespace zjh

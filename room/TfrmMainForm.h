#pragma once
// The room panel: the right-hand column of the table window. Two video receive windows for the
// room's speakers, the microphone buttons, ten gift buttons with a recipient list, and the room's
// HTML chat. It owns the room link; everything the room service sends is drained from the link's
// queue on the UI thread when it arrives and handled by its record.
//
// The table window creates it as a child at (815, 26), shows it, sets OnGift, and right after its
// own login request calls Connect. When a player leaves the table it calls RemoveRecipient.
//
// Skin: "tvskin/rv_form.ini" in the executable's folder. Text from the network is HTML-escaped
// before it enters a chat line and is shown as plain text everywhere else.
#include "net/HeartbeatTimer.h"
#include "net/QueuePoll.h"
#include "net/uZjhProtocol.h"
#include "room/RoomDispatcher.h"
#include "room/RoomSetup.h"
#include "room/TavNetMng.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace zjh {

class GiftPlayer;
class SkinButton;
class TEwebView;
class TfrmRecvForm;
class TsSkin;
class TsTimer;

class TfrmMainForm final : public QWidget {
public:
    static constexpr int kGiftButtons = 10;
    // Gifts are refused below this balance at login, whatever their price.
    static constexpr std::int32_t kGiftMinimumCoins = 50;

    // (giver id, receiver id, giver's balance, receiver's balance)
    using GiftEvent = std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t)>;

    explicit TfrmMainForm(QWidget* parent = nullptr, RoomSetup setup = {});
    // Logs out of the room (six datagrams, 75 ms) and frees everything.
    ~TfrmMainForm() override;

    // The room service's address and port (the game port + 5000), the table number, the player's
    // user id and password (raw GBK): stored in the link, then the room login goes out.
    void Connect(std::uint32_t address, std::uint16_t port, std::int32_t tableNumber, std::uint32_t userId,
                 std::string_view password);
    void AddRecipient(const QString& name, std::int32_t userId);
    // The table window's work when a player leaves; the panel itself never removes anyone.
    void RemoveRecipient(std::int32_t userId);

    GiftEvent OnGift;
    // The panel's 设置 button: the table window opens the player's settings.
    std::function<void()> OnSettings;

    // One room datagram, as the poll hands it over.
    void HandleRoomMessage(wire::ByteView bytes);

    TavNetMng& Link() { return link_; }
    TEwebView& ChatView() { return *chatView_; }
    TfrmRecvForm& RecvForm(int index) { return *recvForms_.at(static_cast<std::size_t>(index)); }
    std::int32_t OwnRoomId() const { return ownRoomId_; }
    std::int32_t OwnCoins() const { return ownCoins_; }
    const GiftTable& Gifts() const { return gifts_; }
    bool KeepAliveRunning() const { return keepAlive_.Running(); }
    std::chrono::milliseconds KeepAlivePeriod() const { return keepAlive_.Period(); }
    bool NoticeShown() const { return noticeShown_; }
    QWidget* Notice() const { return notice_; }
    const GiftPlayer& Player() const { return *giftPlayer_; }

private:
    void BuildControls();
    void Wire();
    void OnLoginReply(const RoomLoginReply& reply);
    void ResendLogin();
    void OnUserList(const RoomUserList& list);
    void OnMicState(const MicState& state);
    void OnChat(const RoomChat& chat);
    void OnGiftNotice(const GiftNotice& notice);
    void UpdateWindow(TfrmRecvForm& window, const SpeakerSlot& slot);
    void ShowGiftButtons();
    void GiftButtonClick(int index);
    void SendChatLine();
    void ShowEmptyLineNotice();
    void HideEmptyLineNotice();
    void ShowMessage(const QString& text);
    bool IsOwn(std::int32_t id) const;
    bool IsLinkUser(std::int32_t id) const;
    QString NameOf(std::int32_t userId) const;
    QString GiftName(std::int32_t giftId) const;

    // The live voice engine when the setup brings none; it outlives the receive windows.
    std::unique_ptr<IZelAvEngine> ownEngine_;
    RoomSetup setup_;
    TavNetMng link_;
    RoomDispatcher<> dispatcher_;
    std::int32_t ownRoomId_ = 0;
    std::int32_t ownCoins_ = 0;
    GiftTable gifts_;
    std::array<std::optional<std::int32_t>, kGiftButtons> giftTags_{};
    std::shared_ptr<IZelAvSender> sender_;
    bool noticeShown_ = false;
    int noticeTicks_ = 0;
    QPointer<QWidget> notice_;
    HeartbeatTimer keepAlive_;
    HeartbeatTimer loginResend_;
    int loginSends_ = 0;

    QLabel* image_back = nullptr;
    QFrame* pnl_V1 = nullptr;
    QFrame* pnl_V2 = nullptr;
    SkinButton* B_UpMic = nullptr;
    SkinButton* B_DownMic = nullptr;
    QComboBox* C_Give_T = nullptr;
    std::array<QToolButton*, kGiftButtons> gb_{};
    SkinButton* B_ChatSend = nullptr;
    QLineEdit* E_Input = nullptr;
    QTextBrowser* Web_GiftMessage = nullptr;
    std::array<TfrmRecvForm*, 2> recvForms_{};
    TsSkin* skin_ = nullptr;
    TEwebView* chatView_ = nullptr;
    TsTimer* Timer1 = nullptr;
    GiftPlayer* giftPlayer_ = nullptr;
    QueuePoll* poll_ = nullptr;
};

} // namespace zjh

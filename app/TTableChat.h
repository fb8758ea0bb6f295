#pragma once
// The table's own chat and gifts: the chat line sent through the game link and the lines that come
// back, the ten gift buttons and the count list built from the login reply, the recipient list the
// players at the table fill, the popup on the seats' head pictures that picks a recipient, and the
// gifts given at the table with their animation, chat line and coins.
//
// Everything from the network or another player is HTML-escaped before it reaches the chat view.
// Refusals go through ShowMessage, a modal box unless a test replaces it.
#include "net/uZjhProtocol.h"
#include "sprite/TD2_Types.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QToolButton;

namespace zjh {

struct TableView;

// Fills a chat template: each "%s" in turn takes the next value (none left: empty text), "%%"
// becomes "%", and every other "%" stays as it is. The template is only text: no value is read
// for "%d" or "%n", and extra "%s" read nothing.
QString FillChatTemplate(const QString& templ, const QStringList& values);

// The picture for gift `giftId`: "../Gift/<id>.bmp" from the current folder, else the executable
// folder's "Gift/<id>.bmp"; empty when neither exists.
QString GiftGlyphFile(std::int32_t giftId, const QString& appDir);

class TTableChat final : public QObject {
public:
    static constexpr int kGiftButtons = 10;
    static constexpr int kGiftButtonSize = 29;
    static constexpr int kGlyphSize = 30;
    // The lowest coins that may give a gift: the server checks the price.
    static constexpr std::int32_t kMinGiftCoins = 50;
    // The sender's name shown in a chat line, in characters.
    static constexpr int kChatNameChars = 16;

    // Creates the gift buttons and the head popup on the view's window. `appDir` is the executable
    // folder with a trailing "/". The window connects the chat's widgets, the seats' head pictures
    // and the chat and gift records.
    TTableChat(TableView& view, QString appDir);
    ~TTableChat() override;

    // B_ChatSend's click and Enter in E_Input.
    void SendChat();
    void OnTableChat(const TableChat& r);
    void OnGiftGiven(const GiftGiven& r);

    // After an accepted login.
    void FillGiftButtons(const GiftTable& gifts);
    void FillGiftCounts();

    // The index of the player in C_Give_T: an existing item is returned without selecting it, a
    // new one is appended and selected. -1 for the player's own id and for 0 (no player).
    int AddRecipient(const QString& name, std::uint32_t userId);

    // The release on a seat's head picture: a right click within the picture's 16 x 16 corner
    // makes that seat the gift target and opens PM_User.
    void HeadMouseUp(int seat, TMouseButton button, int x, int y);
    // Places the gift buttons over the chat view, wherever the last layout put it.
    void LayoutGiftButtons();
    // PM_User's N_GiveToGift.
    void GiveToGiftClick();
    // Any of gb_1 to gb_10 (index 0 to 9).
    void GiftClick(int index);

    QToolButton* GiftButton(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    std::int32_t GiftTag(int index) const { return tags_.at(static_cast<std::size_t>(index)); }
    QMenu* UserMenu() const { return PM_User; }
    QAction* GiveToGiftItem() const { return N_GiveToGift; }

    // Shows a refusal or warning; a modal box by default.
    std::function<void(const QString& text)> ShowMessage;
    // Opens PM_User at a screen point; the menu's own popup by default.
    std::function<void(const QPoint& screen)> PopupUserMenu;

private:
    void CreateControls();
    QString GiftLine(const GiftGiven& r, int giverSeat, int receiverSeat) const;
    void PlayGiftAnimation(int receiverSeat);
    int SeatOfUser(std::uint32_t userId) const;

    TableView& v_;
    QString appDir_;
    std::array<QToolButton*, kGiftButtons> buttons_{};
    std::array<std::int32_t, kGiftButtons> tags_{};
    std::array<bool, kGiftButtons> clickable_{};
    QMenu* PM_User = nullptr;
    QAction* N_GiveToGift = nullptr;
};

} // namespace zjh

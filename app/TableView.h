#pragma once
// What the table window shows and the services behind it, as the helpers that drive the table
// (the round, the player's actions, the table chat) see it. The window builds it and owns
// everything it points to; the helpers take it instead of the window, so that none of them reaches
// back into the window. A helper added later takes the view too and is wired in the window's Wire().
#include "app/TableGeometry.h"
#include "net/RecordDispatcher.h"
#include "net/uZjhProtocol.h"
#include "table/SeatGeometry.h"

#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QLineEdit;
class QTextBrowser;
class QWidget;

namespace zjh {

class SkinButton;
class TCardDeal;
class TCFG;
class TChipFlight;
class TD2_Button;
class TD2_Lable;
class TD2_Manager;
class TD2_sprite;
class TEwebView;
class THandNames;
class TPlayerActions;
class TRoundLog;
class TRoundFlow;
class TTableChat;
class TTableKeys;
class TTurnAlert;
class TableOptions;
class TZjhCommon;
class TZjhEndScreen;
class TZjhNet;
class TZjhUser;
class TZjhWave;
class TfrmMainForm;

struct TableView {
    // The table window as a plain widget: the parent of boxes, popups and the chat's controls.
    QWidget* window = nullptr;
    TD2_Manager* manager = nullptr;
    TZjhNet* link = nullptr;
    GameDispatcher<>* dispatcher = nullptr;
    TZjhCommon* common = nullptr;
    const TCFG* config = nullptr;
    // The sounds start loading once the table is on screen; asked for earlier, they load now.
    std::function<TZjhWave&()> wave;
    // Lays the window out again, as a change of its size does.
    std::function<void()> relayout;

    std::array<TZjhUser*, kSeatCount> seats{};
    TZjhUser& Seat(int index) const { return *seats.at(static_cast<std::size_t>(index)); }
    TChipFlight* chipFlight = nullptr;
    TCardDeal* cardDeal = nullptr;
    TZjhEndScreen* endScreen = nullptr;
    TD2_sprite* giftSprite = nullptr;
    TfrmMainForm* roomPanel = nullptr;
    TEwebView* chatView = nullptr;

    TD2_Button* followButton = nullptr;
    TD2_Button* lookButton = nullptr;
    TD2_Button* foldButton = nullptr;
    TD2_Button* readyButton = nullptr;
    // "bipai0" to "bipai4": compare with display seat 0 to 4.
    std::array<TD2_Button*, 5> compareButtons{};
    // The chip buttons change the next bet by one unit, or set it to one unit or to the limit.
    TD2_Button* chipDownButton = nullptr;
    TD2_Button* chipUpButton = nullptr;
    TD2_Button* chipMinButton = nullptr;
    TD2_Button* chipMaxButton = nullptr;
    // The table's units: "_mingzhu", "_Anzhu", "_OnezhuMax", "_PersonalMax".
    TD2_Lable* openUnitLabel = nullptr;
    TD2_Lable* blindUnitLabel = nullptr;
    TD2_Lable* oneBetMaxLabel = nullptr;
    TD2_Lable* personalMaxLabel = nullptr;
    // The next bet "LblChipping", the pot "LblSumChip" and the player's stake "LblMyChiped".
    TD2_Lable* chippingLabel = nullptr;
    TD2_Lable* potLabel = nullptr;
    TD2_Lable* stakeLabel = nullptr;
    // "LblSitOut": tells the player who sits a round out how to join the next.
    TD2_Lable* sitOutLabel = nullptr;
    // The three lines telling a comparison's result.
    std::array<TD2_Lable*, 3> resultLines{};
    // The advice popups: fold only, compare or fold, too few coins.
    QWidget* foldOnlyPopup = nullptr;
    QWidget* compareOrFoldPopup = nullptr;
    QWidget* lowCoinsPopup = nullptr;

    // The table chat's widgets, laid out by the skin.
    QLineEdit* chatInput = nullptr;
    QComboBox* giftCountBox = nullptr;
    QComboBox* recipientBox = nullptr;
    SkinButton* chatSendButton = nullptr;
    QTextBrowser* chatBrowser = nullptr;

    // The table's area left of the right-hand column, as the last layout made it.
    TableArea area;
    // The player: the own record from the accepted login (coins kept up to date by the round), the
    // server position and the user id.
    PlayerRecord myRecord;
    std::int32_t myPosition = 0;
    std::uint32_t myUserId = 0;

    // The helpers, made by the window after everything above.
    TRoundFlow* round = nullptr;
    TPlayerActions* actions = nullptr;
    TTableChat* chat = nullptr;
    // The player's table options, the hands' names, the round log, the turn alert and the keys.
    TableOptions* options = nullptr;
    THandNames* handNames = nullptr;
    TRoundLog* roundLog = nullptr;
    TTurnAlert* turnAlert = nullptr;
    TTableKeys* keys = nullptr;
};

} // namespace zjh

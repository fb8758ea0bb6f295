#pragma once
// The table's questions and notices to the player, in Chinese with Chinese buttons: Qt's standard
// buttons would answer in English, since the program ships no translations.
#include "net/uZjhProtocol.h"

#include <QString>

class QWidget;

namespace zjh {

// A yes/no question with 是 and 否; true for 是.
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text);

// Why the player no longer has a seat, in words for the player.
QString SeatLostText(LeaveReason why);

// Tells the player that the seat is gone and offers to sit again; true for 重新入座, false for 关闭.
bool AskSitAgain(QWidget* parent, const QString& text);

// Tells the player that the game server did not answer the login within `seconds`.
void TellNoLoginAnswer(QWidget* parent, int seconds);

} // namespace zjh

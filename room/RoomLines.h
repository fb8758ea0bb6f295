#pragma once
// The room chat's lines. Every value is text from the network or from another player: each is
// HTML-escaped (& < > ") here, before it enters its template, so no caller can forget it.
#include <QString>

namespace zjh::room_lines {

QString OwnChat(const QString& text);
QString OtherChat(const QString& sender, const QString& text);
QString GiftGiven(const QString& receiver, const QString& gift);
QString GiftToMe(const QString& giver, const QString& gift);
QString GiftBetween(const QString& giver, const QString& receiver, const QString& gift);

} // namespace zjh::room_lines

/*
 * Builds the room chat's HTML lines from fixed templates. Each part is wrapped in one of two 10pt
 * spans, and Fill escapes every caller value as it goes into a %s place.
 */
#include "room/RoomLines.h"

#include <initializer_list>

namespace zjh::room_lines {
namespace {

const QString kRed = QStringLiteral("<tt style=\"FONT-SIZE:10pt; COLOR: #ED0707\">");
const QString kBlack = QStringLiteral("<tt style=\"FONT-SIZE:10pt; COLOR: #000000\">");
const QString kEnd = QStringLiteral("</tt>");

// Fills the %s places in order. Values are escaped and inserted in one pass, so a value that
// itself holds "%s" is never filled again.
QString Fill(const QString& pattern, std::initializer_list<QString> values) {
    QString out;
    auto value = values.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // A %s is filled only while values remain: with {"a"} the pattern "%s-%s" gives "a-%s",
        // and values beyond the last %s are dropped.
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('s') &&
            value != values.end()) {
            // toHtmlEscaped turns & < > and " into entities, so a value "a<b" goes in as "a&lt;b"
            // and shows as text.
            out += (value++)->toHtmlEscaped();
            // Skips the 's' of the place just filled.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace

QString OwnChat(const QString& text) {
    return Fill(kRed + QStringLiteral("您: ") + kEnd + kRed + QStringLiteral("%s") + kEnd, {text});
}

QString OtherChat(const QString& sender, const QString& text) {
    return Fill(kBlack + QStringLiteral("%s: ") + kEnd + kBlack + QStringLiteral("%s") + kEnd,
                {sender, text});
}

QString GiftGiven(const QString& receiver, const QString& gift) {
    return Fill(kRed + QStringLiteral("您 ") + kEnd + kRed + QStringLiteral("送给  ") + kEnd + kRed +
                    QStringLiteral("%s:") + kEnd + kRed + QStringLiteral("一个%s") + kEnd,
                {receiver, gift});
}

QString GiftToMe(const QString& giver, const QString& gift) {
    return Fill(kBlack + QStringLiteral("%s 送给  ") + kEnd + kRed + QStringLiteral("您: ") + kEnd + kBlack +
                    QStringLiteral("一个%s") + kEnd,
                {giver, gift});
}

QString GiftBetween(const QString& giver, const QString& receiver, const QString& gift) {
    // Three values fill the three places in order: giver, receiver, then gift.
    return Fill(kBlack + QStringLiteral("%s 送给  ") + kEnd + kBlack + QStringLiteral("%s: 一个%s") + kEnd,
                {giver, receiver, gift});
}

} // namespace zjh::room_lines

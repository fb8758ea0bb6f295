/*
 * Turns each game record struct into its datagram and back again. Each record has an offset table
 * that static_asserts check against its kSize. These tables feed shared helpers: start builds a
 * zeroed buffer of kSize that already carries the command code, and fits checks the code and
 * length before any field is read. The player, gift entry and gift table layouts nest inside the
 * login reply and table snapshot through fixed-size spans. Table chat alone has a variable length,
 * and one builder serves both its full and relayed forms.
 */
#include "net/uZjhProtocol.h"

#include "util/ShortString.h"

#include <algorithm>

namespace zjh {

using namespace wire;

namespace {

// Field offsets, one block per record: the byte at which each field starts on the wire. The static_asserts
// tie the last field to the record size so a mistyped offset cannot go unnoticed.
namespace player_record {
// Bytes 35 to 41 and the 88 bytes after the position are never read or written, so they stay zero.
// nameWidth is 21 for a name of at most 20 bytes, one more than the text it holds.
constexpr std::size_t userId = 0, name = 4, nameWidth = 21, headIcon = 25, coins = 26, secondBalance = 30,
                      state = 34, position = 42;
static_assert(name + nameWidth == headIcon && position + 4 + 88 == PlayerRecord::kSize);
} // namespace player_record

namespace gift_entry {
// The 13-byte name slot holds at most 12 bytes and the 23-byte unit word slot at most 22. The two
// slots sit back to back and end at 44.
constexpr std::size_t id = 0, price = 4, name = 8, nameWidth = 13, unitWord = 21, unitWordWidth = 23;
static_assert(name + nameWidth == unitWord && unitWord + unitWordWidth == GiftEntry::kSize);
} // namespace gift_entry

namespace gift_table {
// The count sits at 0, followed by ten 44-byte slots from byte 4: 4 + 10 * 44 = 444.
constexpr std::size_t count = 0, entries = 4;
static_assert(entries + GiftTable::kSlots * GiftEntry::kSize == GiftTable::kSize);
} // namespace gift_table

namespace login_request {
// Bytes 0 to 3 hold the command code in every record, so fields start at 4. The password slot ends
// at 41, and three zero bytes (41 to 43) come before the position at 44, which ends the 48-byte
// record.
constexpr std::size_t userId = 4, password = 8, passwordWidth = 33, gap = 41, position = 44;
static_assert(password + passwordWidth == gap && gap + 3 == position && position + 4 == LoginRequest::kSize);
} // namespace login_request

// Heartbeat and LogoutRequest share one layout.
namespace key_only {
// Both records are 12 bytes with userId at 4 and tableKey at 8; only the command code written by
// start tells them apart.
constexpr std::size_t userId = 4, tableKey = 8;
static_assert(tableKey + 4 == Heartbeat::kSize && tableKey + 4 == LogoutRequest::kSize);
} // namespace key_only

namespace ready_request {
// Bytes 8 to 11 are a gap that goes out as zero, which is why tableKey sits at 12 and not at 8.
constexpr std::size_t userId = 4, gap = 8, tableKey = 12, position = 16;
static_assert(userId + 4 == gap && gap + 4 == tableKey && position + 4 == ReadyRequest::kSize);
} // namespace ready_request

namespace bet_request {
// looked is a single byte at 20, and bytes 21 to 23 pad the record to 24.
constexpr std::size_t userId = 4, position = 8, tableKey = 12, amount = 16, looked = 20, gap = 21;
static_assert(gap + 3 == BetRequest::kSize);
} // namespace bet_request

// LookRequest and FoldRequest share one layout.
namespace seat_action {
// Look and fold put the position before tableKey, the reverse of the ready request's order.
constexpr std::size_t userId = 4, position = 8, tableKey = 12;
static_assert(tableKey + 4 == LookRequest::kSize && tableKey + 4 == FoldRequest::kSize);
} // namespace seat_action

namespace compare_request {
constexpr std::size_t userId = 4, tableKey = 8, challenged = 12;
static_assert(challenged + 4 == CompareRequest::kSize);
} // namespace compare_request

namespace leave_request {
// The leave request carries no table key, only the user id and the position.
constexpr std::size_t userId = 4, position = 8;
static_assert(position + 4 == LeaveRequest::kSize);
} // namespace leave_request

namespace gift_request {
constexpr std::size_t userId = 4, tableKey = 8, receiver = 12, giftId = 16, count = 20;
static_assert(count + 4 == GiftRequest::kSize);
} // namespace gift_request

namespace table_chat {
// The name slot ends at 25, where the table key starts, and the text slot runs from 29 to 284.
// kMinSize, 30, is everything up to and including the text's length byte, so it is the size of a
// record with empty text.
constexpr std::size_t userId = 4, name = 8, nameWidth = 17, tableKey = 25, text = 29, textWidth = 256;
static_assert(name + nameWidth == tableKey && text + textWidth == TableChat::kSize);
static_assert(text + 1 == TableChat::kMinSize);
} // namespace table_chat

namespace login_reply {
// Layout traced: the player record fills 4 to 137, two zero bytes follow, and tableKey sits at
// 140. The gift table fills 144 to 587 and the result byte is at 588. The gaps at 589 to 591, 596
// to 599 and 608 to 611 stay zero, and openUnit at 616 to 619 ends the 620-byte reply.
constexpr std::size_t player = 4, tableKey = 140, gifts = 144, result = 588, ante = 592, oneBetMax = 600,
                      personalMax = 604, blindUnit = 612, openUnit = 616;
static_assert(player + PlayerRecord::kSize + 2 == tableKey && gifts + GiftTable::kSize == result);
static_assert(openUnit + 4 == LoginReply::kSize);
} // namespace login_reply

// PlayerLeft and PlayerReady share one layout: a field older clients skip (PlayerLeft's reason),
// then the position.
namespace position_notice {
// PlayerReady writes no reason, so its bytes 4 to 7 go out as zero.
constexpr std::size_t reason = 4, position = 8;
static_assert(position + 4 == PlayerLeft::kSize && position + 4 == PlayerReady::kSize);
} // namespace position_notice

namespace table_snapshot {
// Six player records start at byte 4: 4 + 6 * 134 = 808.
constexpr std::size_t players = 4;
static_assert(players + 6 * PlayerRecord::kSize == TableSnapshot::kSize);
} // namespace table_snapshot

namespace round_start {
constexpr std::size_t firstPosition = 4;
static_assert(firstPosition + 4 == RoundStart::kSize);
} // namespace round_start

namespace bet_made {
// Bytes 4 to 7 are skipped. looked is one byte at 20, and bytes 21 to 23 stay zero.
constexpr std::size_t amount = 8, bettor = 12, next = 16, looked = 20, bettorCoins = 24, pot = 28;
static_assert(pot + 4 == BetMade::kSize);
} // namespace bet_made

namespace cards_seen {
// Three cards follow as 32-bit values from byte 8, ending at 8 + 12 = 20.
constexpr std::size_t position = 4, cards = 8;
static_assert(cards + 12 == CardsSeen::kSize);
} // namespace cards_seen

namespace compare_result {
// Seven 32-bit fields run from byte 4 with no gaps: 4 + 7 * 4 = 32.
constexpr std::size_t challenger = 4, challenged = 8, winner = 12, next = 16, challengerCoins = 20, pot = 24,
                      stake = 28;
static_assert(stake + 4 == CompareResult::kSize);
} // namespace compare_result

namespace player_folded {
constexpr std::size_t position = 4, next = 8;
static_assert(next + 4 == PlayerFolded::kSize);
} // namespace player_folded

namespace round_end {
// Six 8-byte score rows (position, then score) run from 16 to 64. Six 12-byte card groups then run
// to 136, and slots are reached by stride rather than by a name each.
constexpr std::size_t forcedExit = 4, winnerCoins = 8, winner = 12, rows = 16, rowStride = 8, cards = 64,
                      seatStride = 12;
static_assert(rows + 6 * rowStride == cards && cards + 6 * seatStride == RoundEnd::kSize);
} // namespace round_end

namespace gift_given {
// count ends at 20 and giverCoins starts at 22, leaving two zero bytes. Eight more zero bytes
// after receiverSecond bring the record to 46.
constexpr std::size_t giver = 4, receiver = 8, giftId = 12, count = 16, giverCoins = 22, giverSecond = 26,
                      receiverCoins = 30, receiverSecond = 34;
static_assert(receiverSecond + 4 + 8 == GiftGiven::kSize);
} // namespace gift_given

// Every outgoing record starts here, so any byte no put call touches goes out as zero. The code is
// already at offset 0 before the caller's fields are written.
template <class Record> Bytes start() {
    Bytes out(Record::kSize, 0);
    putI32(out, 0, static_cast<std::int32_t>(Record::kCode));
    return out;
}

// A datagram this record can be read from: its code and at least `size` bytes.
template <class Record> bool fits(ByteView b, std::size_t size = Record::kSize) {
    // The length test comes first, so getI32 is never reached on a datagram shorter than 4 bytes.
    // TableChat passes kMinSize because its datagram may be shorter than kSize.
    return b.size() >= size && getI32(b, 0) == static_cast<std::int32_t>(Record::kCode);
}

// putShortString receives only the field's own span, so the text is bounded by the slot width and
// cannot reach the next field.
std::span<std::uint8_t> slot(std::span<std::uint8_t> b, std::size_t at, std::size_t width) {
    return b.subspan(at, width);
}

ByteView field(ByteView b, std::size_t at, std::size_t width) {
    return b.subspan(at, width);
}

// The span must start at the record's first byte. Callers have already checked its length, either
// in decodePlayerRecord or through the whole-datagram fits check of the login reply and the
// snapshot.
PlayerRecord readPlayer(ByteView b) {
    using namespace player_record;
    PlayerRecord r;
    r.userId = getU32(b, userId);
    r.name = getShortString(field(b, name, nameWidth));
    r.headIcon = getU8(b, headIcon);
    r.coins = getI32(b, coins);
    r.secondBalance = getI32(b, secondBalance);
    r.state = getU8(b, state);
    r.position = getI32(b, position);
    return r;
}

GiftEntry readGiftEntry(ByteView b) {
    using namespace gift_entry;
    GiftEntry r;
    r.id = getI32(b, id);
    r.price = getI32(b, price);
    r.name = getShortString(field(b, name, nameWidth));
    r.unitWord = getShortString(field(b, unitWord, unitWordWidth));
    return r;
}

// All ten slots are read whatever the count says; offered() is what limits how many entries a
// caller uses.
GiftTable readGiftTable(ByteView b) {
    GiftTable r;
    r.count = getI32(b, gift_table::count);
    for (std::size_t i = 0; i < GiftTable::kSlots; ++i)
        r.entries[i] = readGiftEntry(b.subspan(gift_table::entries + i * GiftEntry::kSize, GiftEntry::kSize));
    return r;
}

// size is kSize for the full form, or 30 plus the text length for the relayed form. The text slot
// is cut to what the buffer holds past byte 29: at kSize that is 256 bytes, and for a 2-byte text
// relayed at size 32 it is 3.
Bytes encodeChat(const TableChat& r, std::size_t size) {
    using namespace table_chat;
    Bytes out(size, 0);
    putI32(out, 0, static_cast<std::int32_t>(TableChat::kCode));
    putU32(out, userId, r.userId);
    putShortString(slot(out, name, nameWidth), r.name);
    putI32(out, tableKey, r.tableKey);
    putShortString(slot(out, text, std::min(textWidth, size - text)), r.text);
    return out;
}

} // namespace

std::optional<std::int32_t> gameCode(ByteView bytes) {
    // The code is returned as a raw int, so a code outside GameCode still reaches the caller,
    // which can then skip the datagram.
    if (bytes.size() < 4) return std::nullopt;
    return getI32(bytes, 0);
}

std::size_t GiftTable::offered() const {
    // A count of 15 gives 10 and -3 gives 0, so a damaged count never leads a caller past the ten
    // entries.
    return static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(kSlots)));
}

// ---- Sub-records ----------------------------------------------------------------------------

void encodeInto(std::span<std::uint8_t, PlayerRecord::kSize> out, const PlayerRecord& r) {
    using namespace player_record;
    // The target span may hold earlier bytes, so it is zeroed first. That zero fill is what sends
    // the gaps and the 88 trailing bytes out as zero.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    putU32(out, userId, r.userId);
    putShortString(slot(out, name, nameWidth), r.name);
    putU8(out, headIcon, r.headIcon);
    putI32(out, coins, r.coins);
    putI32(out, secondBalance, r.secondBalance);
    putU8(out, state, r.state);
    putI32(out, position, r.position);
}

void encodeInto(std::span<std::uint8_t, GiftEntry::kSize> out, const GiftEntry& r) {
    using namespace gift_entry;
    // The entry is zeroed first for the same reason, so text bytes past each string's end are
    // zero.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    putI32(out, id, r.id);
    putI32(out, price, r.price);
    putShortString(slot(out, name, nameWidth), r.name);
    putShortString(slot(out, unitWord, unitWordWidth), r.unitWord);
}

void encodeInto(std::span<std::uint8_t, GiftTable::kSize> out, const GiftTable& r) {
    // No fill is needed here: the count covers bytes 0 to 3, and each entry zeroes its own 44-byte
    // slot, so all 444 bytes get written.
    putI32(out, gift_table::count, r.count);
    for (std::size_t i = 0; i < GiftTable::kSlots; ++i)
        encodeInto(out.subspan(gift_table::entries + i * GiftEntry::kSize).first<GiftEntry::kSize>(),
                   r.entries[i]);
}

std::optional<PlayerRecord> decodePlayerRecord(ByteView bytes) {
    if (bytes.size() < PlayerRecord::kSize) return std::nullopt;
    return readPlayer(bytes);
}

std::optional<GiftEntry> decodeGiftEntry(ByteView bytes) {
    if (bytes.size() < GiftEntry::kSize) return std::nullopt;
    return readGiftEntry(bytes);
}

std::optional<GiftTable> decodeGiftTable(ByteView bytes) {
    if (bytes.size() < GiftTable::kSize) return std::nullopt;
    return readGiftTable(bytes);
}

// ---- Client to server -----------------------------------------------------------------------

Bytes encode(const LoginRequest& r) {
    using namespace login_request;
    Bytes out = start<LoginRequest>();
    putU32(out, userId, r.userId);
    putShortString(slot(out, password, passwordWidth), r.password);
    putI32(out, position, r.position);
    return out;
}

template <> std::optional<LoginRequest> decode<LoginRequest>(ByteView b) {
    using namespace login_request;
    // As with every fits check, a longer datagram is accepted, and only its first 48 bytes are
    // read.
    if (!fits<LoginRequest>(b)) return std::nullopt;
    return LoginRequest{getU32(b, userId), getShortString(field(b, password, passwordWidth)),
                        getI32(b, position)};
}

// The wire layout is the same as LogoutRequest through key_only; only the code that start writes
// differs.
Bytes encode(const Heartbeat& r) {
    Bytes out = start<Heartbeat>();
    putU32(out, key_only::userId, r.userId);
    putI32(out, key_only::tableKey, r.tableKey);
    return out;
}

template <> std::optional<Heartbeat> decode<Heartbeat>(ByteView b) {
    if (!fits<Heartbeat>(b)) return std::nullopt;
    return Heartbeat{getU32(b, key_only::userId), getI32(b, key_only::tableKey)};
}

Bytes encode(const LogoutRequest& r) {
    Bytes out = start<LogoutRequest>();
    putU32(out, key_only::userId, r.userId);
    putI32(out, key_only::tableKey, r.tableKey);
    return out;
}

template <> std::optional<LogoutRequest> decode<LogoutRequest>(ByteView b) {
    if (!fits<LogoutRequest>(b)) return std::nullopt;
    return LogoutRequest{getU32(b, key_only::userId), getI32(b, key_only::tableKey)};
}

Bytes encode(const ReadyRequest& r) {
    using namespace ready_request;
    Bytes out = start<ReadyRequest>();
    putU32(out, userId, r.userId);
    putI32(out, tableKey, r.tableKey);
    putI32(out, position, r.position);
    return out;
}

template <> std::optional<ReadyRequest> decode<ReadyRequest>(ByteView b) {
    using namespace ready_request;
    if (!fits<ReadyRequest>(b)) return std::nullopt;
    return ReadyRequest{getU32(b, userId), getI32(b, tableKey), getI32(b, position)};
}

Bytes encode(const BetRequest& r) {
    using namespace bet_request;
    Bytes out = start<BetRequest>();
    putU32(out, userId, r.userId);
    putI32(out, position, r.position);
    putI32(out, tableKey, r.tableKey);
    putI32(out, amount, r.amount);
    // looked goes out as exactly 0 or 1, while the decoder takes any non-zero byte as true.
    putU8(out, looked, r.looked ? 1 : 0);
    return out;
}

template <> std::optional<BetRequest> decode<BetRequest>(ByteView b) {
    using namespace bet_request;
    if (!fits<BetRequest>(b)) return std::nullopt;
    return BetRequest{getU32(b, userId), getI32(b, position), getI32(b, tableKey), getI32(b, amount),
                      getU8(b, looked) != 0};
}

Bytes encode(const LookRequest& r) {
    Bytes out = start<LookRequest>();
    putU32(out, seat_action::userId, r.userId);
    putI32(out, seat_action::position, r.position);
    putI32(out, seat_action::tableKey, r.tableKey);
    return out;
}

template <> std::optional<LookRequest> decode<LookRequest>(ByteView b) {
    if (!fits<LookRequest>(b)) return std::nullopt;
    return LookRequest{getU32(b, seat_action::userId), getI32(b, seat_action::position),
                       getI32(b, seat_action::tableKey)};
}

Bytes encode(const CompareRequest& r) {
    using namespace compare_request;
    Bytes out = start<CompareRequest>();
    putU32(out, userId, r.userId);
    putI32(out, tableKey, r.tableKey);
    putU32(out, challenged, r.challengedUserId);
    return out;
}

template <> std::optional<CompareRequest> decode<CompareRequest>(ByteView b) {
    using namespace compare_request;
    if (!fits<CompareRequest>(b)) return std::nullopt;
    return CompareRequest{getU32(b, userId), getI32(b, tableKey), getU32(b, challenged)};
}

Bytes encode(const FoldRequest& r) {
    Bytes out = start<FoldRequest>();
    putU32(out, seat_action::userId, r.userId);
    putI32(out, seat_action::position, r.position);
    putI32(out, seat_action::tableKey, r.tableKey);
    return out;
}

template <> std::optional<FoldRequest> decode<FoldRequest>(ByteView b) {
    if (!fits<FoldRequest>(b)) return std::nullopt;
    return FoldRequest{getU32(b, seat_action::userId), getI32(b, seat_action::position),
                       getI32(b, seat_action::tableKey)};
}

Bytes encode(const LeaveRequest& r) {
    Bytes out = start<LeaveRequest>();
    putU32(out, leave_request::userId, r.userId);
    putI32(out, leave_request::position, r.position);
    return out;
}

template <> std::optional<LeaveRequest> decode<LeaveRequest>(ByteView b) {
    if (!fits<LeaveRequest>(b)) return std::nullopt;
    return LeaveRequest{getU32(b, leave_request::userId), getI32(b, leave_request::position)};
}

Bytes encode(const GiftRequest& r) {
    using namespace gift_request;
    Bytes out = start<GiftRequest>();
    putU32(out, userId, r.userId);
    putI32(out, tableKey, r.tableKey);
    // The gift id and count go out through putI32, so a negative value is sent as its
    // two's-complement bytes.
    putU32(out, receiver, r.receiverUserId);
    putI32(out, giftId, r.giftId);
    putI32(out, count, r.count);
    return out;
}

template <> std::optional<GiftRequest> decode<GiftRequest>(ByteView b) {
    using namespace gift_request;
    if (!fits<GiftRequest>(b)) return std::nullopt;
    return GiftRequest{getU32(b, userId), getI32(b, tableKey), getU32(b, receiver), getI32(b, giftId),
                       getI32(b, count)};
}

Bytes encode(const TableChat& r) {
    // In the full form the buffer is 285 bytes, so the text slot is all 256 bytes whatever the
    // text length.
    return encodeChat(r, TableChat::kSize);
}

Bytes encodeRelayed(const TableChat& r) {
    // The text is cut to 255 bytes so that the buffer size and the slot agree. A 300-byte text
    // gives textBytes 255 and a datagram of 30 + 255 = 285, the same size as the full form. An
    // empty text gives 30.
    const std::size_t textBytes = std::min(r.text.size(), table_chat::textWidth - 1);
    return encodeChat(r, TableChat::kMinSize + textBytes);
}

template <> std::optional<TableChat> decode<TableChat>(ByteView b) {
    using namespace table_chat;
    // The length is checked against 30 rather than 285, so a relayed record shorter than the full
    // form still passes.
    if (!fits<TableChat>(b, TableChat::kMinSize)) return std::nullopt;
    // The text must be all there: a length byte that claims more than the datagram holds marks a
    // damaged record, and showing a cut line would put words in the sender's mouth.
    if (b.size() < TableChat::kMinSize + getU8(b, text)) return std::nullopt;
    // The text span is cut to what the datagram holds, at most 256 bytes, so a short relayed
    // record is never read past its end. For example, a 35-byte datagram with a length byte of 5
    // passes, while a length byte of 6 fails the check above.
    return TableChat{getU32(b, userId), getShortString(field(b, name, nameWidth)), getI32(b, tableKey),
                     getShortString(b.subspan(text, std::min(textWidth, b.size() - text)))};
}

// ---- Server to client -----------------------------------------------------------------------

Bytes encode(const LoginReply& r) {
    using namespace login_reply;
    Bytes out = start<LoginReply>();
    // A fixed-extent span into the output is what selects the matching encodeInto overload;
    // first<kSize>() supplies that extent.
    std::span<std::uint8_t> s(out);
    encodeInto(s.subspan(player).first<PlayerRecord::kSize>(), r.player);
    putI32(out, tableKey, r.tableKey);
    encodeInto(s.subspan(gifts).first<GiftTable::kSize>(), r.gifts);
    // result is a single byte, so bytes 589 to 591 stay zero from start.
    putU8(out, result, r.result);
    putI32(out, ante, r.ante);
    putI32(out, oneBetMax, r.oneBetMax);
    putI32(out, personalMax, r.personalMax);
    putI32(out, blindUnit, r.blindUnit);
    putI32(out, openUnit, r.openUnit);
    return out;
}

template <> std::optional<LoginReply> decode<LoginReply>(ByteView b) {
    using namespace login_reply;
    // One check against 620 bytes covers every nested read, so readPlayer and readGiftTable run on
    // subspans already known to lie inside the datagram.
    if (!fits<LoginReply>(b)) return std::nullopt;
    LoginReply r;
    r.player = readPlayer(b.subspan(player, PlayerRecord::kSize));
    r.tableKey = getI32(b, tableKey);
    r.gifts = readGiftTable(b.subspan(gifts, GiftTable::kSize));
    r.result = getU8(b, result);
    r.ante = getI32(b, ante);
    r.oneBetMax = getI32(b, oneBetMax);
    r.personalMax = getI32(b, personalMax);
    r.blindUnit = getI32(b, blindUnit);
    r.openUnit = getI32(b, openUnit);
    return r;
}

Bytes encode(const PlayerLeft& r) {
    Bytes out = start<PlayerLeft>();
    putI32(out, position_notice::reason, static_cast<std::int32_t>(r.reason));
    putI32(out, position_notice::position, r.position);
    return out;
}

template <> std::optional<PlayerLeft> decode<PlayerLeft>(ByteView b) {
    if (!fits<PlayerLeft>(b)) return std::nullopt;
    // A reason of 3 reads as LoggedInElsewhere. A value of 9 or -1 lies outside 0 to 5 and reads
    // as Left, so the cast only ever receives a listed value.
    const std::int32_t reason = getI32(b, position_notice::reason);
    const bool known = reason >= 0 && reason <= static_cast<std::int32_t>(LeaveReason::NoSession);
    return PlayerLeft{getI32(b, position_notice::position),
                      known ? static_cast<LeaveReason>(reason) : LeaveReason::Left};
}

Bytes encode(const TableSnapshot& r) {
    Bytes out = start<TableSnapshot>();
    std::span<std::uint8_t> s(out);
    // All six slots are written in order; a default PlayerRecord, with user id 0, marks an empty
    // place.
    for (std::size_t i = 0; i < r.players.size(); ++i)
        encodeInto(s.subspan(table_snapshot::players + i * PlayerRecord::kSize).first<PlayerRecord::kSize>(),
                   r.players[i]);
    return out;
}

template <> std::optional<TableSnapshot> decode<TableSnapshot>(ByteView b) {
    if (!fits<TableSnapshot>(b)) return std::nullopt;
    TableSnapshot r;
    for (std::size_t i = 0; i < r.players.size(); ++i)
        r.players[i] =
            readPlayer(b.subspan(table_snapshot::players + i * PlayerRecord::kSize, PlayerRecord::kSize));
    return r;
}

Bytes encode(const PlayerReady& r) {
    Bytes out = start<PlayerReady>();
    putI32(out, position_notice::position, r.position);
    return out;
}

template <> std::optional<PlayerReady> decode<PlayerReady>(ByteView b) {
    if (!fits<PlayerReady>(b)) return std::nullopt;
    return PlayerReady{getI32(b, position_notice::position)};
}

Bytes encode(const RoundStart& r) {
    Bytes out = start<RoundStart>();
    putI32(out, round_start::firstPosition, r.firstPosition);
    return out;
}

template <> std::optional<RoundStart> decode<RoundStart>(ByteView b) {
    if (!fits<RoundStart>(b)) return std::nullopt;
    return RoundStart{getI32(b, round_start::firstPosition)};
}

Bytes encode(const BetMade& r) {
    using namespace bet_made;
    Bytes out = start<BetMade>();
    putI32(out, amount, r.amount);
    putI32(out, bettor, r.bettor);
    putI32(out, next, r.next);
    putU8(out, looked, r.looked ? 1 : 0);
    putI32(out, bettorCoins, r.bettorCoins);
    putI32(out, pot, r.pot);
    return out;
}

template <> std::optional<BetMade> decode<BetMade>(ByteView b) {
    using namespace bet_made;
    if (!fits<BetMade>(b)) return std::nullopt;
    return BetMade{getI32(b, amount),     getI32(b, bettor),      getI32(b, next),
                   getU8(b, looked) != 0, getI32(b, bettorCoins), getI32(b, pot)};
}

Bytes encode(const CardsSeen& r) {
    Bytes out = start<CardsSeen>();
    putI32(out, cards_seen::position, r.position);
    // Card j sits at 8 + 4 * j, that is at 8, 12 and 16.
    for (std::size_t j = 0; j < 3; ++j)
        putI32(out, cards_seen::cards + 4 * j, r.cards[j]);
    return out;
}

template <> std::optional<CardsSeen> decode<CardsSeen>(ByteView b) {
    if (!fits<CardsSeen>(b)) return std::nullopt;
    CardsSeen r;
    r.position = getI32(b, cards_seen::position);
    for (std::size_t j = 0; j < 3; ++j)
        r.cards[j] = getI32(b, cards_seen::cards + 4 * j);
    return r;
}

Bytes encode(const CompareResult& r) {
    using namespace compare_result;
    Bytes out = start<CompareResult>();
    putI32(out, challenger, r.challenger);
    putI32(out, challenged, r.challenged);
    putI32(out, winner, r.winner);
    putI32(out, next, r.next);
    putI32(out, challengerCoins, r.challengerCoins);
    putI32(out, pot, r.pot);
    putI32(out, stake, r.stake);
    return out;
}

template <> std::optional<CompareResult> decode<CompareResult>(ByteView b) {
    using namespace compare_result;
    if (!fits<CompareResult>(b)) return std::nullopt;
    return CompareResult{getI32(b, challenger), getI32(b, challenged),      getI32(b, winner),
                         getI32(b, next),       getI32(b, challengerCoins), getI32(b, pot),
                         getI32(b, stake)};
}

Bytes encode(const PlayerFolded& r) {
    Bytes out = start<PlayerFolded>();
    putI32(out, player_folded::position, r.position);
    putI32(out, player_folded::next, r.next);
    return out;
}

template <> std::optional<PlayerFolded> decode<PlayerFolded>(ByteView b) {
    if (!fits<PlayerFolded>(b)) return std::nullopt;
    return PlayerFolded{getI32(b, player_folded::position), getI32(b, player_folded::next)};
}

Bytes encode(const RoundEnd& r) {
    using namespace round_end;
    Bytes out = start<RoundEnd>();
    putI32(out, forcedExit, r.forcedExit);
    putI32(out, winnerCoins, r.winnerCoins);
    putI32(out, winner, r.winner);
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        // Row i's position is at 16 + 8 * i and its score four bytes later, so row 5 ends exactly
        // at 64.
        putI32(out, rows + rowStride * i, r.rows[i].position);
        putI32(out, rows + rowStride * i + 4, r.rows[i].score);
    }
    // Card j of slot s sits at 64 + 12 * s + 4 * j. Slot 5, card 2 is at 64 + 60 + 8 = 132, the
    // last four bytes of the 136.
    for (std::size_t s = 0; s < r.cards.size(); ++s)
        for (std::size_t j = 0; j < 3; ++j)
            putI32(out, cards + seatStride * s + 4 * j, r.cards[s][j]);
    return out;
}

template <> std::optional<RoundEnd> decode<RoundEnd>(ByteView b) {
    using namespace round_end;
    if (!fits<RoundEnd>(b)) return std::nullopt;
    RoundEnd r;
    r.forcedExit = getI32(b, forcedExit);
    r.winnerCoins = getI32(b, winnerCoins);
    r.winner = getI32(b, winner);
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        r.rows[i] = {getI32(b, rows + rowStride * i), getI32(b, rows + rowStride * i + 4)};
    for (std::size_t s = 0; s < r.cards.size(); ++s)
        for (std::size_t j = 0; j < 3; ++j)
            r.cards[s][j] = getI32(b, cards + seatStride * s + 4 * j);
    return r;
}

Bytes encode(const GiftAck&) {
    // GiftAck has no fields, so its datagram is the 4-byte code alone.
    return start<GiftAck>();
}

template <> std::optional<GiftAck> decode<GiftAck>(ByteView b) {
    if (!fits<GiftAck>(b)) return std::nullopt;
    return GiftAck{};
}

Bytes encode(const GiftGiven& r) {
    using namespace gift_given;
    Bytes out = start<GiftGiven>();
    putU32(out, giver, r.giverUserId);
    putU32(out, receiver, r.receiverUserId);
    putI32(out, giftId, r.giftId);
    putI32(out, count, r.count);
    putI32(out, giverCoins, r.giverCoins);
    putI32(out, giverSecond, r.giverSecondBalance);
    putI32(out, receiverCoins, r.receiverCoins);
    putI32(out, receiverSecond, r.receiverSecondBalance);
    return out;
}

template <> std::optional<GiftGiven> decode<GiftGiven>(ByteView b) {
    using namespace gift_given;
    // Unlike every other decoder, this one refuses a longer datagram too: it needs exactly 46
    // bytes, so a 47-byte GiftGiven returns nothing.
    if (b.size() != GiftGiven::kSize || !fits<GiftGiven>(b)) return std::nullopt;
    return GiftGiven{getU32(b, giver),         getU32(b, receiver),      getI32(b, giftId),
                     getI32(b, count),         getI32(b, giverCoins),    getI32(b, giverSecond),
                     getI32(b, receiverCoins), getI32(b, receiverSecond)};
}

} // namespace zjh

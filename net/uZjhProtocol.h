#pragma once
// Game records: every datagram the table client and the game server exchange, one record per
// datagram, little-endian and packed.
//
// How to use:
//   - Sending: fill a record struct and call encode(record); the result is the whole datagram with
//     its command code, every gap byte zero and every text cut to its field.
//   - Receiving: read the command code with gameCode(bytes), then decode<Record>(bytes). A decoder
//     returns nothing when the datagram carries another code or is too short for the fields it
//     reads; it never reads outside the span. GiftGiven is taken only at exactly 46 bytes.
//   - Text is raw GBK bytes (std::string); convert with util/Gbk.h where it meets the UI.
//   - Both directions are here: the client encodes requests and decodes replies, the reference
//     server and the bots do the opposite with the same functions.
// Fields the client never reads are not part of the structs and go out as zero.
#include "net/WireBytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zjh {

enum class GameCode : std::int32_t {
    LoginRequest = 1001,
    LoginReply = 1002,
    Heartbeat = 1003,
    LogoutRequest = 1004,
    PlayerLeft = 1005,
    TableSnapshot = 1006,
    ReadyRequest = 1007,
    PlayerReady = 1008,
    RoundStart = 1009,
    BetRequest = 1010,
    BetMade = 1011,
    LookRequest = 1012,
    CardsSeen = 1013,
    CompareRequest = 1014,
    CompareResult = 1015,
    FoldRequest = 1016,
    PlayerFolded = 1017,
    RoundEnd = 1019,
    LeaveRequest = 1020,
    GiftRequest = 5003,
    GiftAck = 5004,
    GiftGiven = 5005,
    TableChat = 7001,
};

// The command code at offset 0, or nothing for a datagram shorter than 4 bytes.
std::optional<std::int32_t> gameCode(wire::ByteView bytes);

// ---- Sub-records ----------------------------------------------------------------------------

// One player (134 bytes). A user id of 0 means an empty place.
struct PlayerRecord {
    static constexpr std::size_t kSize = 134;
    std::uint32_t userId = 0;
    std::string name; // at most 20 bytes
    std::uint8_t headIcon = 0;
    std::int32_t coins = 0;
    std::int32_t secondBalance = 0;
    std::uint8_t state = 0; // 2 means ready
    std::int32_t position = 0;
    bool operator==(const PlayerRecord&) const = default;
};

// One gift on offer (44 bytes), shared by the game and the room login replies.
struct GiftEntry {
    static constexpr std::size_t kSize = 44;
    std::int32_t id = 0;
    std::int32_t price = 0;
    std::string name;     // at most 12 bytes
    std::string unitWord; // at most 22 bytes: the counting word placed between count and name
    bool operator==(const GiftEntry&) const = default;
};

// The gift catalogue (444 bytes): a count, then always ten entry slots.
struct GiftTable {
    static constexpr std::size_t kSize = 444;
    static constexpr std::size_t kSlots = 10;
    std::int32_t count = 0; // as received; use offered() for a safe number of entries
    std::array<GiftEntry, kSlots> entries{};
    // The number of entries on offer: the count kept within 0 to 10.
    std::size_t offered() const;
    bool operator==(const GiftTable&) const = default;
};

// ---- Client to server -----------------------------------------------------------------------

struct LoginRequest {
    static constexpr GameCode kCode = GameCode::LoginRequest;
    static constexpr std::size_t kSize = 48;
    std::uint32_t userId = 0;
    std::string password; // cut to 32 bytes
    std::int32_t position = 0;
    bool operator==(const LoginRequest&) const = default;
};

struct Heartbeat {
    static constexpr GameCode kCode = GameCode::Heartbeat;
    static constexpr std::size_t kSize = 12;
    std::uint32_t userId = 0;
    std::int32_t tableKey = 0;
    bool operator==(const Heartbeat&) const = default;
};

struct LogoutRequest {
    static constexpr GameCode kCode = GameCode::LogoutRequest;
    static constexpr std::size_t kSize = 12;
    std::uint32_t userId = 0;
    std::int32_t tableKey = 0;
    bool operator==(const LogoutRequest&) const = default;
};

struct ReadyRequest {
    static constexpr GameCode kCode = GameCode::ReadyRequest;
    static constexpr std::size_t kSize = 20;
    std::uint32_t userId = 0;
    std::int32_t tableKey = 0;
    std::int32_t position = 0;
    bool operator==(const ReadyRequest&) const = default;
};

struct BetRequest {
    static constexpr GameCode kCode = GameCode::BetRequest;
    static constexpr std::size_t kSize = 24;
    std::uint32_t userId = 0;
    std::int32_t position = 0;
    std::int32_t tableKey = 0;
    std::int32_t amount = 0;
    bool looked = false;
    bool operator==(const BetRequest&) const = default;
};

struct LookRequest {
    static constexpr GameCode kCode = GameCode::LookRequest;
    static constexpr std::size_t kSize = 16;
    std::uint32_t userId = 0;
    std::int32_t position = 0;
    std::int32_t tableKey = 0;
    bool operator==(const LookRequest&) const = default;
};

struct CompareRequest {
    static constexpr GameCode kCode = GameCode::CompareRequest;
    static constexpr std::size_t kSize = 16;
    std::uint32_t userId = 0;
    std::int32_t tableKey = 0;
    std::uint32_t challengedUserId = 0;
    bool operator==(const CompareRequest&) const = default;
};

struct FoldRequest {
    static constexpr GameCode kCode = GameCode::FoldRequest;
    static constexpr std::size_t kSize = 16;
    std::uint32_t userId = 0;
    std::int32_t position = 0;
    std::int32_t tableKey = 0;
    bool operator==(const FoldRequest&) const = default;
};

struct LeaveRequest {
    static constexpr GameCode kCode = GameCode::LeaveRequest;
    static constexpr std::size_t kSize = 12;
    std::uint32_t userId = 0;
    std::int32_t position = 0;
    bool operator==(const LeaveRequest&) const = default;
};

struct GiftRequest {
    static constexpr GameCode kCode = GameCode::GiftRequest;
    static constexpr std::size_t kSize = 24;
    std::uint32_t userId = 0;
    std::int32_t tableKey = 0;
    std::uint32_t receiverUserId = 0;
    std::int32_t giftId = 0;
    std::int32_t count = 0;
    bool operator==(const GiftRequest&) const = default;
};

// Table chat goes both ways with the same layout. The client sends all 285 bytes; the server may
// relay only the used part (30 bytes plus the text), which encodeRelayed builds.
struct TableChat {
    static constexpr GameCode kCode = GameCode::TableChat;
    static constexpr std::size_t kSize = 285;
    static constexpr std::size_t kMinSize = 30;
    std::uint32_t userId = 0;
    std::string name; // cut to 16 bytes
    std::int32_t tableKey = 0;
    std::string text; // cut to 255 bytes
    bool operator==(const TableChat&) const = default;
};

// ---- Server to client -----------------------------------------------------------------------

struct LoginReply {
    static constexpr GameCode kCode = GameCode::LoginReply;
    static constexpr std::size_t kSize = 620;
    PlayerRecord player;
    std::int32_t tableKey = 0;
    GiftTable gifts;
    std::uint8_t result = 0; // 0 accepted, 1 wrong account or password, 2 not enough coins
    std::int32_t ante = 0;
    std::int32_t oneBetMax = 0;
    std::int32_t personalMax = 0;
    std::int32_t blindUnit = 0;
    std::int32_t openUnit = 0;
    bool operator==(const LoginReply&) const = default;
};

// Why a seat emptied or sits still. Our server writes it into the field before the position,
// which older clients skip; a value it does not know reads as Left.
enum class LeaveReason : std::int32_t {
    Left = 0,              // left the table (logged out, quit)
    SitsOut = 1,           // not ready when the round started: keeps the seat, is not dealt
    Absent = 2,            // not ready for too long: the seat is given up
    LoggedInElsewhere = 3, // the account logged in again from another place
    Silent = 4,            // nothing heard from the client for too long
    NoSession = 5,         // answer to a heartbeat the server has no session for (position -1)
};

struct PlayerLeft {
    static constexpr GameCode kCode = GameCode::PlayerLeft;
    static constexpr std::size_t kSize = 12;
    std::int32_t position = 0;
    LeaveReason reason = LeaveReason::Left;
    bool operator==(const PlayerLeft&) const = default;
};

struct TableSnapshot {
    static constexpr GameCode kCode = GameCode::TableSnapshot;
    static constexpr std::size_t kSize = 808;
    std::array<PlayerRecord, 6> players{};
    bool operator==(const TableSnapshot&) const = default;
};

struct PlayerReady {
    static constexpr GameCode kCode = GameCode::PlayerReady;
    static constexpr std::size_t kSize = 12;
    std::int32_t position = 0;
    bool operator==(const PlayerReady&) const = default;
};

struct RoundStart {
    static constexpr GameCode kCode = GameCode::RoundStart;
    static constexpr std::size_t kSize = 8;
    std::int32_t firstPosition = 0;
    bool operator==(const RoundStart&) const = default;
};

struct BetMade {
    static constexpr GameCode kCode = GameCode::BetMade;
    static constexpr std::size_t kSize = 32;
    std::int32_t amount = 0;
    std::int32_t bettor = 0;
    std::int32_t next = 0;
    bool looked = false;
    std::int32_t bettorCoins = 0;
    std::int32_t pot = 0;
    bool operator==(const BetMade&) const = default;
};

struct CardsSeen {
    static constexpr GameCode kCode = GameCode::CardsSeen;
    static constexpr std::size_t kSize = 20;
    std::int32_t position = 0;
    std::array<std::int32_t, 3> cards{};
    bool operator==(const CardsSeen&) const = default;
};

struct CompareResult {
    static constexpr GameCode kCode = GameCode::CompareResult;
    static constexpr std::size_t kSize = 32;
    std::int32_t challenger = 0;
    std::int32_t challenged = 0;
    std::int32_t winner = 0;
    std::int32_t next = 0;
    std::int32_t challengerCoins = 0;
    std::int32_t pot = 0;
    std::int32_t stake = 0;
    bool operator==(const CompareResult&) const = default;
};

struct PlayerFolded {
    static constexpr GameCode kCode = GameCode::PlayerFolded;
    static constexpr std::size_t kSize = 12;
    std::int32_t position = 0;
    std::int32_t next = 0;
    bool operator==(const PlayerFolded&) const = default;
};

struct RoundEnd {
    static constexpr GameCode kCode = GameCode::RoundEnd;
    static constexpr std::size_t kSize = 136;
    struct ScoreRow {
        std::int32_t position = -1; // -1 marks an empty row
        std::int32_t score = 0;     // 0 shows no score
        bool operator==(const ScoreRow&) const = default;
    };
    std::int32_t forcedExit = 0; // position of a player who quit by force; 0 for a normal end
    std::int32_t winnerCoins = 0;
    std::int32_t winner = 0;
    std::array<ScoreRow, 6> rows{};
    // cards[s][j]: card j of the player whose position mod 6 is s.
    std::array<std::array<std::int32_t, 3>, 6> cards{};
    bool operator==(const RoundEnd&) const = default;
};

struct GiftAck {
    static constexpr GameCode kCode = GameCode::GiftAck;
    static constexpr std::size_t kSize = 4;
    bool operator==(const GiftAck&) const = default;
};

struct GiftGiven {
    static constexpr GameCode kCode = GameCode::GiftGiven;
    static constexpr std::size_t kSize = 46;
    std::uint32_t giverUserId = 0;
    std::uint32_t receiverUserId = 0;
    std::int32_t giftId = 0;
    std::int32_t count = 0;
    std::int32_t giverCoins = 0;
    std::int32_t giverSecondBalance = 0;
    std::int32_t receiverCoins = 0;
    std::int32_t receiverSecondBalance = 0;
    bool operator==(const GiftGiven&) const = default;
};

// ---- Encoding -------------------------------------------------------------------------------

void encodeInto(std::span<std::uint8_t, PlayerRecord::kSize> out, const PlayerRecord& r);
void encodeInto(std::span<std::uint8_t, GiftEntry::kSize> out, const GiftEntry& r);
void encodeInto(std::span<std::uint8_t, GiftTable::kSize> out, const GiftTable& r);

wire::Bytes encode(const LoginRequest& r);
wire::Bytes encode(const Heartbeat& r);
wire::Bytes encode(const LogoutRequest& r);
wire::Bytes encode(const ReadyRequest& r);
wire::Bytes encode(const BetRequest& r);
wire::Bytes encode(const LookRequest& r);
wire::Bytes encode(const CompareRequest& r);
wire::Bytes encode(const FoldRequest& r);
wire::Bytes encode(const LeaveRequest& r);
wire::Bytes encode(const GiftRequest& r);
wire::Bytes encode(const TableChat& r); // all 285 bytes, as the client sends it
wire::Bytes encode(const LoginReply& r);
wire::Bytes encode(const PlayerLeft& r);
wire::Bytes encode(const TableSnapshot& r);
wire::Bytes encode(const PlayerReady& r);
wire::Bytes encode(const RoundStart& r);
wire::Bytes encode(const BetMade& r);
wire::Bytes encode(const CardsSeen& r);
wire::Bytes encode(const CompareResult& r);
wire::Bytes encode(const PlayerFolded& r);
wire::Bytes encode(const RoundEnd& r);
wire::Bytes encode(const GiftAck& r);
wire::Bytes encode(const GiftGiven& r);

// Table chat as the server relays it: 30 bytes plus the text, at most 285.
wire::Bytes encodeRelayed(const TableChat& r);

// ---- Decoding -------------------------------------------------------------------------------

// Sub-records from a span of at least their size (nothing otherwise); no command code is checked.
std::optional<PlayerRecord> decodePlayerRecord(wire::ByteView bytes);
std::optional<GiftEntry> decodeGiftEntry(wire::ByteView bytes);
std::optional<GiftTable> decodeGiftTable(wire::ByteView bytes);

// Whole datagrams: decode<BetMade>(bytes). Defined for every record above with a kCode.
template <class Record> std::optional<Record> decode(wire::ByteView bytes);

template <> std::optional<LoginRequest> decode<LoginRequest>(wire::ByteView bytes);
template <> std::optional<Heartbeat> decode<Heartbeat>(wire::ByteView bytes);
template <> std::optional<LogoutRequest> decode<LogoutRequest>(wire::ByteView bytes);
template <> std::optional<ReadyRequest> decode<ReadyRequest>(wire::ByteView bytes);
template <> std::optional<BetRequest> decode<BetRequest>(wire::ByteView bytes);
template <> std::optional<LookRequest> decode<LookRequest>(wire::ByteView bytes);
template <> std::optional<CompareRequest> decode<CompareRequest>(wire::ByteView bytes);
template <> std::optional<FoldRequest> decode<FoldRequest>(wire::ByteView bytes);
template <> std::optional<LeaveRequest> decode<LeaveRequest>(wire::ByteView bytes);
template <> std::optional<GiftRequest> decode<GiftRequest>(wire::ByteView bytes);
// At least 30 bytes and long enough for the text its length byte claims.
template <> std::optional<TableChat> decode<TableChat>(wire::ByteView bytes);
template <> std::optional<LoginReply> decode<LoginReply>(wire::ByteView bytes);
template <> std::optional<PlayerLeft> decode<PlayerLeft>(wire::ByteView bytes);
template <> std::optional<TableSnapshot> decode<TableSnapshot>(wire::ByteView bytes);
template <> std::optional<PlayerReady> decode<PlayerReady>(wire::ByteView bytes);
template <> std::optional<RoundStart> decode<RoundStart>(wire::ByteView bytes);
template <> std::optional<BetMade> decode<BetMade>(wire::ByteView bytes);
template <> std::optional<CardsSeen> decode<CardsSeen>(wire::ByteView bytes);
template <> std::optional<CompareResult> decode<CompareResult>(wire::ByteView bytes);
template <> std::optional<PlayerFolded> decode<PlayerFolded>(wire::ByteView bytes);
template <> std::optional<RoundEnd> decode<RoundEnd>(wire::ByteView bytes);
template <> std::optional<GiftAck> decode<GiftAck>(wire::ByteView bytes);
// Exactly 46 bytes, nothing else.
template <> std::optional<GiftGiven> decode<GiftGiven>(wire::ByteView bytes);

} // namespace zjh

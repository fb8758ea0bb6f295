#pragma once
// Server settings: table parameters, turn times, time-outs and the gift catalogue. Every value
// has a default, so the settings file is optional. The file is an INI file in UTF-8; a value
// stands alone on its line (comment lines start with ';'). Names are read without regard to case.
// A section or key not listed below, one given twice, a line that is neither, or bytes that are
// not UTF-8 text are errors naming their line: a misspelt key must not leave its default in force.
//
//   [table]
//   ; Each player's stake when a round starts.
//   Ante=10
//   ; The first bet of a player who has not looked, and of one who has: always twice as much.
//   BlindUnit=10
//   OpenUnit=20
//   ; The most one bet of a looked player may be (half of it for a blind player), and the most one
//   ; player may stake in a round.
//   SingleMax=1000
//   PersonalMax=10000
//   ; The coins needed to log in and to ready up: 120 antes unless given.
//   MinCoins=1200
//   ; Tables 1 to this number.
//   Tables=100
//   FirstTurnSeconds=40
//   TurnSeconds=30
//   ; How long ready players wait for the others at the table before playing without them...
//   ReadyWaitSeconds=15
//   ; ...and never before this long after the last round ended, while its result is on screen.
//   AfterRoundWaitSeconds=30
//   HeartbeatTimeoutSeconds=60
//   ; A seated player who is not ready when a round starts sits that round out and keeps the
//   ; seat; one who has not readied for this long by then leaves the seat.
//   AbsentSeconds=300
//   [limits]
//   ; Failed logins a minute from one source address: past half of them, the address's password
//   ; checks wait behind everyone else's and run only on an idle processor.
//   FailedLoginsPerSource=10
//   ; Failed logins a minute of one account from one address; more are dropped without checking
//   ; the password. Counted per address, so that failures elsewhere never lock the owner out.
//   FailedLoginsPerAccount=10
//   ; Requests a second of one seated player: gifts, chat lines, table actions (ready, bet, look,
//   ; compare, fold) and refused requests of any kind. Each may come in a burst of five times as
//   ; many; over it a request is dropped unanswered.
//   GiftsPerSecond=2
//   ChatsPerSecond=2
//   BetsPerSecond=4
//   RefusedPerSecond=1
//   ; Replies a second to one source address that has no session (refused logins), and bytes a
//   ; second of such replies in all; over either nothing is sent.
//   RepliesPerSource=3
//   ReplyBytesPerSecond=32768
//   [gifts]
//   ; Gift1 to Gift10: id (101 to 110), price, name, counting word.
//   Gift1=101,10,鲜花,朵
//
// Names and words are held as GBK bytes, ready for the wire.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zjh::server {

struct GiftItem {
    std::int32_t Id = 0;
    std::int32_t Price = 0;
    std::string Name; // GBK, at most 12 bytes
    std::string Word; // GBK, at most 22 bytes
};

struct Settings {
    std::int32_t Ante = 10;
    std::int32_t BlindUnit = 10;
    std::int32_t OpenUnit = 20;
    std::int32_t SingleMax = 1000;
    std::int32_t PersonalMax = 10000;
    std::int32_t MinCoins = 1200;
    int Tables = 100;
    int FirstTurnSeconds = 40;
    int TurnSeconds = 30;
    int ReadyWaitSeconds = 15;
    int AfterRoundWaitSeconds = 30;
    int HeartbeatTimeoutSeconds = 60;
    int AbsentSeconds = 300;
    int FailedLoginsPerSource = 10;
    int FailedLoginsPerAccount = 10;
    int GiftsPerSecond = 2;
    int ChatsPerSecond = 2;
    int BetsPerSecond = 4;
    int RefusedPerSecond = 1;
    int RepliesPerSource = 3;
    int ReplyBytesPerSecond = 32768;
    std::array<GiftItem, 10> Gifts = DefaultGifts();

    // Throws std::runtime_error naming the line and key when a value is missing its sense (a unit
    // of 0, an open unit that is not twice the blind unit, an ante below the blind unit or above
    // half the one-bet maximum, a gift id outside 101 to 110...), for the mistakes above, or when
    // the file cannot be read.
    static Settings LoadFile(const std::string& fileName);
    static Settings Parse(std::string_view utf8Text);

    // The catalogue entry of a gift id; nullptr for an unknown id.
    const GiftItem* FindGift(std::int32_t id) const;

    static std::array<GiftItem, 10> DefaultGifts();
};

} // namespace zjh::server

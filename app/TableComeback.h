#pragma once
// Coming back after a dropped line. The game server answers a seated client's heartbeat, so when
// nothing at all arrives a few seconds after one (the window also sends one after each request
// the table answers), the line is taken as down: the table says so over its middle, what arrives
// for the old seat is dropped, and the client logs in again by itself, from the same socket with
// the same account and position, every couple of seconds until the server answers.
//
// The server's answer is followed by the table as the running round found it and the round's
// records so far; the table is cleared first and the round's own handlers rebuild it from them. A
// server that ended the seat meanwhile says so to the heartbeat sent before each login: the
// player is then told, as for any lost seat.
//
// Nothing runs while the line is fine but the watch's one-shot wait after each heartbeat.
#include "net/LinkWatch.h"
#include "net/WireBytes.h"
#include "net/uZjhProtocol.h"

#include <QDeadlineTimer>
#include <cstdint>
#include <functional>

namespace zjh {

struct TableView;
class TD2_Lable;

class TableComeback final {
public:
    // What an accepted login reply means for the table.
    enum class Answer {
        Fresh,    // an ordinary login: nothing to undo
        Rebuild,  // the seat is back: clear the table, the records that follow rebuild it
        SeatGone, // the server had ended the seat: tell the player
    };

    // `arrivals` counts the game link's datagrams. `probe` sends the heartbeat with the old table
    // key and then the login, and counts the login as waiting for its answer.
    TableComeback(TableView& view, std::function<std::uint64_t()> arrivals, std::function<void()> probe);

    // A heartbeat went out while seated with no login waiting: the wait for any datagram starts.
    void HeartbeatSent();
    // Looks at a record before the table handles it; false when it must not reach the table: while
    // the line is down, everything for the old seat but a login reply. A "no session" answer
    // meanwhile is remembered. While the table is rebuilt, the player's own bets count into its
    // stake as they come again: the stake otherwise counts a bet when the player makes it.
    bool Admits(wire::ByteView record);
    // The player acted: a bet of the player's that comes now was counted when it was made.
    void ActionSent() { rebuilding_ = false; }
    // The login reply `r` came. Call before applying an accepted one.
    Answer Answered(const LoginReply& r);
    // A login reply that no login waits for but that repeats the answer just taken (an earlier
    // probe answered late): the records after it rebuild the table once more.
    bool Repeats(const LoginReply& r, std::int32_t tableKey) const;
    // The seat is gone or the window closes: no watching, no probing, no label.
    void Stop();

    bool Down() const { return watch_.Down(); }
    // "LblLinkDown", over the middle of the table while the line is down.
    TD2_Lable* Label() const { return label_; }

private:
    void ShowLabel(bool shown);

    TableView& v_;
    LinkWatch watch_;
    std::function<void()> probe_;
    TD2_Lable* label_ = nullptr;
    bool seatGone_ = false;
    bool rebuilding_ = false; // from a comeback's answer to the player's next action
    // Until when a repeated answer to an earlier probe may still come.
    QDeadlineTimer repeatsUntil_{0};
};

} // namespace zjh

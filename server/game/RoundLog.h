#pragma once
// What a table said during its running round, kept so that a player who comes back (a repeated
// login, a login from a new socket) can be shown the round as the others saw it: first the table
// as its clients had it when the round started, then every record of the round in order, with the
// player's own copy of a record that differs per player (the looked cards). A client rebuilds the
// round from these with its ordinary handlers, so no record of its own is needed for a comeback.
//
// Bounded: a round that says more than kMaxBytes is no longer kept, and a player coming back then
// gets the seats only, as before a round.
#include "net/WireBytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zjh::server {

class RoundLog final {
public:
    // A round of six players betting the minimum up to the personal maximum says about 200 KB;
    // real rounds say a few hundred bytes. Kept per table, so a hundred tables hold 6.4 MB at most.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // Starts a round's log with the snapshot its clients had when it started.
    void Begin(wire::Bytes snapshot);
    // A record everyone at the table got; nothing while no round is being kept.
    void Add(const wire::Bytes& record);
    // A record `owner` got as `own` and everyone else as `others`.
    void Add(const wire::Bytes& others, std::uint32_t owner, const wire::Bytes& own);
    void Clear();

    // A round is being kept and nothing of it was lost to the bound.
    bool Complete() const { return active_ && !overflowed_; }
    // The round's records as `userId` gets them, in order; empty when the round is not complete.
    std::vector<wire::Bytes> For(std::uint32_t userId) const;

private:
    struct Entry {
        wire::Bytes Record;      // what everyone got, or everyone but the owner
        std::uint32_t Owner = 0; // 0: no private copy
        wire::Bytes Own;
    };
    bool Fits(std::size_t more);

    std::vector<Entry> entries_;
    std::size_t bytes_ = 0;
    bool active_ = false;
    bool overflowed_ = false;
};

} // namespace zjh::server

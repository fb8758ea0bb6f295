#pragma once
// Gifts made close together share one durable commit. A commit waits for the disk (a few
// milliseconds), and the server has one thread: a burst of gifts each committed on its own would
// hold up every table for as long as the burst lasts.
//
// While a caller holds the batch (the server's loop, for one pass over its ports), each gift is
// written into one open transaction of the back end, in a savepoint of its own, so that a gift
// the giver cannot pay undoes only itself and is refused at once. What the caller does once a gift
// is made (its replies and notices) waits for the commit, and so does any work queued behind it
// (AfterCommit), all in the order it came. A commit that fails refuses every gift of the batch:
// nothing of it was written and no reply says otherwise. A batch is bounded (in gifts and in time)
// so that it never becomes a long wait of its own. Any other use of the database commits the batch
// first, so that every other coin movement sees the gifts before it and runs in its own
// transaction as before.
#include "server/core/AccountsBackEnd.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zjh::server {

// What became of a gift: made and durable, refused (the giver cannot pay, an account is missing),
// or not made because the database failed (Fault says how).
struct GiftOutcome {
    std::optional<GiftTransfer> Made;
    std::string Fault;
};
using GiftDone = std::function<void(const GiftOutcome&)>;

class AccountsBatch final {
public:
    // A batch commits once it holds this many gifts, or once it has been open `longest`.
    static constexpr std::size_t kMostGifts = 256;

    AccountsBatch(AccountsBackEnd& store, std::chrono::milliseconds longest)
        : store_(store), longest_(longest) {}
    // A batch still open is rolled back: none of its gifts was reported to anyone.
    ~AccountsBatch();
    AccountsBatch(const AccountsBatch&) = delete;
    AccountsBatch& operator=(const AccountsBatch&) = delete;

    // Holds may nest; the last Release commits.
    void Hold() { ++holds_; }
    void Release();

    // Makes the gift of `total`; `done` learns its outcome once that is final: at once when no one
    // holds the batch or when the gift is refused or fails, else after the commit.
    void Gift(std::uint32_t giver, std::uint32_t receiver, std::int64_t total, GiftDone done);
    // Whether made gifts wait for the commit: work that must not overtake them waits too.
    bool Deferring() const { return !waiting_.empty(); }
    // Runs `work` now, or, while gifts wait for the commit, after them.
    void AfterCommit(std::function<void()> work);
    // Commits the open batch, if any, and does what waited for it.
    void Commit() noexcept;

private:
    struct Waiting {
        GiftDone Done; // a gift's, or else
        std::optional<GiftTransfer> Made;
        std::function<void()> Work; // work queued behind the gifts
    };
    // Tells each waiting gift its outcome (refused with `fault` when it is not empty) and runs the
    // queued work, in order.
    static void Finish(std::vector<Waiting> waiting, const std::string& fault) noexcept;

    AccountsBackEnd& store_;
    std::chrono::milliseconds longest_;
    int holds_ = 0;
    bool open_ = false;
    std::size_t gifts_ = 0;
    std::chrono::steady_clock::time_point openedAt_;
    std::vector<Waiting> waiting_;
};

} // namespace zjh::server

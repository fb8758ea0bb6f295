/*
 * Routes each gift either straight to the back end, when no one holds the batch, or into one open
 * batch transaction. Made gifts and queued work wait in waiting_ until Commit runs them in arrival
 * order. Hold and Release bracket a pass, and the last Release commits, as do the gift-count and
 * age bounds.
 */
#include "server/core/AccountsBatch.h"

#include "server/core/Log.h"

#include <utility>

namespace zjh::server {

AccountsBatch::~AccountsBatch() {
    if (open_) store_.AbandonBatch();
}

void AccountsBatch::Release() {
    // Commit does nothing when no gift opened a transaction during the hold.
    if (--holds_ == 0) Commit();
}

void AccountsBatch::Gift(std::uint32_t giver, std::uint32_t receiver, std::int64_t total, GiftDone done) {
    GiftOutcome outcome;
    // With no holder the gift is its own transaction: done learns the outcome before Gift returns,
    // and a DatabaseError becomes Fault instead of escaping.
    if (holds_ == 0) {
        try {
            outcome.Made = store_.Gift(giver, receiver, total);
        } catch (const DatabaseError& e) {
            outcome.Fault = e.what();
        }
        done(outcome);
        return;
    }
    try {
        // The first gift of a hold opens the transaction and starts the clock the age bound
        // measures from.
        if (!open_) {
            store_.BeginBatch();
            open_ = true;
            gifts_ = 0;
            openedAt_ = std::chrono::steady_clock::now();
        }
        outcome.Made = store_.GiftInBatch(giver, receiver, total);
    } catch (const DatabaseError& e) {
        outcome.Fault = e.what();
        // A fault that ended the whole transaction took the batch's earlier gifts with it.
        if (open_ && !store_.BatchOpen()) {
            store_.AbandonBatch();
            open_ = false;
            // Every gift already waiting gets this same fault, in order, before this gift's own
            // done runs below.
            Finish(std::exchange(waiting_, {}), outcome.Fault);
        }
    }
    // Refused or failed gifts are answered at once; only made ones depend on the commit.
    if (!outcome.Made) {
        done(outcome);
        return;
    }
    waiting_.push_back({std::move(done), std::move(outcome.Made), {}});
    // The age is checked only when a gift arrives. Example: with longest_ at 5 ms, a gift arriving
    // 6 ms after the batch opened commits it, and so does the 256th gift.
    if (++gifts_ >= kMostGifts || std::chrono::steady_clock::now() - openedAt_ >= longest_) Commit();
}

void AccountsBatch::AfterCommit(std::function<void()> work) {
    if (!Deferring()) {
        work();
        return;
    }
    waiting_.push_back({{}, std::nullopt, std::move(work)});
}

void AccountsBatch::Commit() noexcept {
    if (!open_) return;
    // Cleared first, so a failed commit is not tried again.
    open_ = false;
    std::string fault;
    try {
        store_.CommitBatch();
    } catch (const std::exception& e) {
        fault = e.what();
        store_.AbandonBatch();
    }
    // Taken out first: what runs now may use the database again, and sends at once.
    Finish(std::exchange(waiting_, {}), fault);
}

void AccountsBatch::Finish(std::vector<Waiting> waiting, const std::string& fault) noexcept {
    for (Waiting& w : waiting) {
        try {
            // An entry with no Done is queued work; gifts get their transfer only when the commit
            // succeeded.
            if (!w.Done)
                w.Work();
            else if (fault.empty())
                w.Done(GiftOutcome{std::move(w.Made), {}});
            else
                w.Done(GiftOutcome{std::nullopt, fault});
        } catch (const std::exception& e) {
            // One caller's fault must not keep the others' replies from going out.
            LogLine(std::string("after a gift's commit: ") + e.what());
        }
    }
}

} // namespace zjh::server

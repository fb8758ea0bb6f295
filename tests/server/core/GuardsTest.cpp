#include "server/core/Guards.h"
#include "server/core/Accounts.h"
#include "server/core/Log.h"
#include "server/core/LoginGate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <poll.h>
#include <sodium.h>

namespace zjh::server {
namespace {

TEST(TokenBuckets, SpendRefillGiveBackAndForgetFullBuckets) {
    TokenBuckets b(3, 1, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(b.Take(7, 0)) << i;
    EXPECT_FALSE(b.Take(7, 0));
    EXPECT_FALSE(b.Take(7, 999));
    EXPECT_TRUE(b.Take(7, 1000)); // one token a second
    b.Give(7, 1000);
    EXPECT_TRUE(b.Take(7, 1000));
    EXPECT_FALSE(b.Take(7, 1000));

    // Two keys at most: a third is refused while both buckets are in use...
    EXPECT_TRUE(b.Take(8, 1000));
    EXPECT_FALSE(b.Take(9, 1000));
    EXPECT_EQ(b.Size(), 2u);
    // ...and taken once a bucket has filled up again and can be forgotten.
    EXPECT_TRUE(b.Take(9, 5000));
    EXPECT_LE(b.Size(), 2u);
}

TEST(ReplyBudget, LimitsEachSourceAndTheTotalBytes) {
    ReplyBudget budget(3, 2000);
    int toOne = 0;
    for (int i = 0; i < 10; ++i)
        toOne += budget.Allow(1, 100, 0);
    EXPECT_EQ(toOne, 3);
    // 1700 bytes are left: two 620-byte replies to fresh sources fit, the third does not.
    EXPECT_TRUE(budget.Allow(2, 620, 0));
    EXPECT_TRUE(budget.Allow(3, 620, 0));
    EXPECT_FALSE(budget.Allow(4, 620, 0));
    // A reply refused for its size costs its source nothing.
    EXPECT_TRUE(budget.Allow(4, 400, 0));
    EXPECT_TRUE(budget.Allow(4, 620, 1000));
}

std::string hashOf(const char* password) {
    char out[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str(out, password, std::strlen(password), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    return out;
}

// Waits for the verdict of a check on worker threads, as the server's loop does.
PasswordChecks::Verdict verdict(PasswordChecks& checks, std::uint64_t ticket) {
    for (int i = 0; i < 1000; ++i) {
        pollfd p{checks.WakeFd(), POLLIN, 0};
        ::poll(&p, 1, 20);
        checks.ClearWake();
        if (const auto v = checks.Take(ticket)) return *v;
    }
    ADD_FAILURE() << "no verdict";
    return PasswordChecks::Verdict::Dropped;
}

using Verdict = PasswordChecks::Verdict;

TEST(PasswordChecks, WorkersAnswerThroughTheWakeDescriptor) {
    const HashLimits cost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    PasswordChecks checks({1, 1}, 8, cost);
    ASSERT_GE(checks.WakeFd(), 0);
    const std::string hash = hashOf("secret");
    const auto right = checks.Submit(1, false, hash, "secret");
    const auto wrong = checks.Submit(2, true, hash, "Secret");
    const auto unknown = checks.Submit(3, false, "", "secret");
    ASSERT_TRUE(right && wrong && unknown);
    EXPECT_EQ(verdict(checks, *right), Verdict::Match);
    EXPECT_EQ(verdict(checks, *wrong), Verdict::NoMatch) << "late checks run too";
    EXPECT_EQ(verdict(checks, *unknown), Verdict::NoMatch);
    EXPECT_FALSE(checks.Take(*right)); // a verdict is taken once
    EXPECT_EQ(checks.Submitted(), 3u);
}

// Decoys of the interactive cost keep a worker busy long enough to queue checks behind it.
const HashLimits slow{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};

TEST(PasswordChecks, SourcesAreServedInTurnWhateverOneOfThemQueued) {
    PasswordChecks checks({1, 1}, 8, slow);
    ASSERT_TRUE(checks.Submit(9, false, "", "busy"));
    for (int i = 0; i < 1000 && checks.Queued() > 0; ++i)
        ::poll(nullptr, 0, 1);
    const auto a1 = checks.Submit(1, false, "", "a");
    const auto a2 = checks.Submit(1, false, "", "a");
    EXPECT_FALSE(checks.Submit(1, false, "", "a")) << "two checks of one source wait at most";
    const auto b = checks.Submit(2, false, "", "b");
    ASSERT_TRUE(a1 && a2 && b);
    // Source 1 was first, so its first check goes first; then source 2 before its second.
    std::vector<std::uint64_t> order;
    for (int i = 0; i < 1000 && order.size() < 3; ++i) {
        pollfd p{checks.WakeFd(), POLLIN, 0};
        ::poll(&p, 1, 20);
        checks.ClearWake();
        for (const auto t : {*a1, *a2, *b})
            if (checks.Take(t)) order.push_back(t);
    }
    EXPECT_EQ(order, (std::vector<std::uint64_t>{*a1, *b, *a2}));
}

TEST(PasswordChecks, AFullQueueMakesRoomOnlyForACheckServedEarlier) {
    PasswordChecks checks({1, 1}, 2, slow);
    // One busy worker of each kind, so that what follows waits.
    ASSERT_TRUE(checks.Submit(8, false, "", "busy"));
    ASSERT_TRUE(checks.Submit(9, true, "", "busy"));
    for (int i = 0; i < 1000 && checks.Queued() > 0; ++i)
        ::poll(nullptr, 0, 1);
    const auto late1 = checks.Submit(5, true, "", "x");
    const auto late2 = checks.Submit(6, true, "", "x");
    ASSERT_TRUE(late1 && late2);
    EXPECT_FALSE(checks.Submit(7, true, "", "x")) << "a late check never pushes out an earlier one";
    const auto punctual = checks.Submit(7, false, "", "x");
    ASSERT_TRUE(punctual);
    EXPECT_EQ(checks.Take(*late2), Verdict::Dropped) << "the last in line makes room";
    EXPECT_FALSE(checks.Take(*late1));
    EXPECT_EQ(verdict(checks, *punctual), Verdict::NoMatch);
    EXPECT_EQ(verdict(checks, *late1), Verdict::NoMatch);
}

class LoginGateTest : public ::testing::Test {
protected:
    LoginGateTest() {
        SetLogEnabled(false);
        db.Add(1, "p", "right", 0, 5000);
    }
    static Settings Limits() {
        Settings s;
        s.FailedLoginsPerSource = 4;
        s.FailedLoginsPerAccount = 6;
        return s;
    }
    std::optional<LoginGate::Outcome> Try(std::uint32_t address, std::uint32_t user, const char* password) {
        auto now = gate.Begin({address, 5000, user, {}}, password, nowMs);
        for (auto& o : gate.Finish(nowMs))
            now = std::move(o);
        return now;
    }
    Accounts db{":memory:", Accounts::HashCost::Minimal};
    Settings settings = Limits();
    Guards guards{settings, db};
    LoginGate gate{db, guards};
    std::int64_t nowMs = 0;
};

TEST_F(LoginGateTest, FailuresOfAnAccountAreBudgetedPerAddressBeforeAnyHashing) {
    db.Add(2, "q", "other", 0, 5000);
    // Six failures of account 1 from one address are checked; the rest are dropped unchecked.
    for (int i = 0; i < 10; ++i) {
        const auto o = Try(100, 1, "wrong");
        EXPECT_EQ(o.has_value(), i < 6) << i;
        if (o) {
            EXPECT_FALSE(o->Checked);
        }
    }
    EXPECT_EQ(guards.Checks.Submitted(), 6u);
    // Nobody failing elsewhere locks the owner out, and the attacker's address still serves the
    // others behind it, whose source budget is long spent.
    const auto owner = Try(101, 1, "right");
    ASSERT_TRUE(owner && owner->Checked);
    const auto neighbour = Try(100, 2, "other");
    ASSERT_TRUE(neighbour && neighbour->Checked);
    EXPECT_EQ(neighbour->Checked->UserId, 2u);
    // An unknown id is checked like a known one.
    EXPECT_TRUE(Try(100, 999, "wrong"));
    EXPECT_EQ(guards.Checks.Submitted(), 9u);
    // Failures keep the source's tokens (seven failed, with four to spend); successes gave theirs back.
    EXPECT_DOUBLE_EQ(guards.FailedBySource.Tokens(100, nowMs), 0);
    EXPECT_DOUBLE_EQ(guards.FailedBySource.Tokens(101, nowMs), 4);
    // The budget refills over time (per minute).
    nowMs += 60000;
    EXPECT_TRUE(Try(100, 1, "wrong"));
}

TEST_F(LoginGateTest, ARememberedPasswordPassesEvenWhenTheBudgetsAreSpent) {
    ASSERT_TRUE(Try(100, 1, "right")->Checked);
    for (int i = 0; i < 20; ++i)
        Try(300, 1, "wrong");
    EXPECT_FALSE(Try(300, 1, "wrong")) << "the budget of account 1 at 300 is spent";
    const std::uint64_t hashed = guards.Checks.Submitted();
    const auto o = Try(300, 1, "right");
    ASSERT_TRUE(o && o->Checked);
    EXPECT_EQ(guards.Checks.Submitted(), hashed); // no slow check needed
}

} // namespace
} // namespace zjh::server

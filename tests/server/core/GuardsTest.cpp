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
bool verdict(PasswordChecks& checks, std::uint64_t ticket) {
    for (int i = 0; i < 500; ++i) {
        pollfd p{checks.WakeFd(), POLLIN, 0};
        ::poll(&p, 1, 20);
        checks.ClearWake();
        if (const auto v = checks.Take(ticket)) return *v;
    }
    ADD_FAILURE() << "no verdict";
    return false;
}

TEST(PasswordChecks, WorkersAnswerThroughTheWakeDescriptor) {
    const HashLimits cost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    PasswordChecks checks(2, 8, cost);
    ASSERT_GE(checks.WakeFd(), 0);
    const std::string hash = hashOf("secret");
    const auto right = checks.Submit(hash, "secret");
    const auto wrong = checks.Submit(hash, "Secret");
    const auto unknown = checks.Submit("", "secret");
    ASSERT_TRUE(right && wrong && unknown);
    EXPECT_TRUE(verdict(checks, *right));
    EXPECT_FALSE(verdict(checks, *wrong));
    EXPECT_FALSE(verdict(checks, *unknown));
    EXPECT_FALSE(checks.Take(*right)); // a verdict is taken once
    EXPECT_EQ(checks.Submitted(), 3u);
}

TEST(PasswordChecks, AFullQueueRefusesAtOnce) {
    // Decoys of the interactive cost keep the one worker busy while the queue fills.
    const HashLimits slow{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
    PasswordChecks checks(1, 2, slow);
    const auto first = checks.Submit("", "a");
    const auto second = checks.Submit("", "b");
    EXPECT_TRUE(first && second);
    EXPECT_FALSE(checks.Submit("", "c"));
    EXPECT_FALSE(verdict(checks, *first));
    EXPECT_FALSE(verdict(checks, *second));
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

TEST_F(LoginGateTest, FailuresAreBudgetedBySourceAndByAccountBeforeAnyHashing) {
    // Four failures from one source are checked; the rest are dropped unchecked.
    for (int i = 0; i < 10; ++i) {
        const auto o = Try(100, 1, "wrong");
        EXPECT_EQ(o.has_value(), i < 4) << i;
        if (o) {
            EXPECT_FALSE(o->Checked);
        }
    }
    EXPECT_EQ(guards.Checks.Submitted(), 4u);
    // The account's budget (six) runs out after two more sources; an unknown id costs the same.
    EXPECT_TRUE(Try(101, 1, "wrong"));
    EXPECT_TRUE(Try(102, 1, "wrong"));
    EXPECT_FALSE(Try(103, 1, "right"));
    EXPECT_TRUE(Try(103, 999, "wrong"));
    EXPECT_EQ(guards.Checks.Submitted(), 7u);
    // Budgets refill over time (per minute).
    nowMs += 60000;
    const auto later = Try(103, 1, "right");
    ASSERT_TRUE(later && later->Checked);
    EXPECT_EQ(later->Checked->UserId, 1u);
}

TEST_F(LoginGateTest, ARememberedPasswordPassesEvenWhenTheBudgetsAreSpent) {
    ASSERT_TRUE(Try(100, 1, "right")->Checked);
    for (int i = 0; i < 20; ++i)
        Try(static_cast<std::uint32_t>(200 + i), 1, "wrong");
    const std::uint64_t hashed = guards.Checks.Submitted();
    const auto o = Try(300, 1, "right");
    ASSERT_TRUE(o && o->Checked);
    EXPECT_EQ(guards.Checks.Submitted(), hashed); // no slow check needed
}

} // namespace
} // namespace zjh::server

#include "server/core/Guards.h"
#include "server/core/Accounts.h"
#include "server/core/Log.h"
#include "server/core/LoginGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <set>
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

const HashLimits cheap{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
// Hashes of the interactive cost keep a worker busy long enough to queue checks behind it.
const HashLimits slow{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};

std::string hashOf(const char* password, HashLimits cost = cheap) {
    char out[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str(out, password, std::strlen(password), cost.Ops, cost.Memory), 0);
    return out;
}

// A check that keeps its worker busy for one slow hash.
const std::string& busyHash() {
    static const std::string hash = hashOf("busy", slow);
    return hash;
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
using Standing = PasswordChecks::Standing;

TEST(PasswordChecks, WorkersAnswerThroughTheWakeDescriptor) {
    PasswordChecks checks({1, 1}, 8, cheap);
    ASSERT_GE(checks.WakeFd(), 0);
    const std::string hash = hashOf("secret");
    const auto right = checks.Submit(1, Standing::Trusted, hash, "secret");
    const auto wrong = checks.Submit(2, Standing::Late, hash, "Secret");
    const auto unknown = checks.Submit(3, Standing::Clean, "", "secret");
    ASSERT_TRUE(right && wrong && unknown);
    EXPECT_EQ(verdict(checks, *right), Verdict::Match);
    EXPECT_EQ(verdict(checks, *wrong), Verdict::NoMatch) << "late checks run too";
    EXPECT_EQ(verdict(checks, *unknown), Verdict::NoMatch);
    EXPECT_FALSE(checks.Take(*right)); // a verdict is taken once
    EXPECT_EQ(checks.Submitted(), 3u);
}

TEST(PasswordChecks, SourcesAreServedInTurnWhateverOneOfThemQueued) {
    // Trusted checks stay with the punctual worker, so the order is its alone.
    PasswordChecks checks({1, 1}, 8, slow);
    // Slow checks, so that each verdict is taken before the next one is ready.
    const std::string& hash = busyHash();
    ASSERT_TRUE(checks.Submit(9, Standing::Trusted, busyHash(), "busy"));
    for (int i = 0; i < 1000 && checks.Queued() > 0; ++i)
        ::poll(nullptr, 0, 1);
    const auto a1 = checks.Submit(1, Standing::Trusted, hash, "a");
    const auto a2 = checks.Submit(1, Standing::Trusted, hash, "a");
    EXPECT_FALSE(checks.Submit(1, Standing::Trusted, hash, "a")) << "two checks of one source wait at most";
    const auto b = checks.Submit(2, Standing::Trusted, hash, "b");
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

TEST(PasswordChecks, LateWorkersNeverTakeACleanCheckAndPunctualOnesStillServeFailingOnes) {
    PasswordChecks checks({1, 1}, 8, slow);
    // The punctual worker busy: a clean check waits for it rather than go to the idle-priority
    // worker, which a busy host might never run.
    const auto busy = checks.Submit(90, Standing::Trusted, busyHash(), "busy");
    ASSERT_TRUE(busy);
    for (int i = 0; i < 1000 && checks.Queued() > 0; ++i)
        ::poll(nullptr, 0, 1);
    const auto clean = checks.Submit(1, Standing::Clean, hashOf("c"), "c");
    ASSERT_TRUE(clean);
    ::poll(nullptr, 0, 10);
    if (!checks.Take(*busy)) {
        EXPECT_EQ(checks.Queued(), 1u) << "the late worker took a clean check";
    }
    EXPECT_EQ(verdict(checks, *clean), Verdict::Match);
    // The late worker busy: a failing check still gets the idle punctual one.
    ASSERT_TRUE(checks.Submit(91, Standing::Late, busyHash(), "busy"));
    const auto failing = checks.Submit(2, Standing::Failing, hashOf("f"), "f");
    ASSERT_TRUE(failing);
    EXPECT_EQ(verdict(checks, *failing), Verdict::Match);
}

TEST(PasswordChecks, AFullQueuePushesOutTheOldestOfTheWorstStandingUnlessItStandsBetter) {
    // Four seats: failing and late sources may hold two, sources without trust three.
    PasswordChecks checks({1, 1}, 4, slow);
    const std::string hash = hashOf("secret");
    // One busy worker of each kind, so that what follows waits.
    ASSERT_TRUE(checks.Submit(90, Standing::Trusted, busyHash(), "busy"));
    ASSERT_TRUE(checks.Submit(91, Standing::Late, busyHash(), "busy"));
    for (int i = 0; i < 1000 && checks.Queued() > 0; ++i)
        ::poll(nullptr, 0, 1);
    struct Step {
        std::uint32_t Source;
        Standing Of;
        int Pushed; // the source whose check is pushed out; 0: none; -1: the new one is refused
    };
    const Step steps[] = {
        {5, Standing::Late, 0},      {6, Standing::Late, 0},
        {7, Standing::Late, 5},    // the failing share is full: the oldest late check goes
        {8, Standing::Failing, 6}, // a better standing pushes out a worse one
        {10, Standing::Clean, 0},    {11, Standing::Clean, 7},   // the share without trust is full
        {12, Standing::Trusted, 0},  {13, Standing::Trusted, 8}, // the whole queue is full
        {14, Standing::Clean, 10}, // among equals the oldest goes: a newcomer gets a seat
        {15, Standing::Trusted, 11}, {16, Standing::Clean, 14},
        {17, Standing::Failing, -1}, // everything waiting stands better
        {18, Standing::Clean, 16},
    };
    std::map<std::uint32_t, std::uint64_t> ticketOf;
    for (const Step& step : steps) {
        const auto ticket = checks.Submit(step.Source, step.Of, hash, "x");
        EXPECT_EQ(ticket.has_value(), step.Pushed >= 0) << step.Source;
        if (ticket) ticketOf[step.Source] = *ticket;
        for (const auto& [source, t] : ticketOf)
            if (checks.Take(t)) {
                EXPECT_EQ(static_cast<int>(source), step.Pushed) << "pushed out by " << step.Source;
                ticketOf.erase(source);
                break;
            }
    }
    std::vector<std::uint32_t> left;
    for (const auto& [source, t] : ticketOf) {
        EXPECT_EQ(verdict(checks, t), Verdict::NoMatch) << source;
        left.push_back(source);
    }
    EXPECT_EQ(left, (std::vector<std::uint32_t>{12, 13, 15, 18}));
}

using std::chrono::steady_clock;

// Context switches of this process's threads that are not in `before`: a thread waiting with a
// deadline, however far, shows up here when it wakes.
std::set<std::string> threadsNow() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename().string());
    return ids;
}
long switchesOfThreadsSince(const std::set<std::string>& before) {
    long switches = 0;
    for (const std::string& id : threadsNow()) {
        if (before.contains(id)) continue;
        std::ifstream status("/proc/self/task/" + id + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                switches += std::stol(line.substr(line.find(':') + 1));
    }
    return switches;
}

TEST(PasswordChecks, UnknownIdsTakeNoWorkerNorQueuePlaceAndNothingWakesOnceTheyAreAnswered) {
    const auto before = threadsNow();
    // Unknown ids are answered after about one hash four times as slow as a slow one; the known
    // id's check is a cheap one, well ahead of them even on a loaded machine.
    PasswordChecks checks({1, 1}, 8, HashLimits{4 * slow.Ops, slow.Memory});
    const std::string known = hashOf("k");
    std::vector<std::uint64_t> unknown;
    for (std::uint32_t source = 1; source <= 50; ++source) {
        const auto ticket = checks.Submit(source, Standing::Clean, "", "guess");
        ASSERT_TRUE(ticket) << "the queue holds eight, yet unknown id " << source << " was refused";
        unknown.push_back(*ticket);
    }
    ASSERT_TRUE(checks.Submit(1, Standing::Clean, "", "guess"));
    EXPECT_FALSE(checks.Submit(1, Standing::Clean, known, "k")) << "they count among their source's checks";
    const auto real = checks.Submit(100, Standing::Clean, known, "k");
    ASSERT_TRUE(real);
    EXPECT_EQ(verdict(checks, *real), Verdict::Match);
    EXPECT_EQ(checks.Unanswered(), 51u) << "the known id waited for unknown ones";
    for (const auto ticket : unknown)
        EXPECT_EQ(verdict(checks, ticket), Verdict::NoMatch);
    EXPECT_EQ(checks.Hashed(), 1u);

    while (checks.Unanswered() > 0)
        ::poll(nullptr, 0, 5);
    const long switches = switchesOfThreadsSince(before);
    ::poll(nullptr, 0, 300);
    EXPECT_EQ(switchesOfThreadsSince(before), switches) << "a thread of the checks woke while nothing waited";
}

TEST(PasswordChecks, AnUnknownIdIsAnsweredAfterAboutWhatARealCheckOfItsStandingTook) {
    // With no real check yet: about one slow hash, as the checks timed theirs when they started.
    const auto timeOneHash = [] {
        const auto start = steady_clock::now();
        hashOf("x", slow);
        return steady_clock::now() - start;
    };
    const auto hashBefore = timeOneHash();
    PasswordChecks checks({1, 1}, 8, slow);
    const auto oneHash = std::min(hashBefore, timeOneHash());
    const auto timed = [&](std::uint32_t source, const std::string& hash) {
        const auto start = steady_clock::now();
        const auto ticket = checks.Submit(source, Standing::Clean, hash, "guess");
        EXPECT_TRUE(ticket);
        if (ticket) {
            EXPECT_EQ(verdict(checks, *ticket), Verdict::NoMatch);
        }
        return steady_clock::now() - start;
    };
    EXPECT_GT(timed(1, ""), oneHash / 4) << "answered at once";
    // A real check that waited for a busy worker takes far longer than its cheap hash; unknown ids
    // of its standing then take about as long, waiting included.
    ASSERT_TRUE(checks.Submit(90, Standing::Trusted, busyHash(), "busy"));
    const auto waited = timed(2, hashOf("r"));
    for (std::uint32_t source = 3; source < 6; ++source)
        EXPECT_GT(timed(source, ""), waited / 2) << source;
}

TEST(Guards, TheStandingOfAnAddressFollowsItsRecentLogins) {
    Accounts db{":memory:", Accounts::HashCost::Minimal};
    Settings settings;
    settings.FailedLoginsPerSource = 4;
    Guards guards(settings, db);
    std::int64_t now = 0;
    EXPECT_EQ(guards.StandingOf(1, now), Standing::Clean) << "an address never seen";
    EXPECT_EQ(guards.StandingOf(1, now), Standing::Failing) << "its first check has not succeeded";
    now += 301000;
    EXPECT_EQ(guards.StandingOf(1, now), Standing::Clean) << "five minutes without a check";
    guards.Accepted(1, now);
    EXPECT_EQ(guards.StandingOf(1, now), Standing::Trusted);
    now += 599000;
    EXPECT_EQ(guards.StandingOf(1, now), Standing::Trusted);
    now += 2000;
    EXPECT_EQ(guards.StandingOf(1, now), Standing::Clean) << "trust lasts ten minutes";
    EXPECT_EQ(guards.StandingOf(1, now), Standing::Failing);
    for (int i = 0; i < 3; ++i)
        guards.FailedBySource.Take(2, now);
    EXPECT_EQ(guards.StandingOf(2, now), Standing::Late) << "past half of the failure budget";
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

TEST(LoginGate, FailuresOfUnknownIdsCountInTheBudgetsThoughNothingIsHashed) {
    SetLogEnabled(false);
    Accounts db{":memory:", Accounts::HashCost::Minimal};
    Settings settings;
    settings.FailedLoginsPerSource = 4;
    settings.FailedLoginsPerAccount = 3;
    Guards guards(settings, db, 2);
    LoginGate gate(db, guards);
    // True when the login was answered as failed; false when it was dropped unanswered.
    const auto failed = [&](std::uint32_t user) {
        if (gate.Begin({100, 5000, user, {}}, "guess", 0) || gate.Pending() == 0) return false;
        for (int i = 0; i < 1000; ++i) {
            pollfd p{guards.Checks.WakeFd(), POLLIN, 0};
            ::poll(&p, 1, 20);
            guards.Checks.ClearWake();
            if (const auto done = gate.Finish(0); !done.empty()) return !done.front().Checked;
        }
        ADD_FAILURE() << "no answer";
        return false;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(failed(999)) << i;
    EXPECT_FALSE(failed(999)) << "over the budget of id 999 at this address";
    EXPECT_TRUE(failed(998));
    EXPECT_DOUBLE_EQ(guards.FailedBySource.Tokens(100, 0), 0);
    EXPECT_EQ(guards.Checks.Hashed(), 0u);
}

} // namespace
} // namespace zjh::server

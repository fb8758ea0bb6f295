#pragma once
// Slow password checks off the server's loop. Worker threads verify a password against its stored
// hash; the loop submits a check, goes on serving, and collects the verdict by its ticket when the
// wake descriptor (for poll) says that checks have finished.
//
// Each check comes with the standing of its source address: trusted (someone logged in from it
// lately), clean (no check from it lately), failing (its checks lately did not succeed) or late
// (it failed too often). Better standing is served first; within a standing, sources take turns:
// the next check is the one whose address started a check least recently, so however many checks
// one address has queued, another address waits for at most one of them. Punctual workers run at
// the normal priority and take trusted and clean checks, so that a player's login is answered
// quickly on a busy host, and a failing one at most once a second when no other waits; late
// workers take failing and late checks and only get the processor when nothing else wants it, so
// that a flood never slows the tables. A late worker never takes a trusted or clean check: on a
// busy host it might not run for a long time.
//
// The queue is bounded, and the checks of sources without trust may hold only part of it, the
// failing ones less again, so that a crowd of strangers always leaves room. When a check finds no
// room, it pushes out the oldest waiting check of the worst standing present (its verdict is
// Dropped) if that standing is not better than its own; otherwise it is refused at once. Pushing
// out the oldest, not the newest, gives a newcomer among equal strangers a seat: its client would
// not ask again before a stranger's does.
//
// A check with no stored hash (an unknown account) computes nothing and takes no worker and no
// place in the queue: its NoMatch comes when a real check of the same standing would have come,
// after a time drawn from what such checks took lately from submit to verdict, waiting included
// (with none lately, the measured cost of one hash). So a stranger cannot tell known ids from
// unknown ones by the time the answer takes, and a flood of unknown ids costs no hashing. It still
// counts among its source's waiting checks. One thread answers them when they fall due; it sleeps
// without a deadline while none waits.
//
// Without workers every check runs inside Submit, which keeps tests synchronous; an unknown id is
// answered there at once.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zjh::server {

// The cost of the accounts' hashes: one is timed at start, to time an unknown account's answer until
// real checks have been timed.
struct HashLimits {
    unsigned long long Ops = 0;
    std::size_t Memory = 0;
};

class PasswordChecks final {
public:
    enum class Verdict { Match, NoMatch, Dropped };
    enum class Standing : std::uint8_t { Trusted, Clean, Failing, Late };
    struct Workers {
        int Punctual = 0;
        int Late = 0;
    };
    // At most this many checks of one source address wait at once.
    static constexpr std::size_t kPerSource = 2;
    // At most this many unknown ids wait for their answer at once, from however many addresses.
    static constexpr std::size_t kUnknownWaiting = 4096;
    // A punctual worker takes a failing check at most this often, so that a flood of strangers
    // costs the tables a small share of a processor while a player who mistyped a password is
    // still answered soon on a busy host.
    static constexpr std::chrono::milliseconds kPunctualFailingEvery{1000};

    PasswordChecks(Workers workers, std::size_t queueLimit, HashLimits cost);
    ~PasswordChecks();
    PasswordChecks(const PasswordChecks&) = delete;
    PasswordChecks& operator=(const PasswordChecks&) = delete;

    // Queues a check for `source`; its ticket, or nothing when it does not fit. An empty hash
    // never matches.
    std::optional<std::uint64_t> Submit(std::uint32_t source, Standing standing, std::string hash,
                                        std::string password);
    // The verdict of a finished or dropped check (taken once); nothing while it still waits or runs.
    std::optional<Verdict> Take(std::uint64_t ticket);
    // Readable while finished checks wait to be taken; -1 without workers.
    int WakeFd() const { return wakeFd_; }
    // Clears the wake descriptor's readiness; call before taking the verdicts.
    void ClearWake();
    std::size_t Waiting() const;
    // The checks not started yet.
    std::size_t Queued() const;
    // How many checks were taken on since the start, unknown ids included.
    std::uint64_t Submitted() const { return nextTicket_ - 1; }
    // How many hashes the checks computed since the start: what strangers made the server work.
    std::uint64_t Hashed() const;
    // The unknown ids still waiting for their answer.
    std::size_t Unanswered() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Job {
        std::uint64_t Ticket = 0;
        std::uint32_t Source = 0;
        Standing Of = Standing::Clean;
        std::string Hash;
        std::string Password;
        Clock::time_point Submitted{};
    };
    // An unknown id waiting for its answer; the earliest due is on top.
    struct Unknown {
        Clock::time_point Due;
        std::uint64_t Ticket = 0;
        std::uint32_t Source = 0;
        bool operator>(const Unknown& o) const { return Due > o.Due; }
    };
    // What the real checks of one standing took lately, submit to verdict.
    struct Recent {
        static constexpr std::size_t kSize = 16;
        std::array<Clock::duration, kSize> Took{};
        std::array<Clock::time_point, kSize> At{};
        std::size_t Count = 0;
        std::size_t Next = 0;
    };
    // Smaller is served first: the better standing, then the source that started a check least
    // recently, then the older ticket.
    struct Rank {
        Standing Of;
        std::uint64_t LastStart;
        std::uint64_t Ticket;
        auto operator<=>(const Rank&) const = default;
    };
    Rank RankOf(const Job& job) const;
    // Holds back an unknown id's answer for as long as a real check would take.
    std::optional<std::uint64_t> Hold(std::uint32_t source, Standing standing);
    Clock::duration DrawDelay(Standing standing, Clock::time_point now) const;
    void Answer();
    std::size_t WaitingOf(std::uint32_t source) const;
    // The best waiting job of the standings from `first` to `last`, or the end.
    std::vector<Job>::iterator Best(Standing first, Standing last);
    // The job a worker of this kind takes next, or the end.
    std::vector<Job>::iterator Next(bool late, Clock::time_point now);
    // Makes room for a job of this standing, pushing out what must go (and saying so in
    // `dropped`); false when the job is not to be queued.
    bool MakeRoom(Standing standing, bool& dropped);
    bool Verify(const Job& job) const;
    void Work(bool late);
    void Finished(const Job& job, Verdict verdict, Clock::duration hashed);

    std::size_t queueLimit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Job> waiting_;
    std::priority_queue<Unknown, std::vector<Unknown>, std::greater<>> unknown_;
    std::unordered_map<std::uint32_t, std::size_t> unknownOf_;
    std::condition_variable unknownDue_;
    std::array<Recent, 4> recent_;
    // The time of the latest hash: the answer's delay when no real check of a standing is recent.
    Clock::duration hashCost_{};
    std::uint64_t hashed_ = 0;
    std::size_t running_ = 0;
    // Until then punctual workers leave failing checks to the late ones.
    Clock::time_point punctualFailingAt_{};
    std::unordered_map<std::uint64_t, Verdict> done_;
    // When each source last started a check, in starts counted since the beginning.
    std::unordered_map<std::uint32_t, std::uint64_t> lastStart_;
    std::uint64_t starts_ = 0;
    std::uint64_t nextTicket_ = 1;
    bool stop_ = false;
    int wakeFd_ = -1;
    std::vector<std::thread> workers_;
    std::thread answering_;
};

} // namespace zjh::server

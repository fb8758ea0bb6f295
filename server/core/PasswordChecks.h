#pragma once
// Slow password checks off the server's loop. A small pool of worker threads verifies a password
// against its stored hash; the loop submits a check, goes on serving, and collects the verdict by
// its ticket when the wake descriptor (for poll) says that checks have finished. The queue is
// bounded: a check that does not fit is refused at once rather than delaying every later login.
//
// A check with no stored hash (an unknown account) computes a hash of the same cost instead, so a
// stranger cannot tell known ids from unknown ones by the time the answer takes.
//
// With no workers every check runs inside Submit, which keeps tests synchronous.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zjh::server {

// The cost of a hash made for an unknown account; the accounts' own hashes carry theirs.
struct HashLimits {
    unsigned long long Ops = 0;
    std::size_t Memory = 0;
};

class PasswordChecks final {
public:
    PasswordChecks(int workers, std::size_t queueLimit, HashLimits decoyCost);
    ~PasswordChecks();
    PasswordChecks(const PasswordChecks&) = delete;
    PasswordChecks& operator=(const PasswordChecks&) = delete;

    // Queues a check; its ticket, or nothing when the queue is full. An empty hash never matches.
    std::optional<std::uint64_t> Submit(std::string hash, std::string password);
    // The verdict of a finished check (taken once); nothing while it is still running.
    std::optional<bool> Take(std::uint64_t ticket);
    // Readable while finished checks wait to be taken; -1 without workers.
    int WakeFd() const { return wakeFd_; }
    // Clears the wake descriptor's readiness; call before taking the verdicts.
    void ClearWake();
    std::size_t Waiting() const;
    // How many checks were taken on since the start: what strangers made the server hash.
    std::uint64_t Submitted() const { return nextTicket_ - 1; }

private:
    struct Job {
        std::uint64_t Ticket = 0;
        std::string Hash;
        std::string Password;
    };
    bool Verify(const Job& job) const;
    void Work();

    HashLimits decoy_;
    std::size_t queueLimit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::size_t running_ = 0;
    std::unordered_map<std::uint64_t, bool> done_;
    std::uint64_t nextTicket_ = 1;
    bool stop_ = false;
    int wakeFd_ = -1;
    std::vector<std::thread> workers_;
};

} // namespace zjh::server

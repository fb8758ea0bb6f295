/*
 * Runs password-hash checks on worker threads and hands their verdicts back by ticket. Submit
 * either verifies at once when there are no workers, parks an empty-hash check in a due-time heap
 * that the answering thread later resolves as NoMatch, or queues a real job after MakeRoom
 * enforces the shares. Workers choose jobs through Next and Best under one mutex and record
 * verdicts and timings in Finished. Each finished, dropped or due answer writes to the eventfd so
 * the caller's poll wakes; then ClearWake and Take collect the results. Timings of real checks,
 * kept per standing, feed DrawDelay, which sets when an unknown id is answered.
 */
#include "server/core/PasswordChecks.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <sodium.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zjh::server {
namespace {

// Sources that started no check in this many starts are forgotten: they would be served first
// anyway, as a source never seen is.
constexpr std::uint64_t kRememberedStarts = 4096;
// What real checks took longer ago than this no longer times an unknown id's answer.
constexpr std::chrono::minutes kRecentFor{5};

// A late check may have the processor only when nothing else wants it.
void RunWhenIdle() {
    // SCHED_IDLE takes no static priority, so a zeroed sched_param is passed. If that policy
    // cannot be set, the thread still gets the lowest nice value, 19, applied to its own thread id
    // rather than to the whole process.
    sched_param none{};
    if (::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &none) != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}

} // namespace

PasswordChecks::PasswordChecks(Workers workers, std::size_t queueLimit, HashLimits cost)
    : queueLimit_(queueLimit) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    // With neither kind of worker, no descriptor or thread is made: wakeFd_ stays -1, and Submit
    // verifies inline.
    if (workers.Punctual <= 0 && workers.Late <= 0) return;
    // Late checks need a worker of their own kind; punctual ones too.
    if (workers.Punctual <= 0 || workers.Late <= 0)
        throw std::invalid_argument("password checks need punctual and late workers");
    // Nonblocking, so ClearWake's read returns even when nothing is pending; each write adds to
    // the 8-byte counter, and one read resets it to zero.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::runtime_error("cannot create an event descriptor");
    // The cost of one hash here and now, until real checks say what they take.
    char out[crypto_pwhash_STRBYTES];
    // Times one hash at the configured cost and keeps only the duration; hashCost_ serves
    // DrawDelay until Finished replaces it with a real check's hash time.
    const auto start = Clock::now();
    [[maybe_unused]] const int made = crypto_pwhash_str(out, "calibration", 11, cost.Ops, cost.Memory);
    hashCost_ = Clock::now() - start;
    // Threads start only after every member they use is set, because each one takes mutex_ as soon
    // as it runs.
    answering_ = std::thread([this] { Answer(); });
    for (int i = 0; i < workers.Punctual; ++i)
        workers_.emplace_back([this] { Work(false); });
    for (int i = 0; i < workers.Late; ++i)
        workers_.emplace_back([this] { Work(true); });
}

// stop_ is set under the lock, so no waiter can miss it between checking it and waiting. Both
// condition variables are then notified, so workers and the answering thread leave their loops
// before being joined. The descriptor is closed last because those threads write to it.
PasswordChecks::~PasswordChecks() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    unknownDue_.notify_all();
    for (std::thread& t : workers_)
        t.join();
    // Without workers the answering thread was never started, so there is nothing to join.
    if (answering_.joinable()) answering_.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool PasswordChecks::Verify(const Job& job) const {
    // crypto_pwhash_str_verify returns 0 only on a match; it reads the algorithm and cost from the
    // stored string itself.
    return crypto_pwhash_str_verify(job.Hash.c_str(), job.Password.data(), job.Password.size()) == 0;
}

// Caller holds mutex_. Counts queued real checks and held unknown ids together, so kPerSource caps
// both: one queued check plus one held unknown id gives 2, and a third submission is refused.
std::size_t PasswordChecks::WaitingOf(std::uint32_t source) const {
    const auto queued = static_cast<std::size_t>(
        std::count_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.Source == source; }));
    const auto unknown = unknownOf_.find(source);
    return queued + (unknown == unknownOf_.end() ? 0 : unknown->second);
}

// Caller holds mutex_. Only timings of this standing recorded within kRecentFor count; one is
// drawn uniformly, or hashCost_ is used when none is recent. The draw is then scaled by 950 to
// 1050 per mille, so a drawn 400 ms becomes something between 380 and 420 ms.
PasswordChecks::Clock::duration PasswordChecks::DrawDelay(Standing standing, Clock::time_point now) const {
    const Recent& recent = recent_[static_cast<std::size_t>(standing)];
    std::array<Clock::duration, Recent::kSize> fresh{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < recent.Count; ++i)
        if (now - recent.At[i] <= kRecentFor) fresh[count++] = recent.Took[i];
    const Clock::duration drawn =
        count == 0 ? hashCost_ : fresh[randombytes_uniform(static_cast<std::uint32_t>(count))];
    // A spread of a few percent, as real hashes show, so that equal answers do not stand out.
    return drawn * (950 + randombytes_uniform(101)) / 1000;
}

std::optional<std::uint64_t> PasswordChecks::Hold(std::uint32_t source, Standing standing) {
    bool earliest = false;
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(mutex_);
        // Refused when the source already has kPerSource checks of either kind, or when the heap
        // of held ids is full.
        if (WaitingOf(source) >= kPerSource || unknown_.size() >= kUnknownWaiting) return std::nullopt;
        const auto now = Clock::now();
        ticket = nextTicket_++;
        const Unknown held{now + DrawDelay(standing, now), ticket, source};
        // Only a new earliest deadline needs to wake Answer; otherwise it is already asleep until
        // an earlier due time.
        earliest = unknown_.empty() || held.Due < unknown_.top().Due;
        unknown_.push(held);
        // Mirrors the heap per source so that WaitingOf sees held ids; Answer decrements it as
        // each one is answered.
        ++unknownOf_[source];
    }
    if (earliest) unknownDue_.notify_one();
    return ticket;
}

// Sleeps until the earliest due time, or without a deadline while the heap is empty. It then
// answers every held id that has fallen due in one pass and wakes the loop once for the whole
// batch. The write happens with the lock released, so Submit and the workers are not held up by
// the system call.
void PasswordChecks::Answer() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (unknown_.empty()) {
            unknownDue_.wait(lock);
            continue;
        }
        const auto now = Clock::now();
        // wait_until can return early, after a notify for a new earliest entry or spuriously, so
        // the loop reads the top again and rechecks stop_.
        if (const auto due = unknown_.top().Due; now < due) {
            unknownDue_.wait_until(lock, due);
            continue;
        }
        while (!unknown_.empty() && unknown_.top().Due <= now) {
            const Unknown held = unknown_.top();
            unknown_.pop();
            done_[held.Ticket] = Verdict::NoMatch;
            // A source's count is erased when it reaches zero, so unknownOf_ holds only sources
            // that still have ids pending.
            if (const auto it = unknownOf_.find(held.Source); it != unknownOf_.end() && --it->second == 0)
                unknownOf_.erase(it);
        }
        lock.unlock();
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
        lock.lock();
    }
}

// lastStart_ values start at 1, so a source never seen or already forgotten ranks with 0, ahead of
// every source that has started a check within its standing.
PasswordChecks::Rank PasswordChecks::RankOf(const Job& job) const {
    const auto it = lastStart_.find(job.Source);
    return Rank{job.Of, it == lastStart_.end() ? 0 : it->second, job.Ticket};
}

// Linear scan of waiting_ for the smallest Rank among jobs whose standing lies between first and
// last inclusive. Caller holds mutex_.
std::vector<PasswordChecks::Job>::iterator PasswordChecks::Best(Standing first, Standing last) {
    auto best = waiting_.end();
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
        if (it->Of >= first && it->Of <= last && (best == waiting_.end() || RankOf(*it) < RankOf(*best)))
            best = it;
    return best;
}

std::vector<PasswordChecks::Job>::iterator PasswordChecks::Next(bool late, Clock::time_point now) {
    // Late workers serve Failing and Late jobs only.
    if (late) return Best(Standing::Failing, Standing::Late);
    const auto next = Best(Standing::Trusted, Standing::Clean);
    // Punctual workers prefer trusted and clean jobs. A failing job becomes theirs only when none
    // of those waits and punctualFailingAt_ has passed.
    if (next != waiting_.end() || now < punctualFailingAt_) return next;
    const auto failing = Best(Standing::Failing, Standing::Failing);
    // Taking a failing job pushes the next chance back: one taken at t = 10 s means the next can
    // be taken at 11 s.
    if (failing != waiting_.end()) punctualFailingAt_ = now + kPunctualFailingEvery;
    return failing;
}

// Caller holds mutex_. For a queueLimit_ of 8 and a clean job, the failing share is skipped. If 6
// or more clean-or-worse jobs wait, the worst and oldest of them goes. Then, if all 8 places are
// still taken, the worst and oldest job overall goes, unless it stands better than clean.
bool PasswordChecks::MakeRoom(Standing standing, bool& dropped) {
    // Tightest share first: failing and late sources, then every source without trust, then all.
    struct Share {
        Standing From;
        std::size_t Limit;
    };
    // With a queueLimit_ of 8 the limits are 4, 6 and 8; with a queueLimit_ of 1, max lifts them
    // to 1, 1 and 1.
    const Share shares[] = {{Standing::Failing, std::max<std::size_t>(1, queueLimit_ / 2)},
                            {Standing::Clean, std::max<std::size_t>(1, queueLimit_ * 3 / 4)},
                            {Standing::Trusted, queueLimit_}};
    for (const Share& share : shares) {
        // A share binds only jobs at least as bad as its From: a trusted job checks only the last
        // share, and a late job checks all three.
        if (standing < share.From) continue;
        const auto inShare = [&](const Job& j) { return j.Of >= share.From; };
        if (static_cast<std::size_t>(std::count_if(waiting_.begin(), waiting_.end(), inShare)) < share.Limit)
            continue;
        // The oldest check of the worst standing in the share goes, unless it stands better.
        auto victim = waiting_.end();
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
            if (inShare(*it) && (victim == waiting_.end() || it->Of > victim->Of ||
                                 (it->Of == victim->Of && it->Ticket < victim->Ticket)))
                victim = it;
        // At most one job is pushed out per share, and a later share is counted after that
        // removal. The victim may stand better than the newcomer, and then the newcomer is
        // refused.
        if (victim == waiting_.end() || victim->Of < standing) return false;
        done_[victim->Ticket] = Verdict::Dropped;
        // Wipes the plaintext before the job's storage is released by erase.
        sodium_memzero(victim->Password.data(), victim->Password.size());
        waiting_.erase(victim);
        dropped = true;
    }
    return true;
}

std::optional<std::uint64_t> PasswordChecks::Submit(std::uint32_t source, Standing standing, std::string hash,
                                                    std::string password) {
    Job job{0, source, standing, std::move(hash), std::move(password), Clock::now()};
    // Without workers everything happens on the caller's thread with no lock: the ticket, the
    // start count and the verdict are written directly, and an empty hash gives NoMatch at once.
    if (workers_.empty()) {
        job.Ticket = nextTicket_++;
        bool match = false;
        if (!job.Hash.empty()) {
            lastStart_[source] = ++starts_;
            ++hashed_;
            match = Verify(job);
        }
        done_[job.Ticket] = match ? Verdict::Match : Verdict::NoMatch;
        return job.Ticket;
    }
    // An unknown id's password is never verified, so it is wiped straight away.
    if (job.Hash.empty()) {
        sodium_memzero(job.Password.data(), job.Password.size());
        return Hold(source, standing);
    }
    std::optional<std::uint64_t> ticket;
    bool dropped = false;
    {
        const std::lock_guard lock(mutex_);
        // The per-source cap is checked before MakeRoom, so a source over its cap pushes nothing
        // out.
        if (WaitingOf(source) >= kPerSource) return std::nullopt;
        // A refused check may still have pushed others out of a tighter share.
        if (MakeRoom(standing, dropped)) {
            // A ticket is issued only when the job is actually queued; a refused job returns
            // nothing.
            ticket = job.Ticket = nextTicket_++;
            waiting_.push_back(std::move(job));
        }
    }
    // notify_all rather than notify_one, because a punctual and a late worker may both be waiting
    // and only one kind can take this job.
    if (ticket) wake_.notify_all();
    // The loop learns of a dropped check as of a finished one.
    if (dropped) {
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
    return ticket;
}

// The entry is erased, so each verdict is taken once and done_ does not keep collected tickets.
std::optional<PasswordChecks::Verdict> PasswordChecks::Take(std::uint64_t ticket) {
    const std::lock_guard lock(mutex_);
    const auto it = done_.find(ticket);
    if (it == done_.end()) return std::nullopt;
    const Verdict v = it->second;
    done_.erase(it);
    return v;
}

// Reads the eventfd counter back to zero; with nothing pending, the nonblocking read fails and the
// failure is ignored. Clearing before Take means a verdict that finishes in between leaves the
// descriptor readable rather than going unseen.
void PasswordChecks::ClearWake() {
    if (wakeFd_ < 0) return;
    std::uint64_t count = 0;
    (void)!::read(wakeFd_, &count, sizeof count);
}

std::size_t PasswordChecks::Waiting() const {
    const std::lock_guard lock(mutex_);
    // running_ counts jobs that workers have taken and not yet passed to Finished.
    return waiting_.size() + running_;
}

std::size_t PasswordChecks::Queued() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

std::uint64_t PasswordChecks::Hashed() const {
    const std::lock_guard lock(mutex_);
    return hashed_;
}

std::size_t PasswordChecks::Unanswered() const {
    const std::lock_guard lock(mutex_);
    return unknown_.size();
}

// Took spans submit to verdict, queue wait included, which is what an unknown id's delay imitates;
// hashCost_ takes only the hash itself. Recent is a 16-slot ring: Next wraps to 0 after 15, and
// Count stops at 16.
void PasswordChecks::Finished(const Job& job, Verdict verdict, Clock::duration hashed) {
    {
        const std::lock_guard lock(mutex_);
        --running_;
        done_[job.Ticket] = verdict;
        ++hashed_;
        hashCost_ = hashed;
        Recent& recent = recent_[static_cast<std::size_t>(job.Of)];
        const auto now = Clock::now();
        recent.Took[recent.Next] = now - job.Submitted;
        recent.At[recent.Next] = now;
        recent.Next = (recent.Next + 1) % Recent::kSize;
        recent.Count = std::min(recent.Count + 1, Recent::kSize);
    }
    // Written after the lock is released, so the loop's wake does not hold up other threads.
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

void PasswordChecks::Work(bool late) {
    // A late worker lowers its own scheduling once, before taking any job.
    if (late) RunWhenIdle();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            std::vector<Job>::iterator next = waiting_.end();
            for (;;) {
                if (stop_) break;
                next = Next(late, Clock::now());
                if (next != waiting_.end()) break;
                // A failing check a punctual worker may not take yet becomes its own at that time.
                const bool failingWaits = std::any_of(waiting_.begin(), waiting_.end(),
                                                      [](const Job& j) { return j.Of == Standing::Failing; });
                // A punctual worker that passed over a failing job sleeps only until
                // punctualFailingAt_, when Next would hand the job to it; otherwise it sleeps
                // until Submit notifies.
                if (!late && failingWaits)
                    wake_.wait_until(lock, punctualFailingAt_);
                else
                    wake_.wait(lock);
            }
            if (stop_) return;
            job = std::move(*next);
            waiting_.erase(next);
            ++running_;
            // Recording the start puts this source behind every other source in its standing next
            // time.
            lastStart_[job.Source] = ++starts_;
            // Pruned only once there are more than twice kRememberedStarts entries. At a starts_
            // of 10000, a source last started at 5000 is dropped (5000 + 4096 < 10000), while one
            // at 6000 stays.
            if (lastStart_.size() > 2 * kRememberedStarts)
                std::erase_if(lastStart_,
                              [&](const auto& s) { return s.second + kRememberedStarts < starts_; });
        }
        // The hash runs outside the lock, so Submit and the other workers go on meanwhile.
        const auto start = Clock::now();
        const bool ok = Verify(job);
        const auto hashed = Clock::now() - start;
        // The plaintext is wiped as soon as the verdict is known.
        sodium_memzero(job.Password.data(), job.Password.size());
        Finished(job, ok ? Verdict::Match : Verdict::NoMatch, hashed);
    }
}

} // namespace zjh::server

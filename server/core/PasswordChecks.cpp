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

// A late check may have the processor only when nothing else wants it.
void RunWhenIdle() {
    sched_param none{};
    if (::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &none) != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}

} // namespace

PasswordChecks::PasswordChecks(Workers workers, std::size_t queueLimit, HashLimits decoyCost)
    : decoy_(decoyCost), queueLimit_(queueLimit) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (workers.Punctual <= 0 && workers.Late <= 0) return;
    // Late checks need a worker of their own kind; punctual ones too.
    if (workers.Punctual <= 0 || workers.Late <= 0)
        throw std::invalid_argument("password checks need punctual and late workers");
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::runtime_error("cannot create an event descriptor");
    for (int i = 0; i < workers.Punctual; ++i)
        workers_.emplace_back([this] { Work(false); });
    for (int i = 0; i < workers.Late; ++i)
        workers_.emplace_back([this] { Work(true); });
}

PasswordChecks::~PasswordChecks() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool PasswordChecks::Verify(const Job& job) const {
    if (job.Hash.empty()) {
        // The same work as checking a real hash, with a result that is thrown away.
        char out[crypto_pwhash_STRBYTES];
        [[maybe_unused]] const int made =
            crypto_pwhash_str(out, job.Password.data(), job.Password.size(), decoy_.Ops, decoy_.Memory);
        return false;
    }
    return crypto_pwhash_str_verify(job.Hash.c_str(), job.Password.data(), job.Password.size()) == 0;
}

PasswordChecks::Rank PasswordChecks::RankOf(const Job& job) const {
    const auto it = lastStart_.find(job.Source);
    return Rank{job.Of, it == lastStart_.end() ? 0 : it->second, job.Ticket};
}

std::vector<PasswordChecks::Job>::iterator PasswordChecks::Best(Standing first, Standing last) {
    auto best = waiting_.end();
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
        if (it->Of >= first && it->Of <= last && (best == waiting_.end() || RankOf(*it) < RankOf(*best)))
            best = it;
    return best;
}

std::vector<PasswordChecks::Job>::iterator PasswordChecks::Next(bool late, Clock::time_point now) {
    if (late) return Best(Standing::Failing, Standing::Late);
    const auto next = Best(Standing::Trusted, Standing::Clean);
    if (next != waiting_.end() || now < punctualFailingAt_) return next;
    const auto failing = Best(Standing::Failing, Standing::Failing);
    if (failing != waiting_.end()) punctualFailingAt_ = now + kPunctualFailingEvery;
    return failing;
}

bool PasswordChecks::MakeRoom(Standing standing, bool& dropped) {
    // Tightest share first: failing and late sources, then every source without trust, then all.
    struct Share {
        Standing From;
        std::size_t Limit;
    };
    const Share shares[] = {{Standing::Failing, std::max<std::size_t>(1, queueLimit_ / 2)},
                            {Standing::Clean, std::max<std::size_t>(1, queueLimit_ * 3 / 4)},
                            {Standing::Trusted, queueLimit_}};
    for (const Share& share : shares) {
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
        if (victim == waiting_.end() || victim->Of < standing) return false;
        done_[victim->Ticket] = Verdict::Dropped;
        sodium_memzero(victim->Password.data(), victim->Password.size());
        waiting_.erase(victim);
        dropped = true;
    }
    return true;
}

std::optional<std::uint64_t> PasswordChecks::Submit(std::uint32_t source, Standing standing, std::string hash,
                                                    std::string password) {
    Job job{0, source, standing, std::move(hash), std::move(password)};
    if (workers_.empty()) {
        job.Ticket = nextTicket_++;
        lastStart_[source] = ++starts_;
        done_[job.Ticket] = Verify(job) ? Verdict::Match : Verdict::NoMatch;
        return job.Ticket;
    }
    std::optional<std::uint64_t> ticket;
    bool dropped = false;
    {
        const std::lock_guard lock(mutex_);
        const auto ofSource =
            std::count_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.Source == source; });
        if (static_cast<std::size_t>(ofSource) >= kPerSource) return std::nullopt;
        // A refused check may still have pushed others out of a tighter share.
        if (MakeRoom(standing, dropped)) {
            ticket = job.Ticket = nextTicket_++;
            waiting_.push_back(std::move(job));
        }
    }
    if (ticket) wake_.notify_all();
    // The loop learns of a dropped check as of a finished one.
    if (dropped) {
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
    return ticket;
}

std::optional<PasswordChecks::Verdict> PasswordChecks::Take(std::uint64_t ticket) {
    const std::lock_guard lock(mutex_);
    const auto it = done_.find(ticket);
    if (it == done_.end()) return std::nullopt;
    const Verdict v = it->second;
    done_.erase(it);
    return v;
}

void PasswordChecks::ClearWake() {
    if (wakeFd_ < 0) return;
    std::uint64_t count = 0;
    (void)!::read(wakeFd_, &count, sizeof count);
}

std::size_t PasswordChecks::Waiting() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size() + running_;
}

std::size_t PasswordChecks::Queued() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

void PasswordChecks::Finished(std::uint64_t ticket, Verdict verdict) {
    {
        const std::lock_guard lock(mutex_);
        --running_;
        done_[ticket] = verdict;
    }
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

void PasswordChecks::Work(bool late) {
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
                if (!late && failingWaits)
                    wake_.wait_until(lock, punctualFailingAt_);
                else
                    wake_.wait(lock);
            }
            if (stop_) return;
            job = std::move(*next);
            waiting_.erase(next);
            ++running_;
            lastStart_[job.Source] = ++starts_;
            if (lastStart_.size() > 2 * kRememberedStarts)
                std::erase_if(lastStart_,
                              [&](const auto& s) { return s.second + kRememberedStarts < starts_; });
        }
        const bool ok = Verify(job);
        sodium_memzero(job.Password.data(), job.Password.size());
        Finished(job.Ticket, ok ? Verdict::Match : Verdict::NoMatch);
    }
}

} // namespace zjh::server

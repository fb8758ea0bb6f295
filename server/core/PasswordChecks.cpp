#include "server/core/PasswordChecks.h"

#include <sodium.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zjh::server {

PasswordChecks::PasswordChecks(int workers, std::size_t queueLimit, HashLimits decoyCost)
    : decoy_(decoyCost), queueLimit_(queueLimit) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (workers <= 0) return;
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::runtime_error("cannot create an event descriptor");
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { Work(); });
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

std::optional<std::uint64_t> PasswordChecks::Submit(std::string hash, std::string password) {
    Job job{0, std::move(hash), std::move(password)};
    if (workers_.empty()) {
        job.Ticket = nextTicket_++;
        done_[job.Ticket] = Verify(job);
        return job.Ticket;
    }
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(mutex_);
        if (queue_.size() + running_ >= queueLimit_) return std::nullopt;
        ticket = job.Ticket = nextTicket_++;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return ticket;
}

std::optional<bool> PasswordChecks::Take(std::uint64_t ticket) {
    const std::lock_guard lock(mutex_);
    const auto it = done_.find(ticket);
    if (it == done_.end()) return std::nullopt;
    const bool ok = it->second;
    done_.erase(it);
    return ok;
}

void PasswordChecks::ClearWake() {
    if (wakeFd_ < 0) return;
    std::uint64_t count = 0;
    (void)!::read(wakeFd_, &count, sizeof count);
}

std::size_t PasswordChecks::Waiting() const {
    const std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void PasswordChecks::Work() {
    // Hashing must lose to the loop when both want the processor: seated players come first.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
        }
        const bool ok = Verify(job);
        sodium_memzero(job.Password.data(), job.Password.size());
        {
            const std::lock_guard lock(mutex_);
            --running_;
            done_[job.Ticket] = ok;
        }
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
}

} // namespace zjh::server

/*
 * Refills each bucket lazily from the time passed since its last use, capped at the capacity. A
 * map keeps one bucket per key and drops full buckets when room is needed.
 */
#include "server/core/TokenBuckets.h"

#include <algorithm>
#include <iterator>

namespace zjh::server {

void TokenBucket::Refill(std::int64_t nowMs) {
    // The first call only starts the clock, because a new bucket is already full.
    if (!started_) {
        started_ = true;
        lastMs_ = nowMs;
        return;
    }
    // A clock that has not moved, or reads earlier, adds nothing.
    if (nowMs <= lastMs_) return;
    // With 2 per second, 250 ms adds 0.5 token.
    tokens_ = std::min(capacity_, tokens_ + static_cast<double>(nowMs - lastMs_) * perSecond_ / 1000.0);
    lastMs_ = nowMs;
}

bool TokenBucket::Take(std::int64_t nowMs, double cost) {
    Refill(nowMs);
    if (tokens_ < cost) return false;
    tokens_ -= cost;
    return true;
}

void TokenBucket::Give(std::int64_t nowMs, double amount) {
    Refill(nowMs);
    tokens_ = std::min(capacity_, tokens_ + amount);
}

bool TokenBucket::Full(std::int64_t nowMs) {
    Refill(nowMs);
    return tokens_ >= capacity_;
}

double TokenBucket::Tokens(std::int64_t nowMs) {
    Refill(nowMs);
    return tokens_;
}

void TokenBuckets::Prune(std::int64_t nowMs) {
    if (pruned_ && nowMs - lastPruneMs_ < 1000) return;
    pruned_ = true;
    lastPruneMs_ = nowMs;
    // A full bucket is dropped, since a new bucket for its key would start full too.
    for (auto it = buckets_.begin(); it != buckets_.end();)
        it = it->second.Full(nowMs) ? buckets_.erase(it) : std::next(it);
}

bool TokenBuckets::Take(std::uint64_t key, std::int64_t nowMs, double cost) {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) Prune(nowMs);
        // If the bound is still reached after pruning, the new key is refused rather than growing
        // the map.
        if (buckets_.size() >= maxKeys_) return false;
        it = buckets_.emplace(key, TokenBucket(capacity_, perSecond_)).first;
    }
    return it->second.Take(nowMs, cost);
}

void TokenBuckets::Give(std::uint64_t key, std::int64_t nowMs, double amount) {
    // A key without a bucket is already full, so there is nothing to give.
    if (const auto it = buckets_.find(key); it != buckets_.end()) it->second.Give(nowMs, amount);
}

double TokenBuckets::Tokens(std::uint64_t key, std::int64_t nowMs) {
    const auto it = buckets_.find(key);
    return it == buckets_.end() ? capacity_ : it->second.Tokens(nowMs);
}

} // namespace zjh::server

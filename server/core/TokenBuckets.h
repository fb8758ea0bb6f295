#pragma once
// Token buckets by key (a source address, an account id): each key may spend up to `capacity`
// tokens at once and gets `perSecond` back over time. Strangers choose their keys, so the number
// of keys held is bounded: a bucket that has filled up again is forgotten (it is the same as a new
// one), and when the bound is reached with no bucket to forget, new keys are refused until some
// bucket fills up again.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace zjh::server {

// One bucket; time is in milliseconds of a monotonic clock.
class TokenBucket final {
public:
    TokenBucket(double capacity, double perSecond)
        : capacity_(capacity), perSecond_(perSecond), tokens_(capacity) {}
    // Spends `cost` tokens when that many are there; false without effect otherwise.
    bool Take(std::int64_t nowMs, double cost = 1);
    // Returns tokens spent on something that turned out not to count (up to the capacity).
    void Give(std::int64_t nowMs, double amount = 1);
    bool Full(std::int64_t nowMs);
    double Tokens(std::int64_t nowMs);

private:
    void Refill(std::int64_t nowMs);
    double capacity_;
    double perSecond_;
    double tokens_;
    std::int64_t lastMs_ = 0;
    bool started_ = false;
};

class TokenBuckets final {
public:
    TokenBuckets(double capacity, double perSecond, std::size_t maxKeys = 4096)
        : capacity_(capacity), perSecond_(perSecond), maxKeys_(maxKeys) {}

    bool Take(std::uint64_t key, std::int64_t nowMs, double cost = 1);
    void Give(std::uint64_t key, std::int64_t nowMs, double amount = 1);
    // The tokens a key has left (a key without a bucket has them all).
    double Tokens(std::uint64_t key, std::int64_t nowMs);
    double Capacity() const { return capacity_; }
    std::size_t Size() const { return buckets_.size(); }

private:
    void Prune(std::int64_t nowMs);

    double capacity_;
    double perSecond_;
    std::size_t maxKeys_;
    std::unordered_map<std::uint64_t, TokenBucket> buckets_;
    // Pruning walks every bucket, so it runs at most once a second however many keys arrive.
    std::int64_t lastPruneMs_ = 0;
    bool pruned_ = false;
};

} // namespace zjh::server

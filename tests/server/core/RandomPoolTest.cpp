#include "server/core/RandomPool.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>
#include <vector>

namespace zjh::server {
namespace {

TEST(RandomPool, NumbersDoNotRepeatAcrossRefillsOrThreads) {
    // Far more than one buffer holds: a refill that handed out the same bytes again would repeat.
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(RandomU32());
    EXPECT_GE(seen.size(), 999u);
    // Another thread has a buffer of its own, filled on its own.
    std::vector<std::uint32_t> other;
    std::thread([&] {
        for (int i = 0; i < 64; ++i)
            other.push_back(RandomU32());
    }).join();
    std::size_t shared = 0;
    for (const std::uint32_t v : other)
        shared += seen.count(v);
    EXPECT_LE(shared, 1u);
}

TEST(RandomPool, DrawsBelowABoundCoverEveryValueAndNothingElse) {
    for (const std::uint32_t bound : {0u, 1u}) {
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(RandomBelow(bound), 0u) << bound;
    }
    std::array<int, 3> counts{};
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t v = RandomBelow(3);
        ASSERT_LT(v, 3u);
        ++counts[v];
    }
    // Each a third, give or take far more than chance allows.
    for (const int c : counts) {
        EXPECT_GT(c, 800);
        EXPECT_LT(c, 1200);
    }
    // Three quarters of the range: a plain remainder would give the first third half the draws.
    int low = 0;
    const std::uint32_t big = 0xC0000000u;
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t v = RandomBelow(big);
        ASSERT_LT(v, big);
        low += v < big / 3;
    }
    EXPECT_GT(low, 850);
    EXPECT_LT(low, 1150);
}

} // namespace
} // namespace zjh::server

#include "platform/net/IsSendCache.h"

#include <gtest/gtest.h>
#include <thread>

namespace zjh {
namespace {

std::vector<std::uint8_t> bytesOf(std::uint32_t n) {
    return {std::uint8_t(n), std::uint8_t(n >> 8), 7};
}

TEST(IsSendCache, FifoWithStableBytesUntilRemoved) {
    IsSendCache q;
    QueueItem item;
    EXPECT_FALSE(q.Peek(item));
    q.Remove(); // on an empty queue: nothing happens
    const auto a = bytesOf(1), b = bytesOf(2);
    ASSERT_TRUE(q.Add(0, 16777343, 4000, 3, a.data()));
    ASSERT_TRUE(q.Peek(item));
    const std::uint8_t* first = item.data;
    // Many more adds must not move the bytes of the item being handled.
    for (std::uint32_t i = 0; i < 5000; ++i)
        q.Add(0, 1, 2, 3, bytesOf(i).data());
    ASSERT_TRUE(q.Add(0, 16777343, 4001, 3, b.data()));
    ASSERT_TRUE(q.Peek(item));
    EXPECT_EQ(item.data, first);
    EXPECT_EQ(std::vector<std::uint8_t>(item.data, item.data + item.length), a);
    EXPECT_EQ(item.address, 16777343u);
    EXPECT_EQ(item.port, 4000);
    EXPECT_EQ(q.Count(), 5002u);
    q.Remove();
    ASSERT_TRUE(q.Peek(item));
    EXPECT_EQ(item.data[0], 0);
    EXPECT_EQ(q.Count(), 5001u);
}

TEST(IsSendCache, FullQueueKeepsTheOldestAndCountsDrops) {
    IsSendCache q;
    q.SetCapacity(3);
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(q.Add(0, 0, 0, 3, bytesOf(i).data()), i < 3) << i;
    EXPECT_EQ(q.Count(), 3u);
    EXPECT_EQ(q.Dropped(), 2u);
    QueueItem item;
    for (std::uint8_t expected = 0; q.Peek(item); ++expected) {
        EXPECT_EQ(item.data[0], expected);
        q.Remove();
    }
    EXPECT_TRUE(q.Add(0, 0, 0, 0, nullptr)); // room again; an empty datagram is a datagram
    ASSERT_TRUE(q.Peek(item));
    EXPECT_EQ(item.length, 0u);
    EXPECT_EQ(IsSendCache::kDefaultCapacity, 10240u);
}

// One thread adds while another drains, as the receive thread and the poll do.
TEST(IsSendCache, ConcurrentAddAndDrainKeepOrder) {
    IsSendCache q;
    constexpr std::uint32_t kTotal = 200000;
    std::thread producer([&] {
        for (std::uint32_t i = 0; i < kTotal; ++i) {
            const std::uint8_t b[4] = {std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i >> 16), 0};
            while (!q.Add(0, 0, 0, 4, b))
                std::this_thread::yield();
        }
    });
    std::uint32_t next = 0;
    QueueItem item;
    while (next < kTotal) {
        if (q.Count() == 0) continue;
        while (q.Peek(item)) {
            const std::uint32_t got = item.data[0] | item.data[1] << 8 | item.data[2] << 16;
            ASSERT_EQ(got, next);
            ++next;
            q.Remove();
        }
    }
    producer.join();
    EXPECT_EQ(q.Count(), 0u);
}

} // namespace
} // namespace zjh

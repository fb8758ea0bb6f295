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

// The waiting bytes are capped too: a few large datagrams fill the queue long before the count
// does, and room comes back as they are taken.
TEST(IsSendCache, ByteCapacityRefusesWhatWouldNotFit) {
    IsSendCache q;
    q.SetByteCapacity(150000);
    const std::vector<std::uint8_t> big(65536, 9);
    EXPECT_TRUE(q.Add(0, 0, 0, 65536, big.data()));
    EXPECT_TRUE(q.Add(0, 0, 0, 65536, big.data()));
    EXPECT_FALSE(q.Add(0, 0, 0, 65536, big.data()));
    EXPECT_TRUE(q.Add(0, 0, 0, 150000 - 2 * 65536, big.data())); // exactly full
    EXPECT_FALSE(q.Add(0, 0, 0, 1, big.data()));
    EXPECT_TRUE(q.Add(0, 0, 0, 0, nullptr)); // an empty datagram holds no bytes
    EXPECT_EQ(q.Dropped(), 2u);
    q.Remove();
    EXPECT_TRUE(q.Add(0, 0, 0, 65536, big.data()));
    EXPECT_EQ(q.Count(), 4u);
    EXPECT_EQ(IsSendCache::kDefaultByteCapacity, 2u << 20);
}

// Datagrams of every size, from empty to the largest UDP carries, taken out in order and intact
// while more arrive, and one too large for the storage left after the queue ran empty.
TEST(IsSendCache, EverySizeComesOutInOrderAndIntact) {
    IsSendCache q;
    const std::uint32_t sizes[] = {0, 1, 7, 16, 700, 4000, 65000, 65536, 3, 65536, 0, 32768, 1500};
    std::uint32_t added = 0, taken = 0;
    const auto add = [&](std::uint32_t length) {
        std::vector<std::uint8_t> bytes(length);
        for (std::uint32_t i = 0; i < length; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 31 + added);
        ASSERT_TRUE(q.Add(static_cast<std::int32_t>(added), added, 0, length, bytes.data()));
        ++added;
    };
    // Always moves on by one item, so that a fault fails the test instead of stalling it.
    const auto take = [&] {
        QueueItem item;
        const bool peeked = q.Peek(item);
        EXPECT_TRUE(peeked) << taken;
        if (peeked) {
            EXPECT_EQ(item.tag, static_cast<std::int32_t>(taken));
            std::uint32_t wrong = 0;
            for (std::uint32_t i = 0; i < item.length; ++i)
                wrong += item.data[i] != static_cast<std::uint8_t>(i * 31 + taken);
            EXPECT_EQ(wrong, 0u) << "bytes of item " << taken;
            EXPECT_EQ(item.data == nullptr, item.length == 0);
        }
        q.Remove();
        ++taken;
    };
    // Emptied, then something larger than what the emptied storage holds.
    add(5);
    take();
    add(65536);
    take();
    for (int round = 0; round < 3; ++round) {
        for (const std::uint32_t length : sizes)
            add(length);
        for (int i = 0; i < 9; ++i)
            take();
    }
    while (taken < added)
        take();
    EXPECT_EQ(q.Count(), 0u);
    QueueItem none;
    EXPECT_FALSE(q.Peek(none));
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

// A real zjh-bot in the real zjh-server's room service over loopback: the room lists the bot to a
// player, a player's gift to the bot is paid and announced, and the bot's stop takes it out of the
// room's list again.
#include "BotProcess.h"
#include "ServerProcess.h"

#include "room/uavProtocol.h"

#include <array>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>

namespace zjh::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kLoopback = 16777343;
constexpr std::int32_t kTable = 1;

// A player's room link, scripted: room records to the room port, and the ones that come back.
class RoomPeer final {
public:
    explicit RoomPeer(std::uint16_t gamePort)
        : port_(static_cast<std::uint16_t>((gamePort + 5000u) % 65536u)) {
        socket_.Bind(kLoopback, 0);
    }
    void Send(const wire::Bytes& bytes) { socket_.Send(kLoopback, port_, bytes); }

    // The first record of this kind that `wanted` accepts; it and everything before it are taken.
    template <class Record>
    std::optional<Record> Next(const std::function<bool(const Record&)>& wanted,
                               std::chrono::milliseconds wait = 10s) {
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            while (!inbox_.empty()) {
                const auto record = decode<Record>(inbox_.front());
                inbox_.pop_front();
                if (record && wanted(*record)) return record;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{socket_.Fd(), POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            std::array<std::uint8_t, 2048> buf{};
            while (const auto got = socket_.Receive(buf))
                inbox_.emplace_back(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got->Size));
        }
    }

private:
    server::UdpEndpoint socket_;
    std::uint16_t port_;
    std::deque<wire::Bytes> inbox_;
};

bool Lists(const RoomUserList& list, std::uint32_t userId) {
    for (std::size_t i = 0; i < list.valid(); ++i)
        if (list.userIds[i] == static_cast<std::int32_t>(userId)) return true;
    return false;
}

std::map<std::uint32_t, std::int64_t> CoinsByUser(const ServerProcess& server) {
    std::map<std::uint32_t, std::int64_t> coins;
    for (const auto& [id, c] : server.Coins())
        coins[id] = c;
    return coins;
}

TEST(BotRoomServer, APlayerSeesTheBotInTheRoomGivesItAGiftAndSeesItLeave) {
    ServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Log();
    ASSERT_GE(server.Logins().size(), 2u);
    const DemoLogin bot = server.Logins()[0];
    const DemoLogin player = server.Logins()[1];
    const auto before = CoinsByUser(server);

    BotProcess botProcess;
    ASSERT_TRUE(botProcess.Start({"--port", std::to_string(server.Port()), "--accounts",
                                  std::to_string(bot.UserId) + ":" + bot.Password, "--table",
                                  std::to_string(kTable), "--think-ms", "0", "--seed", "5"}));

    RoomPeer room(server.Port());
    room.Send(encode(RoomLogin{kTable, player.UserId, player.Password}));
    const auto reply = room.Next<RoomLoginReply>([](const RoomLoginReply& r) { return r.result == 0; });
    ASSERT_TRUE(reply) << server.Log();
    // The bot joins the room once the game has seated it, before or after the player came in.
    ASSERT_TRUE(room.Next<RoomUserList>([&](const RoomUserList& l) { return Lists(l, bot.UserId); }))
        << server.Log() << botProcess.Log();

    ASSERT_GE(reply->gifts.offered(), 1u);
    const GiftEntry& gift = reply->gifts.entries[0];
    room.Send(encode(
        GiftSend{kTable, player.UserId, reply->connId, static_cast<std::int32_t>(bot.UserId), gift.id, 1}));
    const auto notice = room.Next<GiftNotice>([](const GiftNotice&) { return true; });
    ASSERT_TRUE(notice) << server.Log();
    EXPECT_EQ(notice->giverUserId, static_cast<std::int32_t>(player.UserId));
    EXPECT_EQ(notice->receiverUserId, static_cast<std::int32_t>(bot.UserId));
    EXPECT_EQ(notice->giftId, gift.id);
    EXPECT_EQ(notice->giverCoins, reply->coins - gift.price);

    // The bot's stop sends its room logout: the room's list goes on without it.
    EXPECT_EQ(botProcess.Stop(), 0) << botProcess.Log();
    const auto after = room.Next<RoomUserList>([&](const RoomUserList& l) { return !Lists(l, bot.UserId); });
    ASSERT_TRUE(after) << server.Log();
    EXPECT_EQ(after->valid(), 1u);
    EXPECT_EQ(after->userIds[0], static_cast<std::int32_t>(player.UserId));

    room.Send(encode(RoomHeader{RoomCode::Logout, kTable, player.UserId, reply->connId}));
    EXPECT_EQ(server.Stop(), 0);
    const auto paid = CoinsByUser(server);
    EXPECT_EQ(paid.at(player.UserId), before.at(player.UserId) - gift.price);
    EXPECT_EQ(paid.at(player.UserId), notice->giverCoins);
    EXPECT_EQ(paid.at(bot.UserId), notice->receiverCoins);
}

} // namespace
} // namespace zjh::e2e

#include "server/bot/BotPlayer.h"
#include "server/core/Log.h"
#include "server/game/GameService.h"

#include <poll.h>

#include <gtest/gtest.h>
#include <memory>

namespace zjh::server {
namespace {

constexpr std::uint32_t kLocal = 16777343; // 127.0.0.1

// Bots and the game service on real loopback sockets, one thread, the clock in the test's hands:
// every step advances it by 10 ms and moves every datagram that is on its way.
TEST(BotRound, BotsPlayWholeRoundsAgainstTheGameService) {
    SetLogEnabled(false);
    Accounts accounts(":memory:", Accounts::HashCost::Minimal);
    Settings settings;
    std::vector<BotAccount> logins;
    for (std::uint32_t id : {1001u, 1002u, 1003u}) {
        accounts.Add(id, "bot" + std::to_string(id), "pw" + std::to_string(id), 0, 100000);
        logins.push_back({id, "pw" + std::to_string(id)});
    }
    const std::int64_t total = accounts.TotalCoins();

    GameService service(accounts, settings);
    UdpEndpoint server;
    server.Bind(kLocal, 0);
    struct Seat {
        std::unique_ptr<BotPlayer> bot;
        UdpEndpoint socket;
    };
    std::vector<Seat> seats(logins.size());
    std::int64_t now = 1000;
    constexpr int kRounds = 3;
    for (std::size_t i = 0; i < seats.size(); ++i) {
        seats[i].bot =
            std::make_unique<BotPlayer>(logins[i], BotOptions{6 + static_cast<std::int32_t>(i), kRounds, 0,
                                                              static_cast<std::uint32_t>(i + 7)});
        seats[i].socket.Bind(kLocal, 0);
        seats[i].bot->Start(now);
    }

    std::array<std::uint8_t, 2048> buffer{};
    const auto allDone = [&] {
        return std::all_of(seats.begin(), seats.end(),
                           [](const Seat& s) { return s.bot->Phase() == BotPhase::Done; });
    };
    // A generous bound: a round takes a few dozen steps, a stalled move 500.
    for (int step = 0; step < 20000 && !allDone(); ++step) {
        now += 10;
        for (Seat& s : seats) {
            s.bot->Tick(now);
            for (const auto& bytes : s.bot->TakeOutgoing())
                s.socket.Send(kLocal, server.LocalPort(), bytes);
        }
        pollfd fd{server.Fd(), POLLIN, 0};
        while (::poll(&fd, 1, 5) > 0) {
            while (const auto got = server.Receive(buffer)) {
                service.OnDatagram(got->Address, got->Port, std::span(buffer.data(), got->Size), now, server);
            }
        }
        service.Tick(now, server);
        for (Seat& s : seats) {
            pollfd bfd{s.socket.Fd(), POLLIN, 0};
            while (::poll(&bfd, 1, 1) > 0) {
                while (const auto got = s.socket.Receive(buffer)) {
                    s.bot->OnDatagram(std::span(buffer.data(), got->Size), now);
                }
            }
        }
    }

    ASSERT_TRUE(allDone());
    // The bots' last words, their leave and logout requests, reach the service.
    for (Seat& s : seats) {
        for (const auto& bytes : s.bot->TakeOutgoing())
            s.socket.Send(kLocal, server.LocalPort(), bytes);
    }
    pollfd fd{server.Fd(), POLLIN, 0};
    while (::poll(&fd, 1, 50) > 0) {
        while (const auto got = server.Receive(buffer)) {
            service.OnDatagram(got->Address, got->Port, std::span(buffer.data(), got->Size), now, server);
        }
    }
    for (const Seat& s : seats) {
        EXPECT_EQ(s.bot->RoundsPlayed(), kRounds) << s.bot->UserId();
        // The bot's own bookkeeping of its coins agrees with the database.
        EXPECT_EQ(s.bot->Coins(), accounts.Find(s.bot->UserId())->Coins) << s.bot->UserId();
    }
    EXPECT_EQ(accounts.TotalCoins(), total);
    EXPECT_EQ(accounts.StakesOf(1), 0);
    EXPECT_EQ(service.SessionCount(), 0u); // every bot left and logged out
}

} // namespace
} // namespace zjh::server

/*
 * Forwards datagrams between one client and the server on two legs, game and room. Each leg pairs
 * a front socket that the client uses with a back socket that faces the server. The constructor
 * finds a front pair p and p + 5000, binds the back sockets and starts a thread. Run polls all
 * four sockets, and Pass forwards each datagram and remembers the client's latest address for
 * replies. While cut_ is set, everything is counted and dropped, and the destructor stops and
 * joins the thread.
 */
#include "UdpRelay.h"

#include <poll.h>
#include <system_error>
#include <vector>

namespace zjh::e2e {
namespace {

constexpr std::uint32_t kLoopback = 16777343;

} // namespace

UdpRelay::UdpRelay(std::uint16_t serverPort) {
    // If the room port is taken, Bind throws and the game endpoint goes out of scope, so the next
    // attempt tries a new port.
    for (int attempt = 0; attempt < 50 && port_ == 0; ++attempt) {
        try {
            auto game = std::make_unique<server::UdpEndpoint>();
            game->Bind(kLoopback, 0);
            const std::uint16_t p = game->LocalPort();
            if (p == 0 || p + 5000 > 65535) continue;
            auto room = std::make_unique<server::UdpEndpoint>();
            room->Bind(kLoopback, static_cast<std::uint16_t>(p + 5000));
            legs_[0].front = std::move(game);
            legs_[1].front = std::move(room);
            port_ = p;
        } catch (const std::system_error&) {
        }
    }
    // Without a pair, no thread starts and Port() stays 0.
    if (port_ == 0) return;
    legs_[0].serverPort = serverPort;
    legs_[1].serverPort = static_cast<std::uint16_t>(serverPort + 5000);
    for (Leg& leg : legs_)
        leg.back.Bind(kLoopback, 0);
    // Started last, once both legs are fully set up.
    thread_ = std::thread([this] { Run(); });
}

UdpRelay::~UdpRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void UdpRelay::Run() {
    std::vector<pollfd> fds;
    for (Leg& leg : legs_) {
        fds.push_back({leg.front->Fd(), POLLIN, 0});
        fds.push_back({leg.back.Fd(), POLLIN, 0});
    }
    while (!stop_) {
        // The 50 ms timeout bounds how long stop_ goes unchecked.
        if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) Pass(legs_[i / 2], i % 2 == 0);
    }
}

void UdpRelay::Pass(Leg& leg, bool fromClient) {
    // Large enough for any UDP datagram.
    std::array<std::uint8_t, 65536> buffer{};
    server::UdpEndpoint& in = fromClient ? *leg.front : leg.back;
    while (const auto got = in.Receive(buffer)) {
        const std::span<const std::uint8_t> bytes(buffer.data(), got->Size);
        if (cut_) {
            ++dropped_;
            continue;
        }
        if (fromClient) {
            // Replies go to the latest sender. Server datagrams that arrive before any client
            // datagram are dropped by the else-if below.
            leg.client = std::pair{got->Address, got->Port};
            leg.back.Send(kLoopback, leg.serverPort, bytes);
        } else if (leg.client) {
            leg.front->Send(leg.client->first, leg.client->second, bytes);
        }
    }
}

} // namespace zjh::e2e

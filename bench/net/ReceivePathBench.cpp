// Time from a datagram's arrival to its availability in a link's receive queue. A datagram is
// sent over loopback and the clock stops when the UI side sees it in the queue. The plain-socket
// case measures the same trip ending in a blocking recv on the test thread instead, so the
// difference between the two is what the receive thread and the queue add.
#include "net/TZjhNet.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A loopback UDP socket with a known port.
struct Socket {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    std::uint16_t port = 0;
    Socket() {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
    }
    ~Socket() { ::close(fd); }
    void sendTo(std::uint16_t to, const std::uint8_t* data, std::size_t n) const {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(to);
        ::sendto(fd, data, n, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
};

constexpr std::uint32_t kLoopback = 16777343;

void BM_LoopbackToPlainSocket(benchmark::State& state) {
    Socket server, client;
    std::uint8_t record[32] = {};
    std::uint8_t buffer[2048];
    for (auto _ : state) {
        const auto start = Clock::now();
        server.sendTo(client.port, record, sizeof record);
        benchmark::DoNotOptimize(::recv(client.fd, buffer, sizeof buffer, 0));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_LoopbackToPlainSocket)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoopbackToLinkQueue(benchmark::State& state) {
    Socket server;
    zjh::TZjhNet link;
    link.ServerAddress = kLoopback;
    link.ServerPort = server.port;
    link.SendHeartbeat(); // connects the link to the server's port
    std::uint8_t buffer[2048];
    ::recv(server.fd, buffer, sizeof buffer, 0);
    std::uint8_t record[32] = {};
    zjh::QueueItem item;
    for (auto _ : state) {
        const auto start = Clock::now();
        server.sendTo(link.LocalPort(), record, sizeof record);
        while (link.Queue().Count() == 0) {
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        link.Queue().Peek(item);
        link.Queue().Remove();
    }
}
BENCHMARK(BM_LoopbackToLinkQueue)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The queue alone: one Add on the receive side, then Count, Peek and Remove as the poll does.
void BM_QueueAddPeekRemove(benchmark::State& state) {
    zjh::IsSendCache queue;
    std::uint8_t record[32] = {};
    zjh::QueueItem item;
    for (auto _ : state) {
        queue.Add(0, kLoopback, 4000, sizeof record, record);
        benchmark::DoNotOptimize(queue.Count());
        queue.Peek(item);
        queue.Remove();
    }
}
BENCHMARK(BM_QueueAddPeekRemove);

} // namespace

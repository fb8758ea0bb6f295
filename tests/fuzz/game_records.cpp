// Feeds any bytes to every game record decoder; each accepted record must survive a round trip.
#include "net/uZjhProtocol.h"

#include "tests/fuzz/RoundTrip.h"

#include <cstdlib>

using zjh::fuzz::checkRoundTrip;

// Runs every decoder over the same input; any disagreement aborts, which the fuzzer reports as a
// crash, and 0 is returned otherwise.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zjh::wire::ByteView bytes(data, size);
    (void)zjh::gameCode(bytes);
    // Each check returns as soon as its decoder rejects the bytes, so one input usually exercises
    // only a few round trips.
    checkRoundTrip<zjh::LoginRequest>(bytes);
    checkRoundTrip<zjh::Heartbeat>(bytes);
    checkRoundTrip<zjh::LogoutRequest>(bytes);
    checkRoundTrip<zjh::ReadyRequest>(bytes);
    checkRoundTrip<zjh::BetRequest>(bytes);
    checkRoundTrip<zjh::LookRequest>(bytes);
    checkRoundTrip<zjh::CompareRequest>(bytes);
    checkRoundTrip<zjh::FoldRequest>(bytes);
    checkRoundTrip<zjh::LeaveRequest>(bytes);
    checkRoundTrip<zjh::GiftRequest>(bytes);
    checkRoundTrip<zjh::TableChat>(bytes);
    checkRoundTrip<zjh::LoginReply>(bytes);
    checkRoundTrip<zjh::PlayerLeft>(bytes);
    checkRoundTrip<zjh::TableSnapshot>(bytes);
    checkRoundTrip<zjh::PlayerReady>(bytes);
    checkRoundTrip<zjh::RoundStart>(bytes);
    checkRoundTrip<zjh::BetMade>(bytes);
    checkRoundTrip<zjh::CardsSeen>(bytes);
    checkRoundTrip<zjh::CompareResult>(bytes);
    checkRoundTrip<zjh::PlayerFolded>(bytes);
    checkRoundTrip<zjh::RoundEnd>(bytes);
    checkRoundTrip<zjh::GiftAck>(bytes);
    checkRoundTrip<zjh::GiftGiven>(bytes);
    // TableChat has a second encoder, encodeRelayed; a chat it rebuilds must decode back to the
    // chat decoded here, or the run aborts.
    if (const auto chat = zjh::decode<zjh::TableChat>(bytes)) {
        if (zjh::decode<zjh::TableChat>(zjh::encodeRelayed(*chat)) != chat) std::abort();
    }
    return 0;
}

// Feeds any bytes to every game record decoder. Whatever a decoder accepts must survive a round
// trip through its encoder unchanged: a difference means the two directions disagree on a field.
#include "net/uZjhProtocol.h"

#include <cstdlib>

namespace {

template <class Record> void check(zjh::wire::ByteView bytes) {
    const auto record = zjh::decode<Record>(bytes);
    if (!record) return;
    if (zjh::decode<Record>(zjh::encode(*record)) != record) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zjh::wire::ByteView bytes(data, size);
    (void)zjh::gameCode(bytes);
    check<zjh::LoginRequest>(bytes);
    check<zjh::Heartbeat>(bytes);
    check<zjh::LogoutRequest>(bytes);
    check<zjh::ReadyRequest>(bytes);
    check<zjh::BetRequest>(bytes);
    check<zjh::LookRequest>(bytes);
    check<zjh::CompareRequest>(bytes);
    check<zjh::FoldRequest>(bytes);
    check<zjh::LeaveRequest>(bytes);
    check<zjh::GiftRequest>(bytes);
    check<zjh::TableChat>(bytes);
    check<zjh::LoginReply>(bytes);
    check<zjh::PlayerLeft>(bytes);
    check<zjh::TableSnapshot>(bytes);
    check<zjh::PlayerReady>(bytes);
    check<zjh::RoundStart>(bytes);
    check<zjh::BetMade>(bytes);
    check<zjh::CardsSeen>(bytes);
    check<zjh::CompareResult>(bytes);
    check<zjh::PlayerFolded>(bytes);
    check<zjh::RoundEnd>(bytes);
    check<zjh::GiftAck>(bytes);
    check<zjh::GiftGiven>(bytes);
    if (const auto chat = zjh::decode<zjh::TableChat>(bytes)) {
        if (zjh::decode<zjh::TableChat>(zjh::encodeRelayed(*chat)) != chat) std::abort();
    }
    return 0;
}

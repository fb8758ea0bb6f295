// Feeds any bytes to every room record decoder. Whatever a decoder accepts must survive a round
// trip through its encoder unchanged: a difference means the two directions disagree on a field.
#include "room/uavProtocol.h"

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
    (void)zjh::roomCode(bytes);
    check<zjh::RoomHeader>(bytes);
    check<zjh::RoomLogin>(bytes);
    check<zjh::RoomLoginReply>(bytes);
    check<zjh::RoomUserList>(bytes);
    check<zjh::MicState>(bytes);
    check<zjh::GiftSend>(bytes);
    check<zjh::GiftNotice>(bytes);
    // A relayed line may hold up to 255 bytes of text, more than the client form carries.
    if (const auto chat = zjh::decode<zjh::RoomChat>(bytes)) {
        if (zjh::decode<zjh::RoomChat>(zjh::encodeRelayed(*chat)) != chat) std::abort();
    }
    return 0;
}

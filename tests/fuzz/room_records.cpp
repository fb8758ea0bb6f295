// Feeds any bytes to every room record decoder; each accepted record must survive a round trip.
#include "room/uavProtocol.h"

#include "tests/fuzz/RoundTrip.h"

#include <cstdlib>

using zjh::fuzz::checkRoundTrip;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zjh::wire::ByteView bytes(data, size);
    (void)zjh::roomCode(bytes);
    checkRoundTrip<zjh::RoomHeader>(bytes);
    checkRoundTrip<zjh::RoomLogin>(bytes);
    checkRoundTrip<zjh::RoomLoginReply>(bytes);
    checkRoundTrip<zjh::RoomUserList>(bytes);
    checkRoundTrip<zjh::MicState>(bytes);
    checkRoundTrip<zjh::GiftSend>(bytes);
    checkRoundTrip<zjh::GiftNotice>(bytes);
    // A relayed line may hold up to 255 bytes of text, more than the client form carries.
    if (const auto chat = zjh::decode<zjh::RoomChat>(bytes)) {
        if (zjh::decode<zjh::RoomChat>(zjh::encodeRelayed(*chat)) != chat) std::abort();
    }
    return 0;
}

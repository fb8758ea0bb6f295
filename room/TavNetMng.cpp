#include "room/TavNetMng.h"

#include "room/uavProtocol.h"

#include <thread>

namespace zjh {

TavNetMng::TavNetMng() {
    client_.SetReceiveEvent([this](std::uint32_t address, std::uint16_t port, std::uint32_t length,
                                   const std::uint8_t* data) { OnDatagram(address, port, length, data); });
    client_.Activate(true);
    queue_.SetCapacity(IsSendCache::kDefaultCapacity);
}

void TavNetMng::SetServer(std::uint32_t address, std::uint16_t port, std::uint32_t userId,
                          std::int32_t tableNumber, std::string_view password) {
    ServerAddress = address;
    ServerPort = port;
    UserId = userId;
    TableNumber = tableNumber;
    Password = password;
}

void TavNetMng::Login() {
    SendPacket(encode(RoomLogin{TableNumber, UserId, Password}));
}

void TavNetMng::Logout() {
    const wire::Bytes record = encode(RoomHeader{RoomCode::Logout, TableNumber, UserId, ConnId});
    for (int i = 0; i < kLogoutCopies; ++i) {
        client_.SendTo(ServerAddress, ServerPort, record.data(), record.size(), kLogoutMode);
        if (i + 1 < kLogoutCopies) std::this_thread::sleep_for(kLogoutPause);
    }
}

void TavNetMng::SendKeepAlive() {
    SendPacket(encode(RoomHeader{RoomCode::KeepAlive, TableNumber, UserId, ConnId}));
}

void TavNetMng::SendMicUp() {
    SendPacket(encode(RoomHeader{RoomCode::MicUp, TableNumber, UserId, ConnId}));
}

void TavNetMng::SendMicDown() {
    SendPacket(encode(RoomHeader{RoomCode::MicDown, TableNumber, UserId, ConnId}));
}

void TavNetMng::SendChat(std::string_view text) {
    // The room's ids are signed on the wire; the bits are the link's user id.
    SendPacket(encode(RoomChat{TableNumber, static_cast<std::int32_t>(UserId), std::string(text)}));
}

void TavNetMng::SendGift(std::int32_t receiverUserId, std::int32_t giftId) {
    SendPacket(encode(GiftSend{TableNumber, UserId, ConnId, receiverUserId, giftId, 1}));
}

void TavNetMng::SendPacket(std::span<const std::uint8_t> bytes) {
    client_.SendTo(ServerAddress, ServerPort, bytes.data(), bytes.size(), kRoomMode);
}

void TavNetMng::OnDatagram(std::uint32_t address, std::uint16_t port, std::uint32_t length,
                           const std::uint8_t* data) {
    queue_.Add(0, address, port, length, data);
}

} // namespace zjh

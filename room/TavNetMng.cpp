/*
 * Builds each room datagram from the stored server, user, table and connection values and sends it
 * to the room address. SetServer only stores them, and ConnId stays as the panel wrote it.
 */
#include "room/TavNetMng.h"

#include "room/uavProtocol.h"

namespace zjh {

void TavNetMng::SetServer(std::uint32_t address, std::uint16_t port, std::uint32_t userId,
                          std::int32_t tableNumber, std::string_view password) {
    ServerAddress = address;
    ServerPort = port;
    UserId = userId;
    TableNumber = tableNumber;
    Password = password;
}

void TavNetMng::Login() {
    // The login carries no ConnId: the connection id arrives only with the reply.
    SendPacket(encode(RoomLogin{TableNumber, UserId, Password}));
}

void TavNetMng::Logout() {
    // Unlike the other messages, this one goes through SendCopies in kLogoutMode: kLogoutCopies
    // copies with kLogoutPause between them.
    SendCopies(ServerAddress, ServerPort, encode(RoomHeader{RoomCode::Logout, TableNumber, UserId, ConnId}),
               kLogoutCopies, kLogoutPause, kLogoutMode);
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
    // The trailing 1 is the gift count.
    SendPacket(encode(GiftSend{TableNumber, UserId, ConnId, receiverUserId, giftId, 1}));
}

void TavNetMng::SendPacket(std::span<const std::uint8_t> bytes) {
    SendTo(ServerAddress, ServerPort, bytes, kRoomMode);
}

} // namespace zjh

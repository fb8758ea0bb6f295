/*
 * Builds each game request from its fields, most with the stored UserId and TableKey, encodes it,
 * and sends it to the server address in game mode through SendPacket. Only the in-round requests
 * (ready, bet, look, compare, fold) then call OnRequestSent when it is set. Logout is sent as
 * several spaced copies in its own mode.
 */
#include "net/TZjhNet.h"

#include "net/uZjhProtocol.h"

namespace zjh {

void TZjhNet::SendLogin(std::uint32_t userId, std::int32_t position, std::string_view password) {
    SendPacket(encode(LoginRequest{userId, std::string(password), position}));
}

void TZjhNet::SendHeartbeat() {
    SendPacket(encode(Heartbeat{UserId, TableKey}));
}

void TZjhNet::SendLogout() {
    // Copy count, spacing and mode come from kLogoutCopies, kLogoutSpacing and kLogoutMode,
    // instead of SendPacket's single send in kGameMode.
    SendCopies(ServerAddress, ServerPort, encode(LogoutRequest{UserId, TableKey}), kLogoutCopies,
               kLogoutSpacing, kLogoutMode);
}

void TZjhNet::SendReady(std::int32_t position) {
    SendPacket(encode(ReadyRequest{UserId, TableKey, position}));
    if (OnRequestSent) OnRequestSent();
}

void TZjhNet::SendBet(std::int32_t position, std::int32_t amount, bool looked) {
    SendPacket(encode(BetRequest{UserId, position, TableKey, amount, looked}));
    if (OnRequestSent) OnRequestSent();
}

void TZjhNet::SendLook(std::int32_t position) {
    SendPacket(encode(LookRequest{UserId, position, TableKey}));
    if (OnRequestSent) OnRequestSent();
}

void TZjhNet::SendCompare(std::uint32_t challengedUserId) {
    SendPacket(encode(CompareRequest{UserId, TableKey, challengedUserId}));
    if (OnRequestSent) OnRequestSent();
}

void TZjhNet::SendFold(std::int32_t position) {
    SendPacket(encode(FoldRequest{UserId, position, TableKey}));
    if (OnRequestSent) OnRequestSent();
}

void TZjhNet::SendLeave(std::int32_t position) {
    // Leave carries no TableKey and, unlike the in-round requests, does not call OnRequestSent.
    SendPacket(encode(LeaveRequest{UserId, position}));
}

void TZjhNet::SendGift(std::uint32_t receiverUserId, std::int32_t giftId, std::int32_t count) {
    SendPacket(encode(GiftRequest{UserId, TableKey, receiverUserId, giftId, count}));
}

void TZjhNet::SendChat(std::string_view name, std::string_view text) {
    SendPacket(encode(TableChat{UserId, std::string(name), TableKey, std::string(text)}));
}

void TZjhNet::SendPacket(std::span<const std::uint8_t> record) {
    SendTo(ServerAddress, ServerPort, record, kGameMode);
}

} // namespace zjh

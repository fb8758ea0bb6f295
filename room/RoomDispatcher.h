#pragma once
// The room protocol's dispatcher: by the one-byte code at the start of every room datagram.
#include "net/RecordDispatcher.h"
#include "room/uavProtocol.h"

namespace zjh {

template <class... Context> using RoomDispatcher = RecordDispatcher<&roomCode, Context...>;

} // namespace zjh

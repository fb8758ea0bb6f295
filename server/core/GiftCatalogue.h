#pragma once
// The gift table both login replies carry, built by one rule: each gift sits at the entry its id
// names (id 101 in entry 0), because the table window finds gift d in entry d - 101 and the room
// panel offers the entries in order. The settings hold ten distinct ids from 101 to 110, so every
// entry is filled whatever order the settings list them in.
#include "net/uZjhProtocol.h"
#include "server/core/Settings.h"

namespace zjh::server {

GiftTable MakeGiftTable(const Settings& settings);

} // namespace zjh::server

#pragma once
// Shared by the record fuzzers: whatever a decoder accepts must survive a round trip through its
// encoder unchanged; a difference means the two directions disagree on a field.
#include "net/uZjhProtocol.h"

#include <cstdlib>

namespace zjh::fuzz {

template <class Record> void checkRoundTrip(wire::ByteView bytes) {
    const auto record = decode<Record>(bytes);
    if (!record) return;
    if (decode<Record>(encode(*record)) != record) std::abort();
}

} // namespace zjh::fuzz

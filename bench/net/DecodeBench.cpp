// Decode cost per record, for the largest and the most frequent records of both protocols.
#include "net/uZjhProtocol.h"
#include "room/uavProtocol.h"

#include <benchmark/benchmark.h>

namespace {

// Decodes the same encoded record on every iteration. DoNotOptimize keeps each result so the call
// is not optimised away. Bytes processed is iterations times the record's size, so the throughput
// figure is per byte of wire data.
template <class Record> void BM_Decode(benchmark::State& state, const zjh::wire::Bytes& bytes) {
    for (auto _ : state)
        benchmark::DoNotOptimize(zjh::decode<Record>(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A login reply with ten gift entries filled, with gifts.count set to match, which makes it one of
// the largest records decoded here.
zjh::LoginReply sampleLoginReply() {
    zjh::LoginReply r;
    r.player = {4242, "\xC0\xEE\xCB\xC4", 3, 5000, 0, 2, 13};
    r.gifts.count = 10;
    for (int i = 0; i < 10; ++i)
        r.gifts.entries[i] = {i, 100 * i, "gift", "\xB6\xE4"};
    return r;
}

// Fills six seats with distinct ids 100 to 105.
zjh::TableSnapshot sampleSnapshot() {
    zjh::TableSnapshot s;
    for (int i = 0; i < 6; ++i)
        s.players[i] = {std::uint32_t(100 + i), "player", 1, 1000, 0, 2, 12 + i};
    return s;
}

// Reuses the login reply's ten gifts, so the largest replies of both protocols carry the same gift
// list.
zjh::RoomLoginReply sampleRoomReply() {
    zjh::RoomLoginReply r;
    r.speakers = {zjh::SpeakerSlot{40001, 5, "speaker"}, zjh::SpeakerSlot{40002, 0, ""}};
    r.gifts = sampleLoginReply().gifts;
    return r;
}

template <class Record> void add(const char* name, zjh::wire::Bytes bytes) {
    // The lambda captures bytes by value, so each registered benchmark keeps its own encoded
    // record after add returns.
    benchmark::RegisterBenchmark(name, [bytes](benchmark::State& state) { BM_Decode<Record>(state, bytes); });
}

// Registered before benchmark_main runs the benchmarks.
const bool registered = [] {
    add<zjh::BetMade>("BM_Decode/BetMade", zjh::encode(zjh::BetMade{15, 12, 13, true, 985, 45}));
    add<zjh::GiftGiven>("BM_Decode/GiftGiven", zjh::encode(zjh::GiftGiven{1, 2, 3, 4, 5, 6, 7, 8}));
    add<zjh::RoundEnd>("BM_Decode/RoundEnd", zjh::encode(zjh::RoundEnd{}));
    // The chat records are decoded from encodeRelayed output, each with a 60-character text.
    add<zjh::TableChat>("BM_Decode/TableChat",
                        zjh::encodeRelayed(zjh::TableChat{1, "bob", 2, std::string(60, 'x')}));
    add<zjh::TableSnapshot>("BM_Decode/TableSnapshot", zjh::encode(sampleSnapshot()));
    add<zjh::LoginReply>("BM_Decode/LoginReply", zjh::encode(sampleLoginReply()));
    add<zjh::MicState>("BM_Decode/MicState", zjh::encode(zjh::MicState{}));
    add<zjh::RoomChat>("BM_Decode/RoomChat", zjh::encodeRelayed(zjh::RoomChat{1, 2, std::string(60, 'x')}));
    add<zjh::RoomLoginReply>("BM_Decode/RoomLoginReply", zjh::encode(sampleRoomReply()));
    // The value only gives the initializer something to hold. The lambda runs during static
    // initialization, before any benchmark runs.
    return true;
}();

} // namespace

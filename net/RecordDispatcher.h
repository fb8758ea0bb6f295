#pragma once
// Hands a datagram to the handler registered for its code, decoded. A handler only ever sees a
// record its decoder accepted, so handlers hold no length checks of their own.
//
//   GameDispatcher<> d;
//   d.On<BetMade>([&](const BetMade& r) { ... });
//   d.Dispatch(bytes);   // false: unknown code, no handler, or too short for the decoder
//
// Context values (a sender address, a clock reading) are passed through Dispatch to the handler
// after the record. Codes that share one layout (the room's header-only messages) register the
// layout once per code with On<Record>(code, handler).
#include "net/WireBytes.h"
#include "net/uZjhProtocol.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zjh {

template <auto ReadCode, class... Context> class RecordDispatcher final {
public:
    template <class Record> using Handler = std::function<void(const Record&, Context...)>;

    template <class Record> void On(Handler<Record> handler) {
        On<Record>(Record::kCode, std::move(handler));
    }

    // A later registration for the same code replaces the earlier one.
    template <class Record, class Code> void On(Code code, Handler<Record> handler) {
        const auto key = static_cast<std::int64_t>(code);
        Entry entry{key, [h = std::move(handler)](wire::ByteView bytes, Context... context) {
                        const std::optional<Record> record = decode<Record>(bytes);
                        if (!record) return false;
                        h(*record, context...);
                        return true;
                    }};
        for (Entry& e : entries_) {
            if (e.code == key) {
                e = std::move(entry);
                return;
            }
        }
        entries_.push_back(std::move(entry));
    }

    // True when a handler was found, the record decoded and the handler ran. What the handler
    // throws goes to the caller.
    bool Dispatch(wire::ByteView bytes, Context... context) const {
        const auto code = ReadCode(bytes);
        if (!code) return false;
        for (const Entry& e : entries_)
            if (e.code == static_cast<std::int64_t>(*code)) return e.run(bytes, context...);
        return false;
    }

private:
    struct Entry {
        std::int64_t code;
        std::function<bool(wire::ByteView, Context...)> run;
    };
    // A dozen or two codes per protocol: a linear scan beats any map here.
    std::vector<Entry> entries_;
};

template <class... Context> using GameDispatcher = RecordDispatcher<&gameCode, Context...>;

} // namespace zjh

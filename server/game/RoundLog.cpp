#include "server/game/RoundLog.h"

#include <utility>

namespace zjh::server {

void RoundLog::Begin(wire::Bytes snapshot) {
    Clear();
    active_ = true;
    if (Fits(snapshot.size())) entries_.push_back({std::move(snapshot), 0, {}});
}

void RoundLog::Add(const wire::Bytes& record) {
    if (Fits(record.size())) entries_.push_back({record, 0, {}});
}

void RoundLog::Add(const wire::Bytes& others, std::uint32_t owner, const wire::Bytes& own) {
    if (Fits(others.size() + own.size())) entries_.push_back({others, owner, own});
}

void RoundLog::Clear() {
    // The memory of a long round goes back too, not only its records.
    std::vector<Entry>().swap(entries_);
    bytes_ = 0;
    active_ = false;
    overflowed_ = false;
}

bool RoundLog::Fits(std::size_t more) {
    if (!active_ || overflowed_) return false;
    if (bytes_ + more > kMaxBytes) {
        // A log with a gap would rebuild a wrong round: it is dropped as a whole.
        std::vector<Entry>().swap(entries_);
        bytes_ = 0;
        overflowed_ = true;
        return false;
    }
    bytes_ += more;
    return true;
}

std::vector<wire::Bytes> RoundLog::For(std::uint32_t userId) const {
    std::vector<wire::Bytes> records;
    if (!Complete()) return records;
    records.reserve(entries_.size());
    for (const Entry& e : entries_)
        records.push_back(e.Owner != 0 && e.Owner == userId ? e.Own : e.Record);
    return records;
}

} // namespace zjh::server

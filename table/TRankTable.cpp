/*
 * Parses the rank file into a fixed table of up to 50 entries, kept in file order. LoadFromFile
 * reads the whole file as bytes and passes it to LoadFromText. LoadFromText takes the count from
 * the first line and then reads that many following lines. Each load clears the earlier entries
 * first. Title searches from the end, so later lines win over earlier ones whatever their
 * thresholds.
 */
#include "table/TRankTable.h"

#include "util/TsIni.h"

#include <fstream>
#include <iterator>

namespace zjh {

std::vector<std::string> SplitRankLine(std::string_view line) {
    return SplitDelimitedText(TrimBlanks(line), '=');
}

bool TRankTable::LoadFromFile(const std::string& fileName) {
    Clear();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is not a failure; only a read error (badbit) returns false.
    if (in.bad()) return false;
    LoadFromText(bytes);
    return true;
}

void TRankTable::LoadFromText(std::string_view text) {
    Clear();
    const auto all = SplitLines(text);
    if (all.empty()) return;
    const auto head = SplitRankLine(all.front());
    if (head.size() < 2) return;
    const auto announced = TryStrToInt(TrimBlanks(head[1]));
    // A first line that is missing or has no count, or a count that is unparsable, zero or
    // negative, leaves the table empty even if titles follow.
    if (!announced || *announced <= 0) return;
    // Lines past the table's capacity are not read at all.
    const std::size_t wanted = static_cast<std::size_t>(std::min(*announced, kCapacity));
    // Example: count=3 in a file with two rank lines reads only those two. Skipped lines still use
    // up the count, so the line after the counted ones never replaces a bad one.
    for (std::size_t i = 1; i <= wanted && i < all.size(); ++i) {
        const auto fields = SplitRankLine(all[i]);
        if (fields.size() < 2) continue;
        const auto threshold = TryStrToInt(TrimBlanks(fields[1]));
        if (!threshold) continue;
        TRankEntry& e = entries_[static_cast<std::size_t>(count_)];
        e.Title = std::string(TrimBlanks(fields[0]).substr(0, kTitleBytes));
        e.Threshold = *threshold;
        ++count_;
    }
}

void TRankTable::Clear() {
    entries_.fill({});
    count_ = 0;
}

std::string TRankTable::Title(std::int64_t score) const {
    // Example: with thresholds 0, 1000, 500 in that order, a score of 700 gets the third title,
    // since the search from the end stops at the first threshold the score reaches.
    for (int i = count_ - 1; i >= 0; --i)
        if (entries_[static_cast<std::size_t>(i)].Threshold <= score)
            return entries_[static_cast<std::size_t>(i)].Title;
    return {};
}

} // namespace zjh

#pragma once
// Rank titles: which title a player's coins have reached. Read once from a text file of the form
//
//   count=3
//   新手=0
//   "老 手"=1000
//   大户=$2710
//
// A line splits into fields at "=" and at blanks; a field in double quotes is taken whole, a
// doubled quote standing for one; numbers are decimal with an optional sign, or hexadecimal after
// "$". Titles are GBK bytes, cut to 15 bytes.
//
// The file is outside input, so nothing in it stops the reading: a missing file gives no titles,
// a line without two fields or with a bad number is skipped, and a count above the table's 50
// entries reads only 50.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zjh {

struct TRankEntry {
    std::string Title; // GBK bytes, at most 15
    std::int32_t Threshold = 0;
    friend bool operator==(const TRankEntry&, const TRankEntry&) = default;
};

class TRankTable final {
public:
    static constexpr int kCapacity = 50;
    static constexpr std::size_t kTitleBytes = 15;

    // Reads the file; a file that cannot be read leaves no titles. Returns false in that case.
    bool LoadFromFile(const std::string& fileName);
    // Reads the file's bytes (lines end at CR, LF or CR LF).
    void LoadFromText(std::string_view text);
    void Clear();

    // The title of the last entry, searching from the end, whose threshold `score` reaches; empty
    // when none does.
    std::string Title(std::int64_t score) const;

    int Count() const { return count_; }
    const TRankEntry& Entry(int index) const { return entries_.at(static_cast<std::size_t>(index)); }

private:
    std::array<TRankEntry, kCapacity> entries_{};
    int count_ = 0;
};

// The fields of one rank-file line, as the file's grammar splits it.
std::vector<std::string> SplitRankLine(std::string_view line);

} // namespace zjh

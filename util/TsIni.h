#pragma once
// Read-only INI reader for the skin layouts. Works on the file's own bytes (GBK for the skins):
// no byte-order mark, no escaping. Lookups answer from the first matching section and the first
// matching key.
#include "util/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zjh {

class TsIni final {
public:
    // Throws std::runtime_error when the file cannot be opened.
    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(std::string_view bytes);

    int FindSection(std::string_view name) const;
    bool SectionExists(std::string_view name) const { return FindSection(name) >= 0; }
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    TsRect ReadRect(std::string_view section, std::string_view key) const;

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    std::vector<std::pair<std::string, int>> sections_;
};

// Text without the blanks (bytes 0 to 32) at either end.
std::string_view TrimBlanks(std::string_view s);

// The lines of a text file's bytes: a line ends at CR, LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view text);

// Splits comma text the way the layouts write lists: items at commas, blanks around items skipped,
// a blank also separating two items, double quotes around an item with blanks or commas.
std::vector<std::string> SplitCommaText(std::string_view text);

// The same rule with any delimiter: the rank file splits "title=threshold" lines at "=". A
// delimiter at the very end gives a last, empty item; two in a row give an empty item between them.
std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter);

// A decimal (or $hex) 32-bit integer, or `def` when the text is not one.
int StrToIntDef(std::string_view text, int def);
// The same conversion, or nothing when the text is not such a number or leaves 32 bits.
std::optional<int> TryStrToInt(std::string_view text);

} // namespace zjh

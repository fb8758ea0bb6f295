/*
 * Parses INI bytes into trimmed lines, with comments and blank lines left out, plus an index of
 * section headers. Lookups then scan the lines after a header up to the next one. LoadFromStream
 * replaces lines_ and sections_ together, so each stored header index stays valid. The free
 * helpers trim text, split lines and delimited lists, and parse integers for ReadRect and other
 * callers.
 */
#include "util/TsIni.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zjh {
namespace {

bool isBlank(char c) {
    // Every control byte and the space count as blank; bytes above 127, such as GBK lead bytes,
    // never do.
    return static_cast<unsigned char>(c) <= 32;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = asciiLower(c);
    return r;
}

// Case folding is ASCII only, so names holding multibyte GBK characters match only byte for byte.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

bool isHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

} // namespace

void TsIni::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    // Binary mode hands the CR bytes to SplitLines unchanged; the whole file is read before
    // parsing.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadFromStream(bytes);
}

void TsIni::LoadFromStream(std::string_view bytes) {
    lines_.clear();
    sections_.clear();
    // Everything after the first zero byte is ignored.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    for (const std::string_view raw : SplitLines(bytes)) {
        const std::string_view line = TrimBlanks(raw);
        // Lines starting with ';' and empty lines never reach Lines().
        if (line.empty() || line.front() == ';') continue;
        lines_.emplace_back(line);
        // Stores the header's index in lines_; duplicate headers all stay listed, but FindSection
        // returns the first.
        if (isHeader(line)) sections_.emplace_back(line, static_cast<int>(lines_.size() - 1));
    }
}

int TsIni::FindSection(std::string_view name) const {
    // FindSection("Main") matches a stored "[main]" or "[MAIN]", but not "[ Main ]", because
    // blanks inside the brackets are part of the text.
    const std::string header = "[" + std::string(name) + "]";
    for (const auto& [text, index] : sections_)
        if (sameIgnoringCase(text, header)) return index;
    return -1;
}

std::string TsIni::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const std::string k = asciiLower(key);
    const int start = lines_.empty() ? -1 : FindSection(section);
    if (start < 0) return std::string(def);
    for (std::size_t i = static_cast<std::size_t>(start) + 1; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        // The search stops at the next header, so the same key in a later section is never
        // returned.
        if (isHeader(line)) break;
        const auto eq = line.find('=');
        // A line without '=' gets an empty key, which only an empty key argument matches; its
        // value is then empty, so def comes back.
        const std::string lineKey =
            eq == std::string_view::npos ? std::string() : asciiLower(TrimBlanks(line.substr(0, eq)));
        if (lineKey != k) continue;
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(eq + 1));
        // An empty value counts as missing: "Width =" returns def, and later duplicates of the key
        // are not looked at.
        return value.empty() ? std::string(def) : std::string(value);
    }
    return std::string(def);
}

TsRect TsIni::ReadRect(std::string_view section, std::string_view key) const {
    // "10, 20,30 40" splits into four items and gives those four numbers in order. An absent key,
    // or three or five items, gives a default TsRect, and an item that does not parse becomes 0.
    const std::string s = ReadString(section, key, "");
    if (s.empty()) return {};
    const auto items = SplitCommaText(s);
    if (items.size() != 4) return {};
    return {StrToIntDef(items[0], 0), StrToIntDef(items[1], 0), StrToIntDef(items[2], 0),
            StrToIntDef(items[3], 0)};
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        // CR and LF both end a line, and CR LF counts as one break. "a\n\nb" gives three lines
        // with an empty one in the middle, while a final "\n" adds no empty line.
        while (j < text.size() && text[j] != '\r' && text[j] != '\n')
            ++j;
        lines.push_back(text.substr(i, j - i));
        if (j < text.size() && text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ++j;
        i = j + 1;
    }
    return lines;
}

std::vector<std::string> SplitCommaText(std::string_view text) {
    return SplitDelimitedText(text, ',');
}

std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter) {
    // The text ends at its first zero byte, as a C string would.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<std::string> items;
    std::size_t p = 0;
    // Reads past the end as a zero byte, so looking one byte ahead at the last character needs no
    // bounds check.
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    const auto skipBlanks = [&] {
        while (p < text.size() && isBlank(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < text.size()) {
        std::string item;
        // Inside quotes, two quotes in a row stand for one, so "a""b" gives a"b. A missing closing
        // quote takes the rest of the text.
        if (text[p] == '"') {
            ++p;
            while (p < text.size()) {
                if (text[p] == '"') {
                    if (at(p + 1) == '"') {
                        item.push_back('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item.push_back(text[p++]);
            }
        } else {
            const std::size_t start = p;
            // An unquoted item ends at a blank or at the delimiter.
            while (p < text.size() && !isBlank(text[p]) && text[p] != delimiter)
                ++p;
            item.assign(text.substr(start, p - start));
        }
        items.push_back(std::move(item));
        skipBlanks();
        // Only one delimiter is taken here. A second one directly after it starts the next pass
        // with an empty unquoted item, so "a,,b" gives a, an empty item, and b.
        if (at(p) == delimiter) {
            // A delimiter in the last byte would end the loop, so its empty item is added here.
            // "a," gives two items, but "a, " gives only a.
            if (p + 1 == text.size()) items.emplace_back();
            ++p;
            skipBlanks();
        }
    }
    return items;
}

int StrToIntDef(std::string_view text, int def) {
    return TryStrToInt(text).value_or(def);
}

std::optional<int> TryStrToInt(std::string_view text) {
    bool negative = false;
    // A sign counts only as the first byte: "-$1F" gives -31, while "$-1F" gives nothing.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // One sign at most, before the "$": the digits themselves carry none.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    long long v = 0;
    // from_chars must use up every byte, so "12px" or trailing blanks give nothing, as does a
    // number too large for long long.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (negative) v = -v;
    // The range check comes after negating, so "-2147483648" is accepted and "2147483648" is not.
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
}

} // namespace zjh

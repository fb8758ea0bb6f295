/*
 * Turns the text of a settings file into a checked Settings value. LoadFile reads the file's bytes
 * and passes them to Parse, which drops a byte-order mark and first runs Layout over every line.
 * Layout rejects bytes that are not text, unknown or repeated sections and keys, and lines that
 * are not key=value; it also records the line of each key. Only after that are values read through
 * TsIni, each one bounded by positive() and then checked against the others with require(). Every
 * error is a std::runtime_error starting "settings: ", which LoadFile rewrites to name the file.
 */
#include "server/core/Settings.h"

#include "util/Gbk.h"
#include "util/TsIni.h"

#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

namespace zjh::server {
namespace {

// Price, name and counting word of one built-in gift; the name and word are UTF-8 here and become
// GBK in DefaultGifts.
struct DefaultGift {
    std::int32_t Price;
    const char* Name;
    const char* Word;
};

// Slot i gets the id 101 + i in DefaultGifts, so this order fixes the ids 101 to 110.
constexpr DefaultGift defaultGifts[10] = {
    {10, "鲜花", "朵"},   {20, "香吻", "个"},    {50, "掌声", "阵"},   {100, "啤酒", "杯"},
    {200, "蛋糕", "个"},  {500, "钻戒", "枚"},   {1000, "跑车", "辆"}, {2000, "游艇", "艘"},
    {5000, "别墅", "栋"}, {10000, "飞机", "架"},
};

// Every section and key the file may hold; anything else is a mistake to report, since a
// misspelt key would otherwise leave its default in force without a word.
const std::map<std::string, std::set<std::string>>& knownKeys() {
    // Built once, on the first call, as a function-local static. Every name is stored in lower
    // case because Layout compares lower(key) against it.
    static const std::map<std::string, std::set<std::string>> known = [] {
        std::map<std::string, std::set<std::string>> k{
            {"table",
             {"ante", "blindunit", "openunit", "singlemax", "personalmax", "mincoins", "tables",
              "firstturnseconds", "turnseconds", "readywaitseconds", "afterroundwaitseconds",
              "heartbeattimeoutseconds", "absentseconds"}},
            {"limits",
             {"failedloginspersource", "failedloginsperaccount", "repliespersource", "replybytespersecond",
              "giftspersecond", "chatspersecond", "betspersecond", "refusedpersecond"}},
            {"gifts", {}},
        };
        // Adds gift1 to gift10, so Gift1 and GIFT1 are both accepted while Gift11 is reported as
        // unknown.
        for (int i = 1; i <= 10; ++i)
            k["gifts"].insert("gift" + std::to_string(i));
        return k;
    }();
    return known;
}

// Lowers ASCII letters only; the bytes of multibyte UTF-8 are left alone, so non-ASCII names must
// match exactly.
std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Rejects control bytes other than tab, and DEL. The line is then decoded only to ask the decoder
// whether it met an error; a stray 0xFF byte, for example, makes this false.
bool isText(std::string_view line) {
    if (std::any_of(line.begin(), line.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return (b < 32 && b != '\t') || b == 127;
        }))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded =
        utf8(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
    return !utf8.hasError();
}

// Checks the file line by line the way the INI reader reads it (names without regard to case,
// ';' starting a comment) and gives the line of every key, for messages.
class Layout final {
public:
    // The untrimmed line is checked for text before blank and ';' lines are skipped, so a comment
    // holding bad bytes still fails.
    explicit Layout(std::string_view text) {
        const auto lines = SplitLines(text);
        std::string section;
        std::map<std::string, int> sectionLines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            const std::string_view line = TrimBlanks(lines[i]);
            if (!isText(lines[i])) fail(n, "is not UTF-8 text");
            if (line.empty() || line.front() == ';') continue;
            if (line.front() == '[') {
                if (line.back() != ']') fail(n, "has no closing ]");
                // "[ Table ]" becomes "table". "[]" gives an empty name, which is not a known
                // section.
                section = lower(TrimBlanks(line.substr(1, line.size() - 2)));
                if (!knownKeys().contains(section))
                    fail(n, "names an unknown section " + std::string(line) +
                                " (known: [table], [limits], [gifts])");
                // On a repeat, emplace keeps the first entry, so at->second is the earlier line
                // that is named in the message.
                if (const auto [at, fresh] = sectionLines.emplace(section, n); !fresh)
                    fail(n,
                         "repeats section " + std::string(line) + " of line " + std::to_string(at->second));
                continue;
            }
            const auto eq = line.find('=');
            if (eq == std::string_view::npos) fail(n, "is not a key=value line");
            const std::string_view key = TrimBlanks(line.substr(0, eq));
            // A key is only accepted under a section it belongs to, so one placed before every
            // header is an error rather than a silent no-op.
            if (section.empty()) fail(n, "gives " + std::string(key) + " before any [section]");
            if (!knownKeys().at(section).contains(lower(key)))
                fail(n, "has an unknown key " + std::string(key) + " in [" + section + "]");
            // The entry key is "section/key" in lower case, so "Ante" and "ANTE" under [table]
            // count as the same key repeated.
            if (const auto [at, fresh] = keyLines_.emplace(section + "/" + lower(key), n); !fresh)
                fail(n, "repeats " + std::string(key) + " of line " + std::to_string(at->second));
        }
    }
    // "line 4: [table] Ante" for a key the file gives, "[table] Ante" for one it does not.
    std::string Name(std::string_view section, std::string_view key) const {
        // Uses the key as the caller spells it, e.g. "Ante", not as it is spelt in the file.
        const std::string name = "[" + std::string(section) + "] " + std::string(key);
        const auto it = keyLines_.find(std::string(section) + "/" + lower(key));
        return it == keyLines_.end() ? name : "line " + std::to_string(it->second) + ": " + name;
    }

private:
    // Being noreturn lets the constructor call fail() with no code after it to stop the loop.
    [[noreturn]] static void fail(int line, const std::string& what) {
        throw std::runtime_error("settings: line " + std::to_string(line) + " " + what);
    }
    std::map<std::string, int> keyLines_;
};

// Holds references to locals of Parse, so a Reader must not outlive that call.
struct Reader {
    const TsIni& Ini;
    const Layout& Lines;
};

// An absent or empty value gives `def`. from_chars must use the whole text, so "12abc" and "+5"
// are rejected, and so is a number beyond the int64 range (result_out_of_range).
std::int64_t readInt(const Reader& in, std::string_view section, std::string_view key, std::int64_t def) {
    const std::string text = in.Ini.ReadString(section, key, "");
    if (text.empty()) return def;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("settings: " + in.Lines.Name(section, key) + " is not a whole number");
    return v;
}

void require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("settings: " + what);
}

// The default goes through the same 1 to 1000000000 check as a file value. That range also keeps
// the cast to int32 exact.
std::int32_t positive(const Reader& in, std::string_view key, std::int32_t def,
                      std::string_view section = "table") {
    const std::int64_t v = readInt(in, section, key, def);
    require(v > 0 && v <= 1000000000, in.Lines.Name(section, key) + " must be 1 to 1000000000");
    return static_cast<std::int32_t>(v);
}

} // namespace

std::array<GiftItem, 10> Settings::DefaultGifts() {
    std::array<GiftItem, 10> gifts;
    for (int i = 0; i < 10; ++i)
        gifts[i] = GiftItem{101 + i, defaultGifts[i].Price, Utf8ToGbk(defaultGifts[i].Name),
                            Utf8ToGbk(defaultGifts[i].Word)};
    return gifts;
}

// Binary mode hands the bytes over unchanged; the mark and line splitting are left to Parse and
// Layout.
Settings Settings::LoadFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("settings: cannot read " + fileName);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return Parse(bytes);
    } catch (const std::runtime_error& e) {
        const std::string_view what = e.what();
        throw std::runtime_error("settings " + fileName + ": " +
                                 std::string(what.starts_with("settings: ") ? what.substr(10) : what));
    }
}

Settings Settings::Parse(std::string_view utf8Text) {
    // A byte-order mark, as some editors write one, is not part of the first line.
    if (utf8Text.starts_with("\xEF\xBB\xBF")) utf8Text.remove_prefix(3);
    // Structure errors are found before any value is read, so a misspelt key is reported instead
    // of silently leaving its default.
    const Layout layout(utf8Text);
    TsIni ini;
    ini.LoadFromStream(utf8Text);
    const Reader in{ini, layout};
    const auto name = [&](std::string_view key, std::string_view section = "table") {
        return layout.Name(section, key);
    };
    Settings s;
    s.Ante = positive(in, "Ante", s.Ante);
    s.BlindUnit = positive(in, "BlindUnit", s.BlindUnit);
    // Its default is derived from the BlindUnit just read, so this line must come after it;
    // BlindUnit=5 gives an OpenUnit of 10. Likewise Ante=10 gives a MinCoins default of 1200,
    // capped at 1000000000.
    s.OpenUnit = positive(in, "OpenUnit", 2 * s.BlindUnit);
    s.SingleMax = positive(in, "SingleMax", s.SingleMax);
    s.PersonalMax = positive(in, "PersonalMax", s.PersonalMax);
    s.MinCoins = positive(in, "MinCoins",
                          static_cast<std::int32_t>(std::min<std::int64_t>(120LL * s.Ante, 1000000000)));
    s.Tables = positive(in, "Tables", s.Tables);
    s.FirstTurnSeconds = positive(in, "FirstTurnSeconds", s.FirstTurnSeconds);
    s.TurnSeconds = positive(in, "TurnSeconds", s.TurnSeconds);
    s.ReadyWaitSeconds = positive(in, "ReadyWaitSeconds", s.ReadyWaitSeconds);
    s.AfterRoundWaitSeconds = positive(in, "AfterRoundWaitSeconds", s.AfterRoundWaitSeconds);
    s.HeartbeatTimeoutSeconds = positive(in, "HeartbeatTimeoutSeconds", s.HeartbeatTimeoutSeconds);
    s.AbsentSeconds = positive(in, "AbsentSeconds", s.AbsentSeconds);
    s.FailedLoginsPerSource = positive(in, "FailedLoginsPerSource", s.FailedLoginsPerSource, "limits");
    s.FailedLoginsPerAccount = positive(in, "FailedLoginsPerAccount", s.FailedLoginsPerAccount, "limits");
    s.RepliesPerSource = positive(in, "RepliesPerSource", s.RepliesPerSource, "limits");
    s.GiftsPerSecond = positive(in, "GiftsPerSecond", s.GiftsPerSecond, "limits");
    s.ChatsPerSecond = positive(in, "ChatsPerSecond", s.ChatsPerSecond, "limits");
    s.BetsPerSecond = positive(in, "BetsPerSecond", s.BetsPerSecond, "limits");
    s.RefusedPerSecond = positive(in, "RefusedPerSecond", s.RefusedPerSecond, "limits");
    s.ReplyBytesPerSecond = positive(in, "ReplyBytesPerSecond", s.ReplyBytesPerSecond, "limits");
    // A budget smaller than one login reply would refuse every reply to a stranger, good or bad.
    require(s.ReplyBytesPerSecond >= 1024, name("ReplyBytesPerSecond", "limits") + " must be at least 1024");
    // Looked players pay double: the clients derive one unit from the other after every bet.
    require(s.OpenUnit == 2 * s.BlindUnit, name("OpenUnit") + " must be twice BlindUnit");
    // Needed so that one open bet of a single unit fits the limit of a single bet.
    require(s.SingleMax >= s.OpenUnit, name("SingleMax") + " must be at least OpenUnit");
    // The clients offer the ante as the first player's bet unless the player changes it, so it
    // has to be a blind bet the table accepts.
    require(s.Ante >= s.BlindUnit && s.Ante <= s.SingleMax / 2,
            name("Ante") + " must be between BlindUnit and half of SingleMax");
    require(s.Tables <= 10000000, name("Tables") + " must be at most 10000000");

    // Each GiftN line replaces slot N-1 only; a slot the file leaves out keeps whatever s already
    // held.
    for (int i = 0; i < 10; ++i) {
        const std::string key = "Gift" + std::to_string(i + 1);
        const std::string text = ini.ReadString("gifts", key, "");
        if (text.empty()) continue;
        const auto parts = SplitCommaText(text);
        const std::string gift = name(key, "gifts");
        require(parts.size() == 4, gift + " needs id, price, name, counting word");
        // A part that yields 0 fails the id range or the price check below.
        const int id = StrToIntDef(parts[0], 0);
        const int price = StrToIntDef(parts[1], 0);
        require(id >= 101 && id <= 110, gift + " needs an id from 101 to 110");
        require(price > 0, gift + " needs a positive price");
        // Lengths are counted in GBK bytes after conversion; one Chinese character takes two, so a
        // name holds at most six of them.
        GiftItem g{id, price, Utf8ToGbk(parts[2]), Utf8ToGbk(parts[3])};
        require(!g.Name.empty() && g.Name.size() <= 12, gift + " needs a name of 1 to 12 GBK bytes");
        require(g.Word.size() <= 22, gift + " needs a counting word of at most 22 GBK bytes");
        s.Gifts[i] = std::move(g);
    }
    // Runs after every slot has been read, so an id given in the file can clash with a slot the
    // file left alone.
    for (int i = 0; i < 10; ++i)
        for (int j = i + 1; j < 10; ++j)
            require(s.Gifts[i].Id != s.Gifts[j].Id,
                    "[gifts] gift id " + std::to_string(s.Gifts[i].Id) + " appears twice");
    return s;
}

// Id 0 never matches, even when some slot holds it, so 0 cannot stand for a gift.
const GiftItem* Settings::FindGift(std::int32_t id) const {
    for (const auto& g : Gifts)
        if (g.Id == id && id != 0) return &g;
    return nullptr;
}

} // namespace zjh::server

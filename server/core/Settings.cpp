#include "server/core/Settings.h"

#include "util/Gbk.h"
#include "util/TsIni.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zjh::server {
namespace {

struct DefaultGift {
    std::int32_t Price;
    const char* Name;
    const char* Word;
};

constexpr DefaultGift defaultGifts[10] = {
    {10, "鲜花", "朵"},   {20, "香吻", "个"},    {50, "掌声", "阵"},   {100, "啤酒", "杯"},
    {200, "蛋糕", "个"},  {500, "钻戒", "枚"},   {1000, "跑车", "辆"}, {2000, "游艇", "艘"},
    {5000, "别墅", "栋"}, {10000, "飞机", "架"},
};

std::int64_t readInt(const TsIni& ini, std::string_view section, std::string_view key, std::int64_t def) {
    const std::string text = ini.ReadString(section, key, "");
    if (text.empty()) return def;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("settings: [" + std::string(section) + "] " + std::string(key) +
                                 " is not a whole number");
    return v;
}

void require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("settings: " + what);
}

std::int32_t positive(const TsIni& ini, std::string_view key, std::int32_t def,
                      std::string_view section = "table") {
    const std::int64_t v = readInt(ini, section, key, def);
    require(v > 0 && v <= 1000000000,
            "[" + std::string(section) + "] " + std::string(key) + " must be 1 to 1000000000");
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

Settings Settings::LoadFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("settings: cannot read " + fileName);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(bytes);
}

Settings Settings::Parse(std::string_view utf8Text) {
    TsIni ini;
    ini.LoadFromStream(utf8Text);
    Settings s;
    s.Ante = positive(ini, "Ante", s.Ante);
    s.BlindUnit = positive(ini, "BlindUnit", s.BlindUnit);
    s.OpenUnit = positive(ini, "OpenUnit", 2 * s.BlindUnit);
    s.SingleMax = positive(ini, "SingleMax", s.SingleMax);
    s.PersonalMax = positive(ini, "PersonalMax", s.PersonalMax);
    s.MinCoins = positive(ini, "MinCoins",
                          static_cast<std::int32_t>(std::min<std::int64_t>(120LL * s.Ante, 1000000000)));
    s.Tables = positive(ini, "Tables", s.Tables);
    s.FirstTurnSeconds = positive(ini, "FirstTurnSeconds", s.FirstTurnSeconds);
    s.TurnSeconds = positive(ini, "TurnSeconds", s.TurnSeconds);
    s.ReadyWaitSeconds = positive(ini, "ReadyWaitSeconds", s.ReadyWaitSeconds);
    s.HeartbeatTimeoutSeconds = positive(ini, "HeartbeatTimeoutSeconds", s.HeartbeatTimeoutSeconds);
    s.FailedLoginsPerSource = positive(ini, "FailedLoginsPerSource", s.FailedLoginsPerSource, "limits");
    s.FailedLoginsPerAccount = positive(ini, "FailedLoginsPerAccount", s.FailedLoginsPerAccount, "limits");
    s.RepliesPerSource = positive(ini, "RepliesPerSource", s.RepliesPerSource, "limits");
    s.ReplyBytesPerSecond = positive(ini, "ReplyBytesPerSecond", s.ReplyBytesPerSecond, "limits");
    // A budget smaller than one login reply would refuse every reply to a stranger, good or bad.
    require(s.ReplyBytesPerSecond >= 1024, "[limits] ReplyBytesPerSecond must be at least 1024");
    // Looked players pay double: the clients derive one unit from the other after every bet.
    require(s.OpenUnit == 2 * s.BlindUnit, "[table] OpenUnit must be twice BlindUnit");
    require(s.SingleMax >= s.OpenUnit, "[table] SingleMax must be at least OpenUnit");
    // The clients offer the ante as the first player's bet unless the player changes it, so it
    // has to be a blind bet the table accepts.
    require(s.Ante >= s.BlindUnit && s.Ante <= s.SingleMax / 2,
            "[table] Ante must be between BlindUnit and half of SingleMax");
    require(s.Tables <= 10000000, "[table] Tables must be at most 10000000");

    for (int i = 0; i < 10; ++i) {
        const std::string key = "Gift" + std::to_string(i + 1);
        const std::string text = ini.ReadString("gifts", key, "");
        if (text.empty()) continue;
        const auto parts = SplitCommaText(text);
        require(parts.size() == 4, "[gifts] " + key + " needs id, price, name, counting word");
        const int id = StrToIntDef(parts[0], 0);
        const int price = StrToIntDef(parts[1], 0);
        require(id >= 101 && id <= 110, "[gifts] " + key + " needs an id from 101 to 110");
        require(price > 0, "[gifts] " + key + " needs a positive price");
        GiftItem g{id, price, Utf8ToGbk(parts[2]), Utf8ToGbk(parts[3])};
        require(!g.Name.empty() && g.Name.size() <= 12,
                "[gifts] " + key + " needs a name of 1 to 12 GBK bytes");
        require(g.Word.size() <= 22, "[gifts] " + key + " needs a counting word of at most 22 GBK bytes");
        s.Gifts[i] = std::move(g);
    }
    for (int i = 0; i < 10; ++i)
        for (int j = i + 1; j < 10; ++j)
            require(s.Gifts[i].Id != s.Gifts[j].Id,
                    "[gifts] gift id " + std::to_string(s.Gifts[i].Id) + " appears twice");
    return s;
}

const GiftItem* Settings::FindGift(std::int32_t id) const {
    for (const auto& g : Gifts)
        if (g.Id == id && id != 0) return &g;
    return nullptr;
}

} // namespace zjh::server

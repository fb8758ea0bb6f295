// Feeds any bytes to what reads a skin folder: the INI reader, every value of every key through the
// layout formula evaluator, and the BMP decoder. Nothing may crash, hang or read out of bounds;
// formula faults are the evaluator's way of refusing and are caught as the skin engine's callers do.
#include "platform/gui/Picture.h"
#include "skin/TsSkin.h"
#include "util/Teval.h"
#include "util/TsIni.h"

#include <QByteArray>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    zjh::TsIni ini;
    ini.LoadFromStream(text);
    const zjh::TsSkin skin(nullptr); // no window: W and H read as 0
    std::string section;
    for (const std::string& line : ini.Lines()) {
        if (!line.empty() && line.front() == '[') {
            const auto close = line.find(']');
            section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            (void)ini.ReadRect(section, "R1");
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string value = ini.ReadString(section, line.substr(0, eq), "");
        try {
            (void)skin.EvalLayoutValue(value);
        } catch (const zjh::EMathError&) {
        }
        (void)zjh::SplitCommaText(value);
        (void)zjh::StrToIntDef(value, 0);
    }

    const QImage picture = zjh::DecodeBmp(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!picture.isNull() && (picture.width() <= 0 || picture.height() <= 0)) __builtin_trap();
    return 0;
}

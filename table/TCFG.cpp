/*
 * Reads the gift batch counts once, at construction; if the file fails to load, all 21 counts stay
 * 0.
 */
#include "table/TCFG.h"

#include "util/TsIni.h"

namespace zjh {

TCFG::TCFG(const std::string& configDir) {
    TsIni ini;
    try {
        ini.LoadFromFile(configDir + "/Global.ini");
    } catch (const std::exception&) {
        return;
    }
    for (std::size_t i = 0; i < kCounts; ++i)
        BatchCounts[i] = StrToIntDef(ini.ReadString("BatchGiveCount", std::to_string(i), ""), 0);
}

} // namespace zjh

/*
 * Fills the shared table data: the constructor loads the rank titles, ApplyLogin adds the gift
 * catalogue to the base class's login handling, and ChatTemplate looks up one chat template.
 */
#include "table/TZjhCommon.h"

#include "util/TsIni.h"

#include <utility>

namespace zjh {

TZjhCommon::TZjhCommon(std::string configDir, const std::string& rankFile) : ConfigDir(std::move(configDir)) {
    Ranks.LoadFromFile(rankFile);
}

void TZjhCommon::ApplyLogin(const LoginReply& reply) {
    TBetState::ApplyLogin(reply);
    GiftCatalogue = reply.gifts;
}

std::string TZjhCommon::ChatTemplate(std::string_view key) const {
    TsIni ini;
    // The template file is read again on each call, and a load that throws gives an empty text
    // instead of passing the exception on.
    try {
        ini.LoadFromFile(ConfigDir + "/chatFormTemplete.txt");
    } catch (const std::exception&) {
        return {};
    }
    return ini.ReadString("message", key, "");
}

} // namespace zjh

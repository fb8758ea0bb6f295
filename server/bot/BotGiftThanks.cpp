#include "server/bot/BotGiftThanks.h"

#include <array>

namespace zjh::server {

namespace {

// Short lines, as a player in the room might type them.
const std::array<const char*, 5> kThanksLines = {"谢谢！", "谢谢老板！", "多谢多谢！", "太客气了，谢谢！",
                                                 "收到啦，谢谢！"};

} // namespace

std::optional<std::string> GiftThanks::OnGift(std::int64_t nowMs) {
    // A gift within the quiet time gets no line and throws no dice.
    if (saidMs_ && nowMs - *saidMs_ < rule_.quietMs) return std::nullopt;
    if (static_cast<int>(dice_() % 100) >= rule_.percent) return std::nullopt;
    saidMs_ = nowMs;
    return std::string(kThanksLines[dice_() % kThanksLines.size()]);
}

} // namespace zjh::server

#pragma once
// When a bot says thank you for a gift it received: now and then, and never twice within a quiet
// time, so that a flood of gifts does not become a flood of chat lines. The dice are its own and
// seeded, so a test replays the same answers for the same gifts.
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace zjh::server {

struct GiftThanksRule {
    int percent = 40;             // chance, 0 to 100, that a gift outside the quiet time is answered
    std::int64_t quietMs = 15000; // the least time between two lines of one bot
};

class GiftThanks final {
public:
    explicit GiftThanks(std::uint32_t seed, GiftThanksRule rule = {}) : rule_(rule), dice_(seed) {}

    // A gift reached the bot at nowMs: the line to say (UTF-8), or nothing.
    std::optional<std::string> OnGift(std::int64_t nowMs);

private:
    GiftThanksRule rule_;
    std::mt19937 dice_;
    std::optional<std::int64_t> saidMs_; // when the last line was said
};

} // namespace zjh::server

#pragma once
// The options of zjh-bot, parsed apart from the program so that every refusal can be tested.
#include "server/bot/BotPlayer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zjh::server {

struct BotCommandLine {
    bool help = false;
    bool version = false;
    std::uint32_t address = 16777343; // 127.0.0.1
    std::uint16_t port = 41101;
    // Accounts given with --accounts, or the file named by --accounts-file.
    std::vector<BotAccount> accounts;
    std::string accountsFile;
    int count = 0; // seats to play; 0 means one per account
    std::int32_t table = 1;
    int rounds = 0;
    std::int64_t thinkMs = 800;
    std::optional<std::uint32_t> seed;
    // A WAV file the first bot speaks, in a loop, from a speaker slot of its room.
    std::string speakFile;
};

// The arguments after the program name. Answers the parsed options or a one-line error.
std::variant<BotCommandLine, std::string> ParseBotCommandLine(std::span<const std::string_view> args);

// Accounts as zjh-server --demo-accounts prints them: one "id:password name" a line, the name
// optional; blank lines and lines starting with '#' are skipped. Nothing when a line is malformed.
std::optional<std::vector<BotAccount>> ParseAccountLines(std::string_view text);

// The first `count` accounts (all when 0); an error when there are too few, or more than the six
// seats of a table.
std::variant<std::vector<BotAccount>, std::string> ChooseBotAccounts(std::vector<BotAccount> accounts,
                                                                     int count);

// The text of --help.
std::string BotUsage();

} // namespace zjh::server

/*
 * Turns zjh-bot's arguments into a BotCommandLine or a one-line error, and picks which accounts
 * the bots play. ParseBotCommandLine walks the arguments as option and value, checking each value
 * with Number or AccountList. An accounts file is only named here; its text goes through
 * ParseAccountLines. ChooseBotAccounts then cuts the account list to --count and to the six seats
 * of a table.
 */
#include "server/bot/BotCommandLine.h"

#include "server/core/UdpEndpoint.h"

#include <charconv>
#include <limits>

namespace zjh::server {

namespace {

// A whole decimal number within [low, high], nothing else.
template <class T> std::optional<T> Number(std::string_view text, T low, T high) {
    // The text is parsed as long long whatever T is, and only then narrowed, so the cast below
    // happens only for values already within [low, high].
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no leading blank or '+', and a parse that stops short leaves end before the
    // text's end. So "80x" and " 80" are both refused, as is a number too large for long long.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < static_cast<long long>(low) || value > static_cast<long long>(high)) return std::nullopt;
    return static_cast<T>(value);
}

// "id:password,id:password"; a password may hold any character but the comma.
std::optional<std::vector<BotAccount>> AccountList(std::string_view text) {
    std::vector<BotAccount> accounts;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const auto colon = item.find(':');
        // An empty item has no colon, so empty text, "1:a,,2:b" or a trailing comma such as "1:a,"
        // makes the whole list fail.
        if (colon == std::string_view::npos) return std::nullopt;
        const auto id =
            Number<std::uint32_t>(item.substr(0, colon), 1, std::numeric_limits<std::uint32_t>::max());
        if (!id) return std::nullopt;
        accounts.push_back({*id, std::string(item.substr(colon + 1))});
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return accounts;
}

} // namespace

std::optional<std::vector<BotAccount>> ParseAccountLines(std::string_view text) {
    std::vector<BotAccount> accounts;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Trailing blanks and the '\r' of CRLF files are cut first, so a line of only blanks
        // counts as empty and is skipped.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        // The name after the blank is for people; the password holds no blank.
        const auto parsed = AccountList(line.substr(0, line.find(' ')));
        // A line must hold exactly one account, so "1:a,2:b name" parses but is refused here. A
        // leading blank leaves nothing before the first blank, which also fails.
        if (!parsed || parsed->size() != 1) return std::nullopt;
        accounts.push_back(parsed->front());
    }
    return accounts;
}

std::string BotUsage() {
    // The defaults stated here are written out by hand, not taken from BotCommandLine's
    // initializers, so a changed default must be changed in both.
    return "usage: zjh-bot [options]\n"
           "Plays one or more seats of a zjh-server table, one bot per account.\n"
           "\n"
           "options:\n"
           "  --address A         server address (default 127.0.0.1)\n"
           "  --port P            game port of the server (default 41101)\n"
           "  --accounts L        accounts to play, as id:password,id:password\n"
           "  --accounts-file F   accounts to play, one \"id:password name\" a line, as\n"
           "                      zjh-server --demo-accounts prints them\n"
           "  --count N           seats to play, 1 to 6: the first N accounts (default: all given)\n"
           "  --table T           table number to sit at (default 1)\n"
           "  --rounds N          leave after N rounds (default: play until stopped)\n"
           "  --think-ms MS       pause before each move (default 800)\n"
           "  --seed S            seed of the bots' dice (default: random)\n"
           "  --speak FILE.wav    the first bot takes a speaker slot of its room and speaks the\n"
           "                      file in a loop, with the engine's test card as its camera\n"
           "  --help              show this text\n"
           "  --version           show the version\n";
}

std::variant<BotCommandLine, std::string> ParseBotCommandLine(std::span<const std::string_view> args) {
    BotCommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view option = args[i];
        if (option == "--help" || option == "-h") {
            line.help = true;
            continue;
        }
        if (option == "--version") {
            line.version = true;
            continue;
        }
        // Every option but --help, -h and --version takes the next argument as its value. So a
        // lone last word is either an option short of its value or a stray argument.
        if (i + 1 >= args.size()) {
            if (option.starts_with("--")) return std::string(option) + " needs a value";
            return "unknown argument " + std::string(option);
        }
        // The value is taken before the option is known, so an unknown option also swallows the
        // word after it. The first refusal ends the parse even if --help comes later, and a
        // repeated option keeps its last value.
        const std::string_view value = args[++i];
        const auto bad = [&] { return "bad value for " + std::string(option) + ": " + std::string(value); };
        if (option == "--address") {
            const auto address = IsNetFunc::ParseAddress(value);
            if (!address) return bad();
            line.address = *address;
        } else if (option == "--port") {
            const auto port = Number<std::uint16_t>(value, 1, 65535);
            if (!port) return bad();
            line.port = *port;
        } else if (option == "--accounts") {
            auto accounts = AccountList(value);
            if (!accounts) return bad();
            line.accounts = std::move(*accounts);
        } else if (option == "--accounts-file") {
            if (value.empty()) return bad();
            line.accountsFile = std::string(value);
        } else if (option == "--count") {
            const auto count = Number<int>(value, 1, 6);
            if (!count) return bad();
            line.count = *count;
        } else if (option == "--table") {
            // The upper bound works out to 2147483647 / 6 - 1 = 357913940.
            const auto table =
                Number<std::int32_t>(value, 1, std::numeric_limits<std::int32_t>::max() / 6 - 1);
            if (!table) return bad();
            line.table = *table;
        } else if (option == "--rounds") {
            const auto rounds = Number<int>(value, 0, std::numeric_limits<int>::max());
            if (!rounds) return bad();
            line.rounds = *rounds;
        } else if (option == "--think-ms") {
            // At most 3600000 ms, one hour.
            const auto ms = Number<std::int64_t>(value, 0, 3600000);
            if (!ms) return bad();
            line.thinkMs = *ms;
        } else if (option == "--speak") {
            if (value.empty()) return bad();
            line.speakFile = std::string(value);
        } else if (option == "--seed") {
            const auto seed = Number<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max());
            if (!seed) return bad();
            line.seed = *seed;
        } else {
            return "unknown option " + std::string(option);
        }
    }
    // Asking for the help or the version needs no accounts.
    if (line.help || line.version) return line;
    // Both or neither: which accounts to play must be plain.
    if (line.accounts.empty() == line.accountsFile.empty()) {
        return std::string("give the accounts to play with either --accounts or --accounts-file");
    }
    return line;
}

std::variant<std::vector<BotAccount>, std::string> ChooseBotAccounts(std::vector<BotAccount> accounts,
                                                                     int count) {
    if (accounts.empty()) return std::string("no accounts to play");
    // A count of 0 or below keeps every account; the parser lets only 1 to 6 through, but a caller
    // may pass any int.
    if (count > 0) {
        if (static_cast<std::size_t>(count) > accounts.size()) {
            return "--count " + std::to_string(count) + " asks for more seats than the " +
                   std::to_string(accounts.size()) + " accounts given";
        }
        // resize keeps the first count accounts in the given order: five accounts with count 3
        // play the first three.
        accounts.resize(static_cast<std::size_t>(count));
    }
    // Checked after the cut, so eight accounts pass with a count of 6 but fail with a count of 0.
    if (accounts.size() > 6) return std::string("a table has six seats: use --count to play at most six");
    return accounts;
}

} // namespace zjh::server

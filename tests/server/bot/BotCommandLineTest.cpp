/*
 * Checks how the bot program reads its command line and its accounts. ParseBotCommandLine gives
 * either a filled BotCommandLine or a non-empty reason for refusing. ParseAccountLines reads an
 * accounts file, and ChooseBotAccounts picks the accounts to play with and refuses counts that
 * don't fit.
 */
#include "server/bot/BotCommandLine.h"

#include <gtest/gtest.h>

namespace zjh::server {
namespace {

// Lets each test pass its arguments as a braced list.
std::variant<BotCommandLine, std::string> Parse(std::vector<std::string_view> args) {
    return ParseBotCommandLine(args);
}

TEST(BotCommandLine, ReadsEveryOption) {
    const auto parsed =
        Parse({"--address", "192.168.1.10", "--port", "42000", "--accounts", "1001:a:b,1002:x", "--count",
               "1", "--table", "3", "--rounds", "5", "--think-ms", "0", "--seed", "9", "--speak", "hi.wav"});
    ASSERT_TRUE(std::holds_alternative<BotCommandLine>(parsed)) << std::get<std::string>(parsed);
    const auto& line = std::get<BotCommandLine>(parsed);
    // The dotted address as one number, first octet in the lowest byte: 192 + 168 × 256 + 1 ×
    // 65536 + 10 × 16777216 = 167880896.
    EXPECT_EQ(line.address, 167880896u);
    EXPECT_EQ(line.port, 42000);
    ASSERT_EQ(line.accounts.size(), 2u);
    EXPECT_EQ(line.accounts[0].userId, 1001u);
    EXPECT_EQ(line.accounts[0].password, "a:b"); // everything after the first colon
    EXPECT_EQ(line.accounts[1].password, "x");
    EXPECT_EQ(line.count, 1);
    EXPECT_EQ(line.table, 3);
    EXPECT_EQ(line.rounds, 5);
    EXPECT_EQ(line.thinkMs, 0);
    EXPECT_EQ(line.seed, 9u);
    EXPECT_EQ(line.speakFile, "hi.wav");
}

// Neither asks for accounts, wherever it stands.
TEST(BotCommandLine, HelpAndVersionNeedNothingElse) {
    // Help and version parse without accounts and without any other option: -h counts as help, and
    // --version is honoured after --port too.
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"--help"}, {"--version"}, {"--port", "42000", "--version"}, {"-h"}}) {
        const auto parsed = Parse(args);
        ASSERT_TRUE(std::holds_alternative<BotCommandLine>(parsed)) << std::get<std::string>(parsed);
        const auto& line = std::get<BotCommandLine>(parsed);
        // Only a list ending in --version sets version; each of the other lists sets help.
        EXPECT_EQ(line.version, args.back() == "--version");
        EXPECT_EQ(line.help, args.back() != "--version");
    }
}

TEST(BotCommandLine, RefusesBadOptionsWithAReason) {
    const std::vector<std::vector<std::string_view>> bad = {
        {},                                                // no accounts at all
        {"--accounts", "1:a", "--accounts-file", "f.txt"}, // both kinds of accounts
        {"--accounts", "1:a", "--port"},                   // value missing
        {"--accounts", "1:a", "--port", "0"},              // out of range
        {"--accounts", "1:a", "--port", "65536"},
        {"--accounts", "1:a", "--port", "41x"},          // trailing text
        {"--accounts", "1:a", "--address", "localhost"}, // not dotted IPv4
        {"--accounts", "1:a", "--address", "1.2.3.256"},
        {"--accounts", "1"},                   // no password
        {"--accounts", "0:a"},                 // id 0 is nobody
        {"--accounts", "1:a,"},                // empty item
        {"--accounts", "1:a", "--count", "7"}, // a table has six seats
        {"--accounts", "1:a", "--count", "0"},
        {"--accounts", "1:a", "--table", "0"},
        {"--accounts", "1:a", "--rounds", "-1"},
        {"--accounts", "1:a", "--think-ms", "-5"},
        {"--accounts", "1:a", "--speak", ""},
        {"--accounts", "1:a", "--bogus", "1"},
        {"--accounts", "1:a", "stray"},
    };
    // Each refusal must carry a reason; a failure message names the last argument, which is
    // usually the offending one.
    for (const auto& args : bad) {
        const auto parsed = Parse(args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(std::get<std::string>(parsed).empty());
    }
}

TEST(BotCommandLine, AccountFilesAndCounts) {
    // Lines beginning with # and empty lines are skipped, a CRLF ending is accepted, and whatever
    // follows the password after a space is left out of it.
    const auto read = ParseAccountLines("# demo\n1001:j7cq55 张三\r\n\n1002:mp62rm alice\n1003:zz\n");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].userId, 1001u);
    EXPECT_EQ((*read)[0].password, "j7cq55");
    EXPECT_EQ((*read)[2].password, "zz");
    // One line that is no account refuses the whole text.
    EXPECT_FALSE(ParseAccountLines("1001:a\nnot an account\n"));

    const auto two = ChooseBotAccounts(*read, 2);
    ASSERT_TRUE(std::holds_alternative<std::vector<BotAccount>>(two));
    EXPECT_EQ(std::get<std::vector<BotAccount>>(two).size(), 2u);
    // Four accounts asked of three is refused, and so is a count of 0 on an empty list.
    EXPECT_TRUE(std::holds_alternative<std::string>(ChooseBotAccounts(*read, 4)));
    EXPECT_TRUE(std::holds_alternative<std::string>(ChooseBotAccounts({}, 0)));
    // A count of 0 with seven accounts is refused, while six of the same seven are taken, which
    // matches the six seats of a table.
    EXPECT_TRUE(
        std::holds_alternative<std::string>(ChooseBotAccounts(std::vector<BotAccount>(7, {1, "a"}), 0)));
    EXPECT_EQ(
        std::get<std::vector<BotAccount>>(ChooseBotAccounts(std::vector<BotAccount>(7, {1, "a"}), 6)).size(),
        6u);
}

} // namespace
} // namespace zjh::server

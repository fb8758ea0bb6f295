// zjh-server refuses what it cannot serve from before it serves: a database file that is empty or
// not a database, for serving and for its commands alike, and a missing one for its commands. Each
// refusal names the file, exit 1. zjh-server and zjh-bot both answer --version and --help.
#include "ServerRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zjh::server::test {
namespace {

TEST(ServerStart, RefusesADatabaseFileThatIsEmptyOrNotADatabase) {
    TempFile db("zjh-refused.db");
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "is an empty file, not an accounts database"},
        {"text", "id,name,coins\n1,a,100\n", "is not an accounts database"},
    };
    for (const auto& c : cases) {
        db.Write(c.bytes);
        // A port no other test uses: the refusal comes before any socket.
        for (const std::string& args :
             {"--port 1 --db '" + db.Path() + "'", "--db '" + db.Path() + "' check"}) {
            const Finished r = RunServer(args);
            EXPECT_EQ(r.Status, 1) << c.what << ", " << args << ": " << r.Output;
            EXPECT_NE(r.Output.find(db.Path()), std::string::npos) << r.Output;
            EXPECT_NE(r.Output.find(c.says), std::string::npos) << r.Output;
        }
        EXPECT_EQ(std::filesystem::file_size(db.Path()), c.bytes.size()) << c.what << " is left as it was";
    }
}

// Only serving starts a new database: a command given a misspelt name must not work on a new,
// empty one and leave it behind.
TEST(ServerStart, CommandsCreateNoDatabaseWhereNoneWas) {
    TempFile db("zjh-missing.db");
    for (const char* command : {"check", "account list", "account add 2001 name"}) {
        const Finished r = RunServer("--db '" + db.Path() + "' " + command);
        EXPECT_EQ(r.Status, 1) << command << ": " << r.Output;
        EXPECT_NE(r.Output.find("no database " + db.Path()), std::string::npos)
            << command << ": " << r.Output;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(db.Path() + suffix)) << command << " left " << suffix;
    }
}

// A dangling link is no database either: SQLite would create the file it points to.
TEST(ServerStart, CommandsRefuseALinkToNoFile) {
    TempFile db("zjh-link.db");
    TempFile target("zjh-link-target.db");
    std::filesystem::create_symlink(target.Path(), db.Path());
    const Finished r = RunServer("--db '" + db.Path() + "' account list");
    EXPECT_EQ(r.Status, 1) << r.Output;
    EXPECT_FALSE(std::filesystem::exists(target.Path()));
}

TEST(Programs, SayTheirVersionAndUsage) {
    for (const auto& [exe, name] :
         {std::pair{ZJH_SERVER_EXE, "zjh-server"}, std::pair{ZJH_BOT_EXE, "zjh-bot"}}) {
        const Finished version = RunProgram(exe, "--version");
        EXPECT_EQ(version.Status, 0) << version.Output;
        EXPECT_EQ(version.Output, std::string(name) + " " + ZJH_VERSION + "\n");
        const Finished help = RunProgram(exe, "--help");
        EXPECT_EQ(help.Status, 0) << help.Output;
        EXPECT_EQ(help.Output.rfind(std::string("usage: ") + name, 0), 0u) << help.Output;
    }
}

TEST(ServerStart, RefusesASettingsFileWithAMisspeltKeyNamingItsLine) {
    TempFile settings("zjh-settings.ini");
    settings.Write("[table]\n; the stake of each player\nAntee=50\n");
    TempFile db("zjh-settings.db");
    const Finished r = RunServer("--port 1 --db '" + db.Path() + "' --settings '" + settings.Path() + "'");
    EXPECT_EQ(r.Status, 1) << r.Output;
    EXPECT_NE(r.Output.find(settings.Path() + ": line 3 has an unknown key Antee in [table]"),
              std::string::npos)
        << r.Output;
}

} // namespace
} // namespace zjh::server::test

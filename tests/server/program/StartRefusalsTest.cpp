// zjh-server refuses what it cannot serve from before it serves: a database file that is empty or
// not a database, for serving and for its check alike. Each refusal names the file, exit 1.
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

TEST(ServerStart, CheckCreatesNoDatabaseWhereNoneWas) {
    TempFile db("zjh-missing.db");
    const Finished r = RunServer("--db '" + db.Path() + "' check");
    EXPECT_EQ(r.Status, 1) << r.Output;
    EXPECT_NE(r.Output.find("no database " + db.Path()), std::string::npos) << r.Output;
    EXPECT_FALSE(std::filesystem::exists(db.Path()));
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

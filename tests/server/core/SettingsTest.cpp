/*
 * Tests Settings::Parse and Settings::LoadFile. An empty text yields the defaults, including ten
 * gifts with ids 101 to 110. Values in the text replace those defaults. A bad value, an unknown
 * name or a non-UTF-8 line throws std::runtime_error, and its message names the key or line at
 * fault. Each test either checks fields and FindGift lookups or catches the error and searches
 * what() for an expected piece of text. Gift texts come back equal to toGbk of the UTF-8 source,
 * so they are held as GBK bytes.
 */
#include "server/core/Settings.h"

#include "util/Gbk.h"

#include <gtest/gtest.h>

namespace zjh::server {
namespace {

TEST(Settings, DefaultsHoldTheTenGiftsWithGbkTexts) {
    const Settings s = Settings::Parse("");
    EXPECT_EQ(s.Ante, 10);
    EXPECT_EQ(s.OpenUnit, 2 * s.BlindUnit);
    EXPECT_EQ(s.FirstTurnSeconds, 40);
    EXPECT_EQ(s.TurnSeconds, 30);
    EXPECT_EQ(s.HeartbeatTimeoutSeconds, 60);
    EXPECT_EQ(s.MinCoins, 120 * s.Ante);
    for (int id = 101; id <= 110; ++id) {
        const GiftItem* g = s.FindGift(id);
        ASSERT_NE(g, nullptr) << id;
        EXPECT_GT(g->Price, 0);
        EXPECT_FALSE(g->Name.empty());
        // The size is counted in encoded bytes, not characters; the 13-byte name refused in the
        // next test is the other side of this limit.
        EXPECT_LE(g->Name.size(), 12u);
    }
    EXPECT_EQ(s.FindGift(101)->Name, toGbk(QString::fromUtf8("鲜花")));
    // Ids just below the default range and zero both find nothing.
    EXPECT_EQ(s.FindGift(100), nullptr);
    EXPECT_EQ(s.FindGift(0), nullptr);
}

TEST(Settings, FileValuesReplaceDefaults) {
    // The first line ends in \r\n and the rest in \n; both endings are read alike. The quoted gift
    // name keeps its inner space.
    const Settings s = Settings::Parse("[table]\r\nAnte=50\nBlindUnit=25\nOpenUnit=50\nSingleMax=400\n"
                                       "TurnSeconds=5\n[gifts]\nGift3=103, 77, \"红 玫瑰\", 支\n");
    EXPECT_EQ(s.Ante, 50);
    EXPECT_EQ(s.BlindUnit, 25);
    EXPECT_EQ(s.SingleMax, 400);
    EXPECT_EQ(s.TurnSeconds, 5);
    // Parsing sets MinCoins to 120 times Ante unless the text gives it: 120 × 50 = 6000.
    EXPECT_EQ(s.MinCoins, 6000) << "the login minimum follows the ante unless given";
    EXPECT_EQ(s.FindGift(103)->Price, 77);
    EXPECT_EQ(s.FindGift(103)->Name, toGbk(QString::fromUtf8("红 玫瑰")));
    EXPECT_EQ(s.FindGift(103)->Word, toGbk(QString::fromUtf8("支")));
}

// The last case gives Gift2 the id 101, which another gift already has, so the message is searched
// for the id instead of the key.
TEST(Settings, NonsenseValuesAreRefusedWithTheKeyNamed) {
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"[table]\nAnte=ten\n", "Ante"},
        {"[table]\nAnte=0\n", "Ante"},
        {"[table]\nBlindUnit=10\nOpenUnit=30\n", "OpenUnit"},
        {"[table]\nSingleMax=5\n", "SingleMax"},
        {"[table]\nAnte=5\nBlindUnit=10\n", "Ante"},
        {"[table]\nAnte=501\nSingleMax=1000\n", "Ante"},
        {"[gifts]\nGift1=99,10,a,b\n", "Gift1"},
        {"[gifts]\nGift2=102,0,a,b\n", "Gift2"},
        {"[gifts]\nGift2=102,5,a\n", "Gift2"},
        {"[gifts]\nGift2=102,5,abcdefghijklm,b\n", "Gift2"},
        {"[gifts]\nGift2=101,5,a,b\n", "101"},
    };
    // ADD_FAILURE lets the loop go on after an accepted text, so one run reports every case. An
    // exception of another type than runtime_error escapes the catch and fails the test.
    for (const auto& c : cases) {
        try {
            Settings::Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Settings::LoadFile("no-such-settings-file.ini"), std::runtime_error);
}

// Anything the reader would pass over without a word is an error that names its line.
TEST(Settings, UnknownNamesAndNonTextAreRefusedWithTheLineNamed) {
    // The text is a std::string so that the binary case can hold NUL bytes. Its length constructor
    // with 27 keeps the three \0 bytes and the final newline, which a C string would cut off.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"[table]\nAnte=10\nAntee=20\n", "line 3 has an unknown key Antee in [table]"},
        {"[table]\r\n; a comment\r\n[tabel]\r\nAnte=20\r\n", "line 3 names an unknown section [tabel]"},
        {"[limits]\nAnte=20\n", "line 2 has an unknown key Ante in [limits]"},
        {"[gifts]\nGift11=101,1,a,b\n", "line 2 has an unknown key Gift11"},
        {"Ante=20\n", "line 1 gives Ante before any [section]"},
        {"[table]\nAnte 20\n", "line 2 is not a key=value line"},
        {"[table]\nAnte=20\nante=30\n", "line 3 repeats ante of line 2"},
        {"[table]\n[limits]\n[TABLE]\n", "line 3 repeats section [TABLE] of line 1"},
        {"[table\n", "line 1 has no closing ]"},
        {"[table]\nAnte=1\xff\n", "line 2 is not UTF-8 text"},
        {std::string("[table]\nAnte=10\n\x7f"
                     "ELF\x02\x01\x01\0\0\0\n",
                     27),
         "line 3 is not UTF-8 text"},
        {"[table]\nAnte=ten\n", "line 2: [table] Ante is not a whole number"},
        {"[table]\nBlindUnit=10\n\nOpenUnit=30\n", "line 4: [table] OpenUnit must be twice"},
    };
    for (const auto& c : cases) {
        try {
            Settings::Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // What stays accepted: names in any case, a byte-order mark, comments, blank lines, empty values.
    const Settings s = Settings::Parse("\xEF\xBB\xBF; settings\n\n[Table]\nante = 20\nTurnSeconds=\n"
                                       "[LIMITS]\nrepliespersource=5\n");
    EXPECT_EQ(s.Ante, 20);
    // TurnSeconds= with nothing after it keeps the default of 30.
    EXPECT_EQ(s.TurnSeconds, 30);
    EXPECT_EQ(s.RepliesPerSource, 5);
}

} // namespace
} // namespace zjh::server

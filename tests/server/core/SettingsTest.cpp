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
        EXPECT_LE(g->Name.size(), 12u);
    }
    EXPECT_EQ(s.FindGift(101)->Name, toGbk(QString::fromUtf8("鲜花")));
    EXPECT_EQ(s.FindGift(100), nullptr);
    EXPECT_EQ(s.FindGift(0), nullptr);
}

TEST(Settings, FileValuesReplaceDefaults) {
    const Settings s = Settings::Parse("[table]\r\nAnte=50\nBlindUnit=25\nOpenUnit=50\nSingleMax=400\n"
                                       "TurnSeconds=5\n[gifts]\nGift3=103, 77, \"红 玫瑰\", 支\n");
    EXPECT_EQ(s.Ante, 50);
    EXPECT_EQ(s.BlindUnit, 25);
    EXPECT_EQ(s.SingleMax, 400);
    EXPECT_EQ(s.TurnSeconds, 5);
    EXPECT_EQ(s.MinCoins, 6000) << "the login minimum follows the ante unless given";
    EXPECT_EQ(s.FindGift(103)->Price, 77);
    EXPECT_EQ(s.FindGift(103)->Name, toGbk(QString::fromUtf8("红 玫瑰")));
    EXPECT_EQ(s.FindGift(103)->Word, toGbk(QString::fromUtf8("支")));
}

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

} // namespace
} // namespace zjh::server

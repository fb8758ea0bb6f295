/*
 * Checks TZjhCommon and TCFG against files written into a temporary directory for each test. The
 * fixture creates dir/config before a test and removes the whole tree afterwards, so a test writes
 * only the files it needs through Write and passes Config() as the configuration directory. The
 * tests cover the starting values and the rank lookup, a missing rank file, taking a login reply,
 * chat template lookup and the batch gift counts read from Global.ini.
 */
#include "table/TCFG.h"
#include "table/TZjhCommon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zjh {
namespace {

namespace fs = std::filesystem;

class CommonTest : public ::testing::Test {
protected:
    CommonTest() {
        // The directory carries the current test's name, so no test sees files that another test
        // left behind.
        dir = fs::temp_directory_path() /
              ("zjh_common_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir / "config");
    }
    ~CommonTest() override { fs::remove_all(dir); }
    void Write(const fs::path& name, const std::string& text) {
        // Binary mode keeps each "\n" as written, so no platform line-ending conversion reaches
        // the readers.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string Config() const { return (dir / "config").string(); }

    fs::path dir;
};

TEST_F(CommonTest, StartsWithDefaultsAndReadsRanks) {
    Write("rank.ini", "n=2\nA=0\nB=100\n");
    TZjhCommon common(Config(), (dir / "rank.ini").string());
    EXPECT_EQ(common.ConfigDir, Config());
    EXPECT_TRUE(common.SoundOn);
    // The rank file promises two entries, A from 0 and B from 100, so a score of 150 gets B.
    EXPECT_EQ(common.RankTitle(150), "B");
    // Both ends of the shared flight path, the last flight slot and the deal table all begin
    // empty.
    EXPECT_EQ(common.FlightPath[0], kNoPoint);
    EXPECT_EQ(common.FlightPath[99], kNoPoint);
    EXPECT_TRUE(common.Flights[39].Key.empty());
    EXPECT_EQ(common.Flights[39].Points[0], kNoPoint);
    EXPECT_EQ(common.DealTable[5].Seat, -1);
}

TEST_F(CommonTest, MissingRankFileStillCreates) {
    TZjhCommon common(Config(), (dir / "missing.ini").string());
    EXPECT_EQ(common.Ranks.Count(), 0);
    // Without a rank file no score has a title, however large.
    EXPECT_EQ(common.RankTitle(1000000), "");
}

TEST_F(CommonTest, LoginTakesTheGiftCatalogue) {
    TZjhCommon common(Config(), "");
    LoginReply reply;
    reply.ante = 5;
    reply.gifts.count = 1;
    reply.gifts.entries[0] = GiftEntry{101, 500, "rose", "bunch"};
    common.ApplyLogin(reply);
    // ApplyLogin takes the whole gift catalogue and turns the reply's ante into BaseBet.
    EXPECT_EQ(common.GiftCatalogue, reply.gifts);
    EXPECT_EQ(common.BaseBet, 5);
}

TEST_F(CommonTest, ChatTemplates) {
    TZjhCommon common(Config(), "");
    // The template is looked up when asked, so the file written afterwards is found. Only the
    // [message] section counts; the same key under [other] is ignored.
    EXPECT_EQ(common.ChatTemplate("Give_message4"), "");
    Write("config/chatFormTemplete.txt", "[other]\nGive_message4=no\n[message]\nGive_message4=<b>%s</b>\n");
    EXPECT_EQ(common.ChatTemplate("Give_message4"), "<b>%s</b>");
    EXPECT_EQ(common.ChatTemplate("Give_message5"), "");
}

TEST_F(CommonTest, BatchCounts) {
    EXPECT_EQ(TCFG(Config()).BatchCounts, (std::array<std::int32_t, TCFG::kCounts>{}));
    // "abc" is no number and leaves slot 2 at 0, "$20" is hex for 32, and key 21 fills no slot of
    // the array.
    Write("config/Global.ini", "[BatchGiveCount]\n0=1\n1=10\n2=abc\n3=$20\n20=999\n21=5\n");
    const TCFG cfg(Config());
    std::array<std::int32_t, TCFG::kCounts> expected{};
    expected[0] = 1;
    expected[1] = 10;
    expected[3] = 32;
    expected[20] = 999;
    EXPECT_EQ(cfg.BatchCounts, expected);
}

} // namespace
} // namespace zjh

// The text files of the installation, read by the readers the client uses: each must give what
// it is there for, so that nothing falls back to an empty default by accident (a UTF-8 file read
// as GBK, a count line the rank reader skips, a template with the wrong number of values).
#include "AppDir.h"
#include "table/TCFG.h"
#include "table/TRankTable.h"
#include "table/TZjhCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zjh {
namespace {

using test::AppPath;
using test::ReadAppIni;

// True when `bytes` are GBK text that decodes and encodes back to the same bytes.
bool IsGbkText(const std::string& bytes) {
    const QString text = fromGbk(bytes);
    return !text.contains(QChar::ReplacementCharacter) && toGbk(text) == bytes;
}

TEST(DataFiles, RankTitlesRiseFromZeroInGbk) {
    TRankTable ranks;
    ASSERT_TRUE(ranks.LoadFromFile(AppPath("zjh/rank.ini").toStdString()));
    ASSERT_GE(ranks.Count(), 15);
    EXPECT_EQ(ranks.Entry(0).Threshold, 0) << "every balance from 0 up has a title";
    EXPECT_EQ(fromGbk(ranks.Entry(0).Title), QStringLiteral("平民"));
    for (int i = 0; i < ranks.Count(); ++i) {
        const TRankEntry& e = ranks.Entry(i);
        EXPECT_FALSE(e.Title.empty()) << i;
        EXPECT_TRUE(IsGbkText(e.Title)) << i << " is not whole GBK text (cut or not GBK)";
        if (i > 0) {
            EXPECT_GT(e.Threshold, ranks.Entry(i - 1).Threshold) << i;
        }
    }
}

TEST(DataFiles, GiftCountsStartAtOneAndRise) {
    const TCFG cfg(AppPath("config").toStdString());
    std::vector<std::int32_t> offered;
    for (const std::int32_t count : cfg.BatchCounts)
        if (count > 0) offered.push_back(count);
    ASSERT_GE(offered.size(), 5u);
    EXPECT_EQ(offered.front(), 1);
    for (std::size_t i = 1; i < offered.size(); ++i)
        EXPECT_GT(offered[i], offered[i - 1]);
    for (const std::int32_t expected : {1, 5, 10, 50, 99})
        EXPECT_NE(std::find(offered.begin(), offered.end(), expected), offered.end()) << expected;
}

TEST(DataFiles, GiftTemplateTakesFiveTextsInGbk) {
    const TZjhCommon common(AppPath("config").toStdString(), "");
    const std::string line = common.ChatTemplate("Give_message4");
    ASSERT_FALSE(line.empty());
    EXPECT_TRUE(IsGbkText(line));
    EXPECT_TRUE(fromGbk(line).contains(QStringLiteral("送给")));
    std::size_t values = 0, percents = 0;
    for (std::size_t at = line.find('%'); at != std::string::npos; at = line.find('%', at + 1)) {
        ++percents;
        if (line.compare(at, 2, "%s") == 0) ++values;
    }
    EXPECT_EQ(values, 5u);
    EXPECT_EQ(percents, 5u) << "no other format directive";
}

TEST(DataFiles, LoginDialogDefaults) {
    const TsIni ini = ReadAppIni("config/Login.ini");
    EXPECT_EQ(ini.ReadString("Login", "Server", ""), "127.0.0.1");
    EXPECT_EQ(ini.ReadString("Login", "Port", ""), "41101");
    EXPECT_EQ(ini.ReadString("Login", "Position", ""), "6");
    EXPECT_EQ(ini.ReadString("Login", "Password", ""), "") << "no built-in password";
}

} // namespace
} // namespace zjh

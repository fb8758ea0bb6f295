/*
 * Checks SplitRankLine and TRankTable. A rank text begins with a count line, followed by
 * title=threshold lines whose thresholds are decimal or $hex and must fit in 32 bits. A line that
 * is empty or does not parse is skipped. At most kCapacity entries are kept, and each title is cut
 * to 15 bytes. Title(score) searches from the last entry and returns the first title whose
 * threshold is at most the score, or "" when none is.
 */
#include "table/TRankTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zjh {
namespace {

using Fields = std::vector<std::string>;

TEST(RankLine, SplitsLikeTheRankFileGrammar) {
    struct Case {
        std::string_view line;
        Fields fields;
    };
    // Spaces and tabs separate fields without adding empty ones, but each extra "=" does. Quotes
    // keep a field whole, and a doubled quote inside them stands for one quote. An unclosed quote
    // takes the rest of the line, and a NUL byte ends the line.
    const Case cases[] = {
        {"a=1", {"a", "1"}},
        {"  a = 1  ", {"a", "1"}},
        {"a\t=\t1", {"a", "1"}},
        {"two words=5", {"two", "words", "5"}},
        {"\"two words\"=5", {"two words", "5"}},
        {"\"say \"\"hi\"\"\"=5", {"say \"hi\"", "5"}},
        {"\"a=b\"=$10", {"a=b", "$10"}},
        {"a==1", {"a", "", "1"}},
        {"a=", {"a", ""}},
        {"=1", {"", "1"}},
        {"\"open", {"open"}},
        {"", {}},
        {std::string_view("x=1\0=2", 6), {"x", "1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitRankLine(c.line), c.fields) << c.line;
}

TEST(RankTable, ReadsCountThenEntries) {
    TRankTable t;
    // CRLF and LF endings both work, the name on the count line is not used, and "$2710" is hex
    // for 10000.
    t.LoadFromText("count=3\r\nnovice=0\r\n\"old hand\"=1000\nrich=$2710\n");
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Entry(0), (TRankEntry{"novice", 0}));
    EXPECT_EQ(t.Entry(1), (TRankEntry{"old hand", 1000}));
    EXPECT_EQ(t.Entry(2), (TRankEntry{"rich", 10000}));
}

TEST(RankTable, LookupAtAndAroundThresholds) {
    TRankTable t;
    t.LoadFromText("n=3\nA=100\nB=1000\nC=5000\n");
    // A score equal to a threshold already earns that title, and a score below the first threshold
    // earns none.
    const std::pair<std::int64_t, const char*> cases[] = {
        {-2147483648LL, ""}, {99, ""},    {100, "A"},  {101, "A"},          {999, "A"},
        {1000, "B"},         {4999, "B"}, {5000, "C"}, {2147483647LL, "C"},
    };
    for (const auto& [score, title] : cases)
        EXPECT_EQ(t.Title(score), title) << score;
}

TEST(RankTable, OutOfOrderThresholdsSearchFromTheEnd) {
    TRankTable t;
    t.LoadFromText("n=3\nA=0\nB=5000\nC=1000\n");
    EXPECT_EQ(t.Title(3000), "C");
    EXPECT_EQ(t.Title(6000), "C");
    EXPECT_EQ(t.Title(500), "A");
}

TEST(RankTable, CountLineDecidesHowManyLinesAreRead) {
    TRankTable t;
    t.LoadFromText("n=2\nA=0\nB=10\nC=20\n");
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Title(100), "B");

    // A zero, negative or non-numeric count, a count line without a value, and empty text all
    // leave the table empty. They also clear the entries of the text loaded before.
    for (const char* text : {"n=0\nA=0\n", "n=-3\nA=0\n", "n=lots\nA=0\n", "n\nA=0\n", "", "\n"}) {
        t.LoadFromText(text);
        EXPECT_EQ(t.Count(), 0) << text;
        EXPECT_EQ(t.Title(1000), "") << text;
    }
}

TEST(RankTable, BadLinesAreSkippedAndReadingGoesOn) {
    TRankTable t;
    // A line without a threshold, a title with a space (its second half is no number), a bad
    // number, an empty line: each is skipped; the count promised more lines than there are.
    t.LoadFromText("n=9\nA=0\nlonely\ntwo words=5\nB=12x\n\nC=$FF\nD=-$10\n");
    // "-$10" reads as a negative hex number, -16.
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Entry(0), (TRankEntry{"A", 0}));
    EXPECT_EQ(t.Entry(1), (TRankEntry{"C", 255}));
    EXPECT_EQ(t.Entry(2), (TRankEntry{"D", -16}));
}

TEST(RankTable, NumbersOutside32BitsAreBad) {
    TRankTable t;
    // 2147483648 does not fit in 32 bits, so B is dropped and C becomes entry 1.
    t.LoadFromText("n=3\nA=2147483647\nB=2147483648\nC=-2147483648\n");
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Entry(1).Threshold, -2147483648LL);
}

TEST(RankTable, TitlesAreCutTo15BytesEvenInsideACharacter) {
    TRankTable t;
    // Eight two-byte GBK characters are 16 bytes; the eighth is cut in half.
    const std::string eight = "\xb4\xf3\xb4\xf3\xb4\xf3\xb4\xf3\xb4\xf3\xb4\xf3\xb4\xf3\xb4\xf3";
    t.LoadFromText("n=1\n" + eight + "=0\n");
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Entry(0).Title, eight.substr(0, 15));
}

TEST(RankTable, NeverMoreThanFiftyEntries) {
    std::string text = "n=80\n";
    // The thresholds run 0, 10, ..., 790, but only T0 to T49 fit, so the highest title is T49.
    for (int i = 0; i < 80; ++i)
        text += "T" + std::to_string(i) + "=" + std::to_string(i * 10) + "\n";
    TRankTable t;
    t.LoadFromText(text);
    EXPECT_EQ(t.Count(), TRankTable::kCapacity);
    EXPECT_EQ(t.Title(100000), "T49");
}

TEST(RankTable, MissingFileGivesNoTitles) {
    TRankTable t;
    // The old entries are loaded first, so the test also shows that a failed file load clears
    // them.
    t.LoadFromText("n=1\nA=0\n");
    EXPECT_FALSE(t.LoadFromFile("/nonexistent/zjh/rank.ini"));
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Title(0), "");

    const auto path = std::filesystem::temp_directory_path() / "zjh_rank_test.ini";
    std::ofstream(path) << "n=1\nA=0\n";
    EXPECT_TRUE(t.LoadFromFile(path.string()));
    EXPECT_EQ(t.Title(0), "A");
    std::filesystem::remove(path);
}

} // namespace
} // namespace zjh

/*
 * Tests TsIni, which reads INI text into lines and looks values up in them, together with the free
 * integer and splitting helpers. It covers lookup rules, line endings and comments, bytes outside
 * ASCII, rectangles, a missing file, integer parsing and delimiter splitting.
 */
#include "util/TsIni.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace zjh {
namespace {

TsIni parse(std::string_view text) {
    TsIni ini;
    ini.LoadFromStream(text);
    return ini;
}

// Section and key names match without regard to case, and the first match wins, even over a later
// non-empty key or a second section of the same name. The value is everything after the first "=",
// trimmed.
TEST(TsIni, LooksUpTheFirstSectionAndKey) {
    const TsIni ini = parse("[Main]\n"
                            "Left = 10\n"
                            "left=20\n"
                            "EMPTY=\n"
                            "empty=later\n"
                            "formula = W-2=3\n"
                            "[main]\n"
                            "Top=99\n"
                            "[Other]\n"
                            "Top=5\n");
    EXPECT_EQ(ini.ReadString("MAIN", "LEFT", "d"), "10");
    EXPECT_EQ(ini.ReadString("main", "empty", "d"), "d"); // first key wins even when empty
    EXPECT_EQ(ini.ReadString("main", "Formula", "d"), "W-2=3");
    EXPECT_EQ(ini.ReadString("main", "top", "d"), "d"); // the second [main] is never searched
    EXPECT_EQ(ini.ReadString("other", "top", "d"), "5");
    EXPECT_EQ(ini.ReadString("missing", "top", "d"), "d");
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    EXPECT_EQ(ini.FindSection("[ Main]"), -1);
}

TEST(TsIni, LineEndsCommentsAndTrimming) {
    // CR alone and CR LF end lines alike, and empty lines are not kept, so both texts give the
    // same lines.
    const TsIni crOnly = parse("[s]\ra=1\r\rb=2\r");
    const TsIni crLf = parse("[s]\r\na=1\r\n\r\nb=2\r\n");
    EXPECT_EQ(crOnly.Lines(), crLf.Lines());
    EXPECT_EQ(crOnly.ReadString("s", "b", ""), "2");

    using namespace std::string_view_literals;
    // Lines are trimmed of spaces and tabs and lines starting with ";" are dropped. The lines kept
    // are therefore "[s]", "# b=kept", "a = 1" and "x".
    const TsIni ini = parse("  [s]  \n   ; a=comment\n# b=kept\n\ta = 1 \n x\0 c=after nul\n"sv);
    EXPECT_EQ(ini.ReadString("s", "a", ""), "1");
    EXPECT_EQ(ini.ReadString("s", "# b", ""), "kept"); // "#" lines are not comments
    EXPECT_EQ(ini.ReadString("s", "; a", "none"), "none");
    EXPECT_EQ(ini.Lines().size(), 4u);             // the text ends at the NUL
    EXPECT_EQ(parse("a\n\rb").Lines().size(), 2u); // LF CR ends two lines, the empty one dropped
}

// Bytes above 0x7F pass through untouched in both section names and values, while the ASCII key
// still matches without regard to case.
TEST(TsIni, KeepsGbkBytes) {
    const TsIni ini = parse("[\xD6\xF7]\nname=\xC4\xE3\xBA\xC3\n");
    EXPECT_EQ(ini.ReadString("\xD6\xF7", "NAME", ""), "\xC4\xE3\xBA\xC3");
}

// ReadRect wants exactly four fields split by commas or spaces, or else the whole rect is empty. A
// field that does not parse, is empty or overflows becomes 0; "$10" reads as hex 16, and quotes
// are removed.
TEST(TsIni, ReadsRectangles) {
    struct Case {
        const char* value;
        TsRect rect;
    } cases[] = {
        {"1, 2, 3, 4", {1, 2, 3, 4}},
        {"1,2,3", {}},
        {"1 2 3 4", {1, 2, 3, 4}},
        {"1,2,x,4", {1, 2, 0, 4}},
        {"-5,0,$10,7", {-5, 0, 16, 7}},
        {"1,2,3,4,", {}},
        {"1,,3,4", {1, 0, 3, 4}},
        {"\"1\",2,3,4", {1, 2, 3, 4}},
        {"99999999999,1,1,1", {0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const TsIni ini = parse(std::string("[r]\nv=") + c.value + "\n");
        EXPECT_EQ(ini.ReadRect("r", "v"), c.rect) << c.value;
    }
    EXPECT_EQ(parse("").ReadRect("r", "v"), TsRect{});
}

TEST(TsIni, MissingFileRaises) {
    QTemporaryDir dir;
    TsIni ini;
    EXPECT_THROW(ini.LoadFromFile((dir.path() + "/none.ini").toStdString()), std::runtime_error);
}

// Accepted input is one leading sign, then decimal digits or "$" or "0x" hex, within int32.
// Leading spaces or trailing text give no value, and StrToIntDef then returns its default.
TEST(TsIni, IntegersWithOneSignAndDecimalOrDollarHex) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"12", 12},
        {"-12", -12},
        {"+12", 12},
        {"$ff", 255},
        {"-$10", -16},
        {"0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"$-5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"12x", std::nullopt},
        {" 12", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(TryStrToInt(text), value) << text;
        EXPECT_EQ(StrToIntDef(text, -99), value.value_or(-99)) << text;
    }
}

TEST(TsIni, SplitsAtAnyDelimiter) {
    using Items = std::vector<std::string>;
    EXPECT_EQ(SplitDelimitedText("a=b", '='), (Items{"a", "b"}));
    EXPECT_EQ(SplitDelimitedText("a,b", '='), (Items{"a,b"}));
    // SplitCommaText also drops the space after a comma and removes quotes while keeping the space
    // inside them.
    EXPECT_EQ(SplitCommaText("1, 2,\"x y\""), (Items{"1", "2", "x y"}));
}

} // namespace
} // namespace zjh

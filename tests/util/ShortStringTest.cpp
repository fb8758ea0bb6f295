#include "util/ShortString.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace zjh {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ShortString, EncodesCutsAndZeroFills) {
    struct Case {
        std::string text;
        std::size_t width;
        Bytes expected;
    } cases[] = {
        {"ab", 5, {2, 'a', 'b', 0, 0}},
        {"", 3, {0, 0, 0}},
        {"abcdef", 4, {3, 'a', 'b', 'c'}},
        // Cut inside the double-byte character of 好 (BA C3): the receiver counts bytes.
        {"\xC4\xE3\xBA\xC3", 4, {3, 0xC4, 0xE3, 0xBA}},
    };
    for (const auto& c : cases) {
        Bytes field(c.width, 0xEE);
        putShortString(field, c.text);
        EXPECT_EQ(field, c.expected) << c.text;
    }
    Bytes big(300, 0);
    putShortString(big, std::string(280, 'x'));
    EXPECT_EQ(big[0], 255); // a length byte cannot say more
}

TEST(ShortString, DecodesWithinItsField) {
    EXPECT_EQ(getShortString(Bytes{2, 'a', 'b', 'c'}), "ab");
    EXPECT_EQ(getShortString(Bytes{200, 'a', 'b'}), "ab"); // claims more than the field holds
    EXPECT_EQ(getShortString(Bytes{0, 'a'}), "");
    EXPECT_EQ(getShortString(Bytes{}), "");
    EXPECT_EQ(getShortString(Bytes{5}), "");
}

} // namespace
} // namespace zjh

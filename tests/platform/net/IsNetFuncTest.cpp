/*
 * Checks the conversion between dotted IPv4 text and the 32-bit address form, in which the first
 * octet is the lowest byte, and checks that the strict parser tells malformed text apart from
 * 0.0.0.0.
 */
#include "platform/net/IsNetFunc.h"

#include <gtest/gtest.h>

namespace zjh {
namespace {

TEST(IsNetFunc, AddressForm) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"127.0.0.1", 16777343u},
        {"192.168.1.10", 167880896u},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"10.0.0.1", 0x0100000Au},
        // Not a dotted address: no host names, no shortened or padded forms.
        {"", 0u},
        {"1.2.3", 0u},
        {"256.1.1.1", 0u},
        {"localhost", 0u},
        {" 1.2.3.4", 0u},
        {"1.2.3.4x", 0u},
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(IsNetFunc::StrToAddress(text), address) << text;
    EXPECT_EQ(IsNetFunc::AddressToStr(167880896u), "192.168.1.10");
    EXPECT_EQ(IsNetFunc::AddressToStr(IsNetFunc::StrToAddress("8.9.250.1")), "8.9.250.1");
}

TEST(IsNetFunc, ParseAddressTellsMalformedTextFromTheAnyAddress) {
    EXPECT_EQ(IsNetFunc::ParseAddress("0.0.0.0"), 0u);
    EXPECT_EQ(IsNetFunc::ParseAddress("127.0.0.1"), 16777343u);
    EXPECT_EQ(IsNetFunc::ParseAddress("192.168.1.10"), 167880896u);
    for (const char* bad : {"", "localhost", "1.2.3", "256.1.1.1", "1.2.3.4 "})
        EXPECT_FALSE(IsNetFunc::ParseAddress(bad)) << bad;
}

} // namespace
} // namespace zjh

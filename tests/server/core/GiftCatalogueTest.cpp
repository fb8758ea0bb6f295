/*
 * Checks that MakeGiftTable places each gift by the id in its value, not by its key's number:
 * Gift1's id 110 lands at entry 9, Gift10's id 101 at entry 0, with ten entries counted.
 */
#include "server/core/GiftCatalogue.h"

#include <gtest/gtest.h>

namespace zjh::server {
namespace {

TEST(GiftCatalogue, EachGiftSitsAtTheEntryItsIdNamesWhateverTheSettingsOrder) {
    const Settings s = Settings::Parse("[gifts]\nGift1=110,7,a,x\nGift10=101,9,b,y\n");
    const GiftTable t = MakeGiftTable(s);
    EXPECT_EQ(t.count, 10);
    for (std::size_t i = 0; i < GiftTable::kSlots; ++i)
        EXPECT_EQ(t.entries[i].id, static_cast<std::int32_t>(101 + i)) << i;
    EXPECT_EQ(t.entries[9].price, 7);
    EXPECT_EQ(t.entries[0].price, 9);
    EXPECT_EQ(t.entries[9].name, "a");
    EXPECT_EQ(t.entries[0].unitWord, "y");
}

} // namespace
} // namespace zjh::server

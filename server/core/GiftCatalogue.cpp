/*
 * Places each configured gift at slot id - 101, skipping ids outside the table.
 */
#include "server/core/GiftCatalogue.h"

namespace zjh::server {

GiftTable MakeGiftTable(const Settings& settings) {
    GiftTable t;
    for (const GiftItem& g : settings.Gifts) {
        const std::int32_t slot = g.Id - 101;
        if (slot < 0 || slot >= static_cast<std::int32_t>(GiftTable::kSlots)) continue;
        t.entries[static_cast<std::size_t>(slot)] = GiftEntry{g.Id, g.Price, g.Name, g.Word};
        // count covers the highest slot filled: ids 101 and 104 give a count of 4.
        t.count = std::max(t.count, slot + 1);
    }
    return t;
}

} // namespace zjh::server

// Records from the network are untrusted: random bodies under every code the table handles must
// leave the window whole and still answering.
#include "TableFixture.h"
#include "sprite/TD2_Lable.h"
#include "table/TZjhCommon.h"

#include <QCoreApplication>
#include <random>

namespace zjh::testing {
namespace {

class RandomRecordsTest : public TableFixture {};

TEST_F(RandomRecordsTest, RandomBodiesUnderEveryRoundCodeAreHandledSafely) {
    Accept(100000);
    // The login reply is left out: its refusals open the login dialog, which the process tests
    // cover; every record of the round and of the table chat is in.
    const std::int32_t codes[] = {1005, 1006, 1008, 1009, 1011, 1013, 1015, 1017, 1019, 5004, 5005, 7001};
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(codes)) - 1);
    std::uniform_int_distribution<int> length(0, 900);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> small(-8, 40);
    for (int i = 0; i < 10000; ++i) {
        wire::Bytes record(static_cast<std::size_t>(4 + length(random)));
        const std::int32_t code = codes[pick(random)];
        for (int k = 0; k < 4; ++k)
            record[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(code >> (8 * k));
        for (std::size_t k = 4; k < record.size(); ++k) {
            // Half the 32-bit fields small (real positions and amounts), half anything.
            record[k] = static_cast<std::uint8_t>(k % 8 < 4 ? small(random) : byte(random));
        }
        window->View().dispatcher->Dispatch(record);
        // Let animations and timers run now and then, as the event loop would.
        if (i % 500 == 0) QCoreApplication::processEvents();
    }
    // Still answering: a plain bet is shown as it should be.
    Feed(encode(
        BetMade{.amount = 15, .bettor = 12, .next = 13, .looked = true, .bettorCoins = 100, .pot = 77}));
    EXPECT_EQ(window->View().common->BlindBet, 7);
    EXPECT_EQ(window->View().potLabel->Caption(), "77");
}

} // namespace
} // namespace zjh::testing

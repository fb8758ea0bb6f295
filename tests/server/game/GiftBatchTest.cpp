// Gifts of one pass of the server loop, through the game service: they wait for one commit, and
// so does every reply after them, so that a player's records keep their order; a commit that fails
// refuses the gifts as a database fault does, and nothing in memory or on disk claims them.
#include "GameFixture.h"
#include "server/CapturingEndpoint.h"
#include "server/DatabaseFiles.h"
#include "server/core/DeferringEndpoint.h"
#include "server/game/GameService.h"

#include <filesystem>

namespace zjh::server::test {
namespace {

constexpr std::uint32_t addrA = 16777343; // 127.0.0.1
constexpr std::uint32_t addrB = 33554559; // 127.0.0.2
using C = GameCode;

class GiftBatchTest : public Quiet {
protected:
    void SetUp() override {
        db.Add(1, "a", "pw1", 0, 100000);
        db.Add(2, "b", "pw2", 0, 100000);
        keyA = Login(addrA, 1, "pw1", 6);
        keyB = Login(addrB, 2, "pw2", 7);
        From(addrA, ReadyRequest{1, keyA, 6});
        From(addrB, ReadyRequest{2, keyB, 7});
        ASSERT_TRUE(service.TableOf(1)->RoundRunning());
        net.Take();
    }
    template <class Record> void From(std::uint32_t address, const Record& r) {
        service.OnDatagram(address, 5000, encode(r), 5000, out);
    }
    std::int32_t Login(std::uint32_t address, std::uint32_t user, const char* password,
                       std::int32_t position) {
        From(address, LoginRequest{user, password, position});
        for (const SentDatagram& s : net.Take())
            if (const auto r = decode<LoginReply>(s.bytes); r && s.address == address) return r->tableKey;
        ADD_FAILURE() << "no login reply";
        return 0;
    }
    // The records of these kinds that reached `address`, by code, in order.
    std::vector<GameCode> To(std::uint32_t address, std::initializer_list<GameCode> kinds) const {
        std::vector<GameCode> codes;
        for (const SentDatagram& s : net.sent)
            if (const auto code = gameCode(s.bytes); code && s.address == address)
                for (const GameCode kind : kinds)
                    if (*code == static_cast<std::int32_t>(kind)) codes.push_back(kind);
        return codes;
    }

    TempDb file;
    Settings settings;
    Accounts db{file.Path(), Accounts::HashCost::Minimal};
    GameService service{db, settings, fixedDeck({cards("AD AC AH"), cards("2D 4C 6H")})};
    CapturingEndpoint net;
    DeferringEndpoint out{net, db};
    std::int32_t keyA = 0, keyB = 0;
};

TEST_F(GiftBatchTest, APlayersGiftChatLineAndBetOfOnePassReachTheTableInTheOrderSent) {
    {
        const Accounts::Batch batch(db);
        From(addrA, GiftRequest{1, keyA, 2, 101, 1});
        From(addrA, TableChat{1, "a", keyA, "hi"});
        EXPECT_TRUE(net.sent.empty()) << "the chat line waits behind the gift";
        From(addrA, BetRequest{1, 6, keyA, 10, false}); // its stake commits the gift first
    }
    EXPECT_EQ(To(addrA, {C::GiftAck, C::GiftGiven, C::TableChat, C::BetMade}),
              (std::vector<GameCode>{C::GiftAck, C::GiftGiven, C::TableChat, C::BetMade}));
    EXPECT_EQ(To(addrB, {C::GiftGiven, C::TableChat, C::BetMade}),
              (std::vector<GameCode>{C::GiftGiven, C::TableChat, C::BetMade}));
    const auto given = decode<GiftGiven>(net.sent[1].bytes);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->giverCoins, db.Find(1)->Coins + 10) << "the coins before the bet";
}

TEST_F(GiftBatchTest, AFailedCommitSendsNoGiftRecordAndNothingClaimsTheGifts) {
    const std::int64_t coins = db.Find(1)->Coins;
    const std::int64_t price = settings.FindGift(101)->Price;
    {
        const Accounts::Batch batch(db);
        From(addrA, GiftRequest{1, keyA, 2, 101, 1});
        From(addrA, GiftRequest{1, keyA, 2, 101, 2});
        From(addrA, TableChat{1, "a", keyA, "hi"});
        const FileSizeLimit fullDisk(std::filesystem::file_size(file.Path() + "-wal"));
        db.CommitBatch();
    }
    EXPECT_EQ(To(addrA, {C::GiftAck, C::GiftGiven, C::TableChat}), std::vector<GameCode>{C::TableChat});
    EXPECT_EQ(To(addrB, {C::GiftGiven, C::TableChat}), std::vector<GameCode>{C::TableChat});
    EXPECT_EQ(db.Find(1)->Coins, coins);
    EXPECT_EQ(db.Find(2)->Bonus, 0);
    // The next gift is told the coins the database holds.
    net.Take();
    From(addrA, GiftRequest{1, keyA, 2, 101, 1});
    const auto sent = net.Take();
    ASSERT_EQ(sent.size(), 3u);
    const auto notice = decode<GiftGiven>(sent[1].bytes);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->giverCoins, coins - price);
    EXPECT_EQ(notice->receiverSecondBalance, price);
}

} // namespace
} // namespace zjh::server::test

// The table's picture after a scripted round: what the layer manager brought up to date piece by
// piece must equal the whole table composed afresh. With ZJH_LOOK_PICTURE=FILE.png the picture is
// also written there, so that two builds can be compared pixel for pixel (compare -metric AE).
#include "TableFixture.h"
#include "sprite/TD2_Base.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Manager.h"
#include "table/TCardDeal.h"
#include "table/TChipFlight.h"
#include "table/TChipsMng.h"

#include <QImage>

namespace zjh::testing {
namespace {

class TableLookTest : public TableFixture {
protected:
    TD2_Manager& Manager() { return *window->View().manager; }

    void LandCards() {
        for (int ticks = 0; window->View().cardDeal->Dealing() && ticks < 100000; ++ticks)
            window->View().cardDeal->DealTick();
        ASSERT_FALSE(window->View().cardDeal->Dealing());
    }
    // Flies every chip to its end, then lays the chips out on a fixed grid with pictures in turn:
    // their flights end at random spots with random pictures, and the picture must not depend on the
    // dice.
    void LandChips() {
        for (int ticks = 0; window->View().chipFlight->Flying() && ticks < 100000; ++ticks)
            window->View().chipFlight->FlightTick();
        ASSERT_FALSE(window->View().chipFlight->Flying());
        TD2_Layers& layers = Manager().Layers();
        const TChipsMng sheet(QStringLiteral(ZJH_APP_DIR "/zjh/skin/jel_jetton.bmp"));
        int chip = 0;
        for (int i = 0; i < layers.Count(); ++i) {
            TD2_Base* layer = layers.Items(i);
            if (!layer->Name().startsWith(TChipFlight::kChipPrefix)) continue;
            const auto x = static_cast<float>(230 + 23 * (chip % 12)),
                       y = static_cast<float>(230 + 19 * (chip / 12));
            if (auto* image = dynamic_cast<TD2_Image*>(layer))
                image->SetBitmap(sheet.ChipPicture(10, chip % TChipsMng::kVariants));
            layer->PlaceAt({x, y, x, y});
            ++chip;
        }
        ASSERT_GT(chip, 0);
    }
};

TEST_F(TableLookTest, AScriptedRoundRepaintedPieceByPieceEqualsTheTableComposedAfresh) {
    Manager().Buffer(); // the empty table, so that everything after is brought up to date
    Accept(5000);
    Seat({Player(2002, "west", 8000, 12), Player(2003, "north", 9000, 13), Player(2004, "east", 7000, 15)},
         5000);
    Manager().Buffer();
    Feed(encode(RoundStart{.firstPosition = 12}));
    Manager().Buffer(); // half-way through the deal
    LandCards();
    Feed(encode(BetMade{.amount = 20, .bettor = 12, .next = 13, .bettorCoins = 7970, .pot = 60}));
    Manager().Buffer(); // chips in flight
    Feed(encode(
        BetMade{.amount = 40, .bettor = 13, .next = 15, .looked = true, .bettorCoins = 8950, .pot = 100}));
    Feed(encode(BetMade{.amount = 20, .bettor = 15, .next = kMyPosition, .bettorCoins = 6970, .pot = 120}));
    Feed(encode(CardsSeen{.position = kMyPosition, .cards = {12, 25, 38}}));
    LandChips();

    const QImage piecewise = Manager().Buffer().copy();
    EXPECT_FALSE(Manager().LastComposed().isEmpty());
    Manager().InvalidateAll();
    const QImage& afresh = Manager().Buffer();
    ASSERT_EQ(Manager().LastComposed(), QRegion(Manager().rect()));
    ASSERT_EQ(piecewise.size(), afresh.size());
    int differing = 0;
    for (int y = 0; y < afresh.height(); ++y)
        for (int x = 0; x < afresh.width(); ++x)
            differing += piecewise.pixel(x, y) != afresh.pixel(x, y);
    EXPECT_EQ(differing, 0);

    if (const QByteArray out = qgetenv("ZJH_LOOK_PICTURE"); !out.isEmpty()) {
        EXPECT_TRUE(afresh.save(QString::fromLocal8Bit(out)));
    }
}

} // namespace
} // namespace zjh::testing

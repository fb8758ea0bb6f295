// What the chip flights and the deal cost the UI thread per timer tick, painting included: one
// flight tick with 40 chips in the air (thrown, then gathered and removed) and one deal tick with
// six seated players, each followed by the layer manager's recomposition of what changed, on a
// 808 x 640 table with a full-size background picture.
#include "ManualTimers.h"
#include "platform/gui/Picture.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Manager.h"
#include "table/SeatGeometry.h"
#include "table/TCardDeal.h"
#include "table/TCardMng.h"
#include "table/TChipFlight.h"
#include "table/TChipsMng.h"
#include "table/THeadImgMng.h"
#include "table/TMoveMng.h"
#include "table/TZjhCommon.h"
#include "table/TZjhUser.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace zjh {
namespace {

// The background picture below is made exactly this size, so it covers the whole control.
constexpr int kW = 808, kH = 640;

// Built once per benchmark: chip and card sheets are written to a temporary folder and loaded
// back, seat points and a background layer are set up, and six seated players are added, all
// before any timed tick.
struct Table {
    Table() {
        // One cell per chip variant and row, each 40 x 32 pixels.
        QImage chipSheet(40 * TChipsMng::kVariants, 32 * TChipsMng::kRows, QImage::Format_RGB32);
        chipSheet.fill(qRgb(255, 0, 255));
        // Each cell keeps a magenta border and gets an inner block, pixels 5 to 34 across and 5 to
        // 26 down, coloured by position.
        for (int y = 0; y < chipSheet.height(); ++y)
            for (int x = 0; x < chipSheet.width(); ++x)
                if (x % 40 > 4 && x % 40 < 35 && y % 32 > 4 && y % 32 < 27)
                    chipSheet.setPixel(x, y, qRgb(x % 256, y % 256, 90));
        // The chip and card managers read their pictures from files, so the sheets are saved
        // before those managers are made.
        SaveBmp(chipSheet, dir.filePath("jel_jetton.bmp"));
        QImage cardSheet(994, 384, QImage::Format_RGB32);
        cardSheet.fill(qRgb(240, 240, 240));
        SaveBmp(cardSheet, dir.filePath("poker.bmp"));
        chips = std::make_unique<TChipsMng>(dir.filePath("jel_jetton.bmp"));
        cards = std::make_unique<TCardMng>(dir.filePath("poker.bmp"));
        move.SetTableSize(kW, kH);
        std::array<TTablePoint, 6> points{};
        for (int i = 0; i < 6; ++i)
            points[static_cast<std::size_t>(i)] = TMoveMng::SeatPointFor(SeatAnchor(i, kW, kH));
        move.SetSeatPoints(points);
        manager.resize(kW, kH);
        QImage back(kW, kH, QImage::Format_RGB32);
        back.fill(qRgb(20, 90, 40));
        // Added first, so every later sprite is layered over it.
        manager.Layers().Add<TD2_Image>()->SetBitmap(back);
        flight = std::make_unique<TChipFlight>(manager.Layers(), *chips, move, timers);
        flight->SetChipBase(0);
        // Both folder arguments point at the temporary folder.
        const TSeatContext context{*cards, heads, common, timers, dir.path() + "/", dir.path() + "/"};
        std::array<TZjhUser*, 6> raw{};
        for (int i = 0; i < 6; ++i) {
            auto& seat = seats[static_cast<std::size_t>(i)];
            seat = std::make_unique<TZjhUser>(manager.Layers(), context);
            seat->SetSeatIndex(i);
            seat->Layout(SeatAnchor(i, kW, kH));
            seat->SetPlayer(100 + static_cast<std::uint32_t>(i), "p", 1000, i, 0);
            seat->SetCardsVisible(true);
            raw[static_cast<std::size_t>(i)] = seat.get();
        }
        // The deal gets plain pointers; the seats array keeps ownership.
        deal.SetSeats(raw);
        // Composes everything once, so the timed ticks recompose only what they change.
        manager.Buffer();
    }

    QTemporaryDir dir;
    test::ManualTimers timers;
    TZjhCommon common{"", ""};
    std::unique_ptr<TChipsMng> chips;
    std::unique_ptr<TCardMng> cards;
    THeadImgMng heads{QStringLiteral("no-faces/")};
    // Declared before move, flight, deal and seats, so it is destroyed after them; flight and
    // seats are built on its layers.
    TD2_Manager manager;
    TMoveMng move{common};
    std::unique_ptr<TChipFlight> flight;
    TCardDeal deal{move, timers};
    std::array<std::unique_ptr<TZjhUser>, 6> seats;
};

// When no flight is in the air, a new one starts outside the timed part, alternating a throw from
// seat 5 with a gather.
void BM_FlightTick(benchmark::State& state) {
    Table t;
    const bool paint = state.range(0) != 0;
    // Starts false, so the first flight is a throw and each gather has thrown chips to collect.
    bool gather = false;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        if (!t.flight->Flying()) {
            state.PauseTiming();
            if (gather)
                t.flight->GatherChips(2);
            else
                t.flight->ThrowChips(SeatAnchor(5, kW, kH), 4000000);
            gather = !gather;
            // Composes what the throw or gather changed, so the next timed repaint covers only the
            // tick.
            t.manager.Buffer();
            state.ResumeTiming();
        }
        t.flight->FlightTick();
        if (paint) benchmark::DoNotOptimize(t.manager.Buffer().constBits());
        ++ticks;
    }
    // Shows how many ticks ran, throws and gathers included.
    state.counters["ticks"] = static_cast<double>(ticks);
}
// Argument 1: the tick and the repaint; 0: the tick alone (what it left to repaint is composed,
// untimed, when the next throw or gather begins).
BENCHMARK(BM_FlightTick)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_DealTick(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        // A finished deal is restarted untimed, and its setup painted before timing resumes.
        if (!t.deal.Dealing()) {
            state.PauseTiming();
            t.deal.StartDeal();
            t.manager.Buffer();
            state.ResumeTiming();
        }
        t.deal.DealTick();
        benchmark::DoNotOptimize(t.manager.Buffer().constBits());
    }
}
BENCHMARK(BM_DealTick)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zjh

int main(int argc, char** argv) {
    // The last argument 0 leaves a platform already set in the environment in place.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

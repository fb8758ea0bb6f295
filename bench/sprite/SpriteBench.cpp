// The layer manager on a table-sized control (1023 x 670): a full repaint of 501 background tiles
// and 60 other sprites, an animation step with 40 chips in flight, and mouse-move routing over 600
// layers; each against plain QPainter::drawImage of the same pixels.
#include "sprite/TD2_Button.h"
#include "sprite/TD2_Image.h"
#include "sprite/TD2_Lable.h"
#include "sprite/TD2_Manager.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace zjh {
namespace {

constexpr int kWidth = 1023, kHeight = 670;

QImage Opaque(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

QImage Translucent(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 30, 30, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, w, h);
    return img;
}

// The table: 501 tiles of 48 x 48 (22 x 23 grid, the last ones overlapping the edge), then 20
// cards, 20 chips, 10 buttons with captions and 10 labels.
struct Table {
    std::unique_ptr<TD2_Manager> manager = std::make_unique<TD2_Manager>();
    std::vector<TD2_Image*> chips;
    QImage tile = Opaque(48, 48, qRgb(20, 90, 50));
    QImage card = Opaque(71, 96, qRgb(240, 240, 240));
    QImage chip = Translucent(40, 40);
    QImage buttonFrame = Translucent(80, 30);

    Table() {
        manager->resize(kWidth, kHeight);
        TD2_Layers& layers = manager->Layers();
        for (int i = 0; i < 501; ++i) {
            auto* t = layers.Add<TD2_Image>();
            t->SetBitmap(tile);
            t->PlaceAt({static_cast<float>(48 * (i % 22)), static_cast<float>(48 * (i / 22)), 0, 0});
        }
        for (int i = 0; i < 20; ++i) {
            auto* c = layers.Add<TD2_Image>();
            c->SetBitmap(card);
            c->PlaceAt({static_cast<float>(100 + 40 * i), 400, 0, 0});
        }
        for (int i = 0; i < 20; ++i) {
            auto* c = layers.Add<TD2_Image>();
            c->SetBitmap(chip);
            c->PlaceAt({static_cast<float>(300 + 17 * i), static_cast<float>(200 + 7 * i), 0, 0});
            chips.push_back(c);
        }
        for (int i = 0; i < 10; ++i) {
            auto* l = layers.Add<TD2_Lable>();
            l->SetCaption(QStringLiteral("等级：命运"));
            l->PlaceAt({static_cast<float>(50 + 90 * i), 40, static_cast<float>(130 + 90 * i), 60});
            l->SetAlignment(kAlignCenter);
        }
        for (int i = 0; i < 10; ++i) {
            auto* l = layers.Add<TD2_Lable>();
            l->SetCaption(QStringLiteral("100000"));
            l->PlaceAt({static_cast<float>(50 + 90 * i), 600, 0, 0});
        }
        manager->Buffer();
    }
};

// One full recomposition of everything.
void BM_FullRepaint(benchmark::State& state) {
    Table table;
    for (auto _ : state) {
        table.manager->InvalidateAll();
        benchmark::DoNotOptimize(table.manager->Buffer().constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

// The floor: one drawImage of a whole control's worth of pixels.
void BM_FloorOneBlit(benchmark::State& state) {
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const QImage source = Opaque(kWidth, kHeight, qRgb(20, 90, 50));
    for (auto _ : state) {
        QPainter p(&target);
        p.drawImage(0, 0, source);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FloorOneBlit)->Unit(benchmark::kMicrosecond);

// The same sprites' pictures drawn with plain drawImage calls, no manager at all.
void BM_FloorSameDraws(benchmark::State& state) {
    Table table;
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        for (int i = 0; i < 501; ++i)
            p.drawImage(48 * (i % 22), 48 * (i / 22), table.tile);
        for (int i = 0; i < 20; ++i)
            p.drawImage(100 + 40 * i, 400, table.card);
        for (int i = 0; i < 20; ++i)
            p.drawImage(300 + 17 * i, 200 + 7 * i, table.chip);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FloorSameDraws)->Unit(benchmark::kMicrosecond);

// 40 chips in flight: each step moves every chip 35 pixels and recomposes what they covered.
void BM_AnimationStep40Chips(benchmark::State& state) {
    Table table;
    TD2_Layers& layers = table.manager->Layers();
    for (int i = 0; i < 20; ++i) {
        auto* c = layers.Add<TD2_Image>();
        c->SetBitmap(table.chip);
        table.chips.push_back(c);
    }
    std::uint32_t clock = 0;
    layers.SetClock([&clock] { return clock; });
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < table.chips.size(); ++i) {
            const float x = static_cast<float>((step * 35 + 23 * i) % (kWidth - 40));
            const float y = static_cast<float>((step * 11 + 13 * i) % (kHeight - 40));
            table.chips[i]->PlaceAt({x, y, 0, 0});
        }
        clock += 45;
        table.manager->AnimStep();
        benchmark::DoNotOptimize(table.manager->Buffer().constBits());
    }
    state.counters["pixels_recomposed"] = benchmark::Counter(static_cast<double>([&] {
        long long n = 0;
        for (const QRect& r : table.manager->LastComposed())
            n += static_cast<long long>(r.width()) * r.height();
        return n;
    }()));
}
BENCHMARK(BM_AnimationStep40Chips)->Unit(benchmark::kMicrosecond);

// The same 40 chip pictures over their old and new places with plain drawImage: the floor.
void BM_FloorAnimationDraws(benchmark::State& state) {
    Table table;
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        for (int i = 0; i < 40; ++i) {
            p.drawImage(10 * i, 10 * i, table.tile, 0, 0, 40, 40); // restore the old place
            p.drawImage(10 * i + 35, 10 * i, table.chip);          // draw at the new place
        }
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FloorAnimationDraws)->Unit(benchmark::kMicrosecond);

// Mouse moves over 600 layers.
void BM_MouseMove600Layers(benchmark::State& state) {
    TD2_Manager manager;
    manager.resize(kWidth, kHeight);
    for (int i = 0; i < 600; ++i) {
        auto* t = manager.Layers().Add<TD2_Image>();
        t->SetBitmap(QImage(48, 48, QImage::Format_RGB32));
        t->PlaceAt({static_cast<float>(48 * (i % 22)), static_cast<float>(48 * (i / 22) % 670), 0, 0});
    }
    int i = 0;
    for (auto _ : state) {
        ++i;
        manager.DoMouseMove({}, (i * 37) % kWidth, (i * 19) % kHeight);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MouseMove600Layers)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zjh

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// What sound costs the UI thread, on OpenAL's null driver: one play (a restart, as two chip throws
// in a row do) and one stop of a preloaded sound, creating the table's player with all sixteen
// sounds of half a second each and loading them, and what of that creation the caller waits for.
#include "platform/audio/WaveFixture.h"
#include "table/TZjhCommon.h"
#include "table/TZjhWave.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace zjh {
namespace {

namespace fs = std::filesystem;

const fs::path& SoundDir() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "zjh-bench-sounds";
        fs::create_directories(d);
        for (const auto& sound : TZjhWave::kSounds)
            test::WriteSine((d / sound.file).string(), 0.5);
        return d;
    }();
    return dir;
}

void BM_PlayRestart(benchmark::State& state) {
    TZjhCommon common("", "");
    TZjhWave wave(common, QString::fromStdString(SoundDir().string() + "/"));
    for (auto _ : state)
        wave.PlayChips();
    wave.PlayChips(false);
}
BENCHMARK(BM_PlayRestart);

void BM_Stop(benchmark::State& state) {
    TZjhCommon common("", "");
    TZjhWave wave(common, QString::fromStdString(SoundDir().string() + "/"));
    for (auto _ : state)
        wave.PlayChips(false);
}
BENCHMARK(BM_Stop);

void BM_CreatePlayer(benchmark::State& state) {
    TZjhCommon common("", "");
    const QString dir = QString::fromStdString(SoundDir().string() + "/");
    for (auto _ : state) {
        TZjhWave wave(common, dir);
        benchmark::DoNotOptimize(wave.GameMixer().Count());
    }
}
BENCHMARK(BM_CreatePlayer)->Unit(benchmark::kMillisecond);

void BM_CreatePlayerReturns(benchmark::State& state) {
    TZjhCommon common("", "");
    const QString dir = QString::fromStdString(SoundDir().string() + "/");
    for (auto _ : state) {
        auto wave = std::make_unique<TZjhWave>(common, dir);
        // The loading goes on elsewhere; waiting for it as the player goes is not the caller's cost.
        state.PauseTiming();
        wave.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreatePlayerReturns)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zjh

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(zjh::SoundDir());
    return 0;
}

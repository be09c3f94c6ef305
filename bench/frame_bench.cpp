// What one engine frame of the main scene costs on the headless backend as the command line runs
// it (no frame drawn, as nobody sees one): the pet wandering in state NORMAL, with an empty cage and
// with ten pellets in it; and the wandering frame with its draw calls made, as in-process tests have it.
//
// Each iteration is what the driver does for one frame: the fake clock moves by 1/60 s on the
// frame grid, then the engine runs a frame of 1/60 s. Read the median of the repetitions; the
// batch_median_ns counter is the median of per-frame means over batches of 1000 frames timed with
// std::chrono, a cross-check that is less disturbed by a single slow frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "care/FoodManager.h"
#include "engine/Engine.h"
#include "platform/Platform.h"
#include "platform/SavedSettings.h"
#include "platform/headless/Driver.h"
#include "platform/headless/FakeClock.h"
#include "scenes/GameScenes.h"

namespace {

constexpr int kFps = 60;
constexpr double kStep = 1.0 / kFps;
constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int kBatch = 1000;
constexpr size_t kPellets = 10;

// A launched, greeted game in its own data folder, removed afterwards.
class Game {
public:
    explicit Game(bool drawFrames = false) {
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("hamster-frame-bench-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(dir);
        DriverOptions o;
        o.dataDir = dir.string();
        o.now = "2024-01-01T00:00:00Z";
        o.fps = kFps;
        o.assetDir = HAMSTER_ASSET_DIR;
        o.registerScenes = GameScenes::registerAll;
        o.bootScene = GameScenes::kBoot;
        o.snapshot = GameScenes::snapshot;
        // Millions of frames: keeping every event would measure the recorder's growth.
        o.keepEvents = false;
        o.drawFrames = drawFrames;
        driver = std::make_unique<Driver>(o, [](const std::string&) {});
    }
    ~Game() {
        driver.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A first launch (by way of the "push" scene), its two greetings answered, then a few seconds
    // for the pet to start wandering.
    bool settle(std::string& why) {
        if (!driver->ok()) return (why = "the launch failed"), false;
        for (const char* line : {"frames 12", "answer positive", "answer positive", "wait 3"})
            if (!driver->exec(line)) return (why = std::string("command failed: ") + line), false;
        framesSoFar = driver->framesRun();
        clockBase = driver->clock().nowUtcMicros() - elapsedMicros(framesSoFar);
        return true;
    }

    std::string state() { return driver->snapshot().value("state", std::string("?")); }

    // The same step as the driver's: the clock is recomputed from the frame count so rounding never adds up.
    void frame() {
        ++framesSoFar;
        driver->clock().setNowUtcMicros(clockBase + elapsedMicros(framesSoFar));
        driver->engine().frame(kStep);
    }

    size_t pellets() {
        FoodManager* food = driver->engine().find<FoodManager>();
        return food ? food->foodObjList.size() : 0;
    }

    // A command that runs no frame (a button press), so the frames run by hand above stay on the grid.
    bool exec(const std::string& line) { return driver->exec(line); }

    Driver& raw() { return *driver; }

private:
    static int64_t elapsedMicros(uint64_t frames) {
        return int64_t(frames / kFps) * kMicrosPerSecond + int64_t((frames % kFps) * uint64_t(kMicrosPerSecond) / kFps);
    }
    std::filesystem::path dir;
    std::unique_ptr<Driver> driver;
    uint64_t framesSoFar = 0;
    int64_t clockBase = 0;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times frames one an iteration and, alongside, batches of kBatch frames with std::chrono.
class BatchClock {
public:
    void tick() {
        if (++count < kBatch) return;
        auto now = std::chrono::steady_clock::now();
        if (started) means.push_back(std::chrono::duration<double, std::nano>(now - last).count() / kBatch);
        started = true;
        last = now;
        count = 0;
    }
    void report(benchmark::State& state) const { state.counters["batch_median_ns"] = median(means); }

private:
    std::chrono::steady_clock::time_point last;
    bool started = false;
    int count = 0;
    std::vector<double> means;
};

void wanderingFrames(benchmark::State& state, bool drawFrames) {
    Game game(drawFrames);
    std::string why;
    if (!game.settle(why)) return state.SkipWithError(why.c_str());
    if (game.state() != "NORMAL") return state.SkipWithError(("not NORMAL but " + game.state()).c_str());
    BatchClock batches;
    for (auto _ : state) {
        game.frame();
        batches.tick();
    }
    if (game.state() != "NORMAL") state.SkipWithError(("left NORMAL for " + game.state()).c_str());
    batches.report(state);
}
void BM_MainSceneFrameNormal(benchmark::State& state) { wanderingFrames(state, false); }
BENCHMARK(BM_MainSceneFrameNormal)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_MainSceneFrameNormalDrawn(benchmark::State& state) { wanderingFrames(state, true); }
BENCHMARK(BM_MainSceneFrameNormalDrawn)->Repetitions(10)->ReportAggregatesOnly(true);

// The same frame through the driver's command, to see what parsing and dispatch add.
void BM_MainSceneFrameNormalViaDriver(benchmark::State& state) {
    Game game;
    std::string why;
    if (!game.settle(why)) return state.SkipWithError(why.c_str());
    for (auto _ : state) game.raw().exec("frames 1");
    if (game.state() != "NORMAL") state.SkipWithError(("left NORMAL for " + game.state()).c_str());
}
BENCHMARK(BM_MainSceneFrameNormalViaDriver)->Repetitions(10)->ReportAggregatesOnly(true);

// Ten pellets in the cage while the pet chases and eats them. The pet eats one every few seconds,
// so once a game second the count is topped up to ten with the timer paused; each new pellet
// falls in as a player's would, which is part of what a cage with food costs.
void BM_MainSceneFrameWithTenPellets(benchmark::State& state) {
    Game game;
    std::string why;
    if (!game.settle(why)) return state.SkipWithError(why.c_str());
    for (size_t i = 0; i < kPellets; ++i)
        if (!game.exec("button food")) return state.SkipWithError("button food failed");
    if (game.pellets() != kPellets)
        return state.SkipWithError(("pellets after ten presses: " + std::to_string(game.pellets())).c_str());
    BatchClock batches;
    int sinceTopUp = 0;
    size_t fewest = kPellets;
    for (auto _ : state) {
        game.frame();
        batches.tick();
        if (++sinceTopUp < kFps) continue;
        sinceTopUp = 0;
        state.PauseTiming();
        fewest = std::min(fewest, game.pellets());
        while (game.pellets() < kPellets)
            if (!game.exec("button food")) break;
        state.ResumeTiming();
    }
    if (game.state() != "NORMAL") state.SkipWithError(("left NORMAL for " + game.state()).c_str());
    batches.report(state);
    state.counters["fewest_pellets"] = double(fewest);
}
BENCHMARK(BM_MainSceneFrameWithTenPellets)->Repetitions(10)->ReportAggregatesOnly(true);

// A snapshot of a store that another program filled with keys: print must stay linear in them.
void BM_PrintWithManyStoredKeys(benchmark::State& state) {
    Game game;
    std::string why;
    if (!game.settle(why)) return state.SkipWithError(why.c_str());
    SavedSettings& store = *game.raw().platform().settings;
    for (int64_t i = 0; i < state.range(0); ++i) store.setInt("extra" + std::to_string(i), int32_t(i));
    for (auto _ : state)
        if (!game.exec("print")) return state.SkipWithError("print failed");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrintWithManyStoredKeys)->RangeMultiplier(4)->Range(625, 40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

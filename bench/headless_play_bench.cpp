// A whole headless play with the test pilot, as `pellastra --headless
// --autoplay --stage S` runs it after the app's launch: the play of the
// generated stage S (1, and the last, 3000) from its start to its result board
// and the pilot's way from there back to the main menu, frames back to back.
//
//   BM_AutoplayStage/S  one play per iteration, each replacing the last one's
//                       scene with the usual fade, the plays the same in every
//                       run; `fps` = frames of simulated play per second of
//                       processor time, `frames` = frames a play took,
//                       `allocs` = allocations (operator new) a frame, on
//                       average over the whole play (the scene changes too)

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "engine/base/crt.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/headless/headless_loop.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "headless_play.h"
#include "options.h"

namespace {

namespace fs = std::filesystem;

void BM_AutoplayStage(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    std::string dir = (fs::temp_directory_path() / "pellastra-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::FileUtils::setResourceRoot(PELLASTRA_ASSET_DIR);
    engine::FileUtils::setWritablePath(dir + "/");
    // The play's log lines (missing sprites and sounds) are not what is measured.
    engine::LogSink previous = engine::setLogSink([](const engine::LogLine&) {});
    if (!engine::Application::instance()) engine_app_init(nullptr);
    engine::Application* app = engine::Application::instance();
    // The app launches once per process, before the plays: the launch seeds
    // the C library's generator from the clock, which must not reach the
    // first play. A later play replaces the scene the last one left (or,
    // after a reset by another benchmark, an empty one).
    static bool launched = false;
    engine::Director& director = engine::Director::instance();
    if (!launched) launched = app && engine::runHeadless(*app, 0) == 0;
    else if (!director.runningScene()) director.runFirstScene(engine::Scene::create());

    long frames = 0, plays = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // The same plays in every run: the n-th play of a run draws from seed 100 + n.
        engine::random::seed(static_cast<uint32_t>(100 + plays));
        engine::crt::srand(static_cast<unsigned>(100 + plays));
        HeadlessPlay play({GameMode::Stage, stage, true});
        const uint64_t before = bench::AllocationCount();
        const bool ran = app && RunHeadlessPlay(*app, play, kPlayFrameBudget);
        allocations += bench::AllocationCount() - before;
        if (!ran || play.status() != HeadlessPlay::Status::Finished || !play.result().cleared) {
            state.SkipWithError("the play did not clear its stage");
            break;
        }
        frames += play.frames();
        ++plays;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames"] = plays ? static_cast<double>(frames) / static_cast<double>(plays) : 0;
    state.counters["allocs"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    engine::setLogSink(previous);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_AutoplayStage)->ArgName("stage")->Arg(1)->Arg(3000)->MinTime(3)->Unit(benchmark::kMillisecond);

}  // namespace

// The main menu's stage list scrolled from its top (stage 3000) to its bottom
// (stage 1) one cell a frame, on the generated level data: every frame that
// brings a cell into view fills it, reading its ten stage files and building
// its ten stage menus anew. The figure is the worst of those frames; the
// baseline, measured in the same run, is a frame of the same menu at rest.
//
//   BM_StageListScroll   one whole scroll per iteration; `worst_ms` = the
//                        slowest frame of all, `mean_us` = the mean frame
//   BM_StageListIdle     frames of the menu standing still; `mean_us`

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "core/MainManager.h"
#include "engine/base/log.h"
#include "engine/headless/harness.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/ui/table_view.h"
#include "frontend/ListItemDelegate.h"
#include "frontend/MainScene.h"

namespace {

namespace fs = std::filesystem;

// The processor time of this thread, so that the figure does not count the
// time other processes of a busy machine take from it.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class MenuApp : public engine::Application {
public:
    bool onLaunch() override { return true; }
};

// A harness on the generated level data with a player who cleared every
// stage (all buttons open), showing the main menu.
class MenuBench {
public:
    MenuBench() {
        std::string dir = (fs::temp_directory_path() / "pellastra-bench-XXXXXX").string();
        if (::mkdtemp(dir.data())) _dir = dir;
        std::string stars = "[";
        for (int i = 0; i < 3000; ++i) stars += i ? ",3" : "3";
        std::ofstream(fs::path(_dir) / "userInfo.json")
            << R"({"saveCount":1,"lastAccessEventTime":1700000000,"starList":)" << stars << "]}";
        _previous = engine::setLogSink([](const engine::LogLine&) {});
        engine::testing::HarnessOptions options;
        options.resourceRoot = PELLASTRA_ASSET_DIR;
        options.writablePath = _dir;
        options.makeApplication = [] { return std::make_unique<MenuApp>(); };
        _harness = std::make_unique<engine::testing::Harness>(options);
        _harness->launch();
        MainManager::GetInstance()->Init();
        engine::Director::instance().runFirstScene(MainScene::createScene());
        _harness->stepFrames(3);
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (scene && scene->getChildrenCount() > 1) _menu = dynamic_cast<MainScene*>(scene->getChildren()[1]);
    }
    ~MenuBench() {
        _harness.reset();
        engine::setLogSink(_previous);
        if (!_dir.empty()) fs::remove_all(_dir);
    }
    engine::TableView* table() const { return _menu ? _menu->StageTable() : nullptr; }
    // One frame after moving the list to `offsetY`, in seconds.
    double Frame(float offsetY) {
        const double start = ThreadSeconds();
        table()->setOffset({0, offsetY});
        _harness->step();
        return ThreadSeconds() - start;
    }
    uint64_t frames() const { return engine::Director::instance().frameCount(); }

private:
    std::string _dir;
    engine::LogSink _previous;
    std::unique_ptr<engine::testing::Harness> _harness;
    MainScene* _menu = nullptr;
};

void BM_StageListScroll(benchmark::State& state) {
    MenuBench bench;
    engine::TableView* table = bench.table();
    if (!table) {
        state.SkipWithError("no main menu");
        return;
    }
    const float cell = 2 * ListItemDelegate::kRowHeight;
    double worst = 0, total = 0;
    long frames = 0;
    for (auto _ : state) {
        table->setOffset(table->minOffset());
        for (float y = table->minOffset().y; y < 0; y = std::min(0.f, y + cell)) {
            const double seconds = bench.Frame(std::min(0.f, y + cell));
            worst = std::max(worst, seconds);
            total += seconds;
            ++frames;
        }
    }
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["mean_us"] = frames ? total / static_cast<double>(frames) * 1e6 : 0;
}
BENCHMARK(BM_StageListScroll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StageListIdle(benchmark::State& state) {
    MenuBench bench;
    engine::TableView* table = bench.table();
    if (!table) {
        state.SkipWithError("no main menu");
        return;
    }
    const float at = table->offset().y;
    const uint64_t first = bench.frames();
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        total += bench.Frame(at);
        ++frames;
    }
    state.counters["mean_us"] = frames ? total / static_cast<double>(frames) * 1e6 : 0;
    // Every measured frame ran.
    if (bench.frames() - first != static_cast<uint64_t>(frames)) state.SkipWithError("frames did not run");
}
BENCHMARK(BM_StageListIdle)->Unit(benchmark::kMicrosecond);

}  // namespace

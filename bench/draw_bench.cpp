// The drawing pass of a busy play (a full 26 x 26 grid, 30 balls with their
// trails, the in-play display) with the generated sheets, beside the frame's
// update it follows.
//
//   BM_DrawPassVsPlayFrame  per iteration one play frame (the update: input,
//                           GameScene::update with its world step, actions)
//                           and one drawing pass over the scene (with the
//                           index layout a renderer reads), each timed;
//                           counters: draw calls, quads and vertices a frame,
//                           the mean times and pass / frame, the allocations
//                           (operator new) of the update (`allocs`) and of
//                           the pass (`pass_allocs`) a frame, on average
//   BM_DrawPass             the drawing pass alone, over the same frame again

#include <chrono>

#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "busy_play.h"
#include "engine/render/draw_pass.h"

namespace {

using bench::BusyPlay;
using bench::kFrame;

void BM_DrawPassVsPlayFrame(benchmark::State& state) {
    BusyPlay busy(true);
    if (!busy.ready()) {
        state.SkipWithError("the play did not start");
        return;
    }
    engine::DrawPass pass;
    using Clock = std::chrono::steady_clock;
    double frameSeconds = 0, passSeconds = 0;
    double drawCalls = 0, quads = 0, vertices = 0;
    uint64_t frameAllocations = 0, passAllocations = 0;
    for (auto _ : state) {
        const uint64_t a0 = bench::AllocationCount();
        const auto t0 = Clock::now();
        busy.harness->step(kFrame);
        const auto t1 = Clock::now();
        const uint64_t a1 = bench::AllocationCount();
        pass.run();
        benchmark::DoNotOptimize(pass.queue().indices().data());
        const auto t2 = Clock::now();
        frameAllocations += a1 - a0;
        passAllocations += bench::AllocationCount() - a1;
        frameSeconds += std::chrono::duration<double>(t1 - t0).count();
        passSeconds += std::chrono::duration<double>(t2 - t1).count();
        const engine::FrameStats& stats = pass.queue().stats();
        drawCalls += stats.drawCalls;
        quads += stats.quads;
        vertices += stats.vertices;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = drawCalls / n;
    state.counters["quads"] = quads / n;
    state.counters["vertices"] = vertices / n;
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["pass_us"] = passSeconds / n * 1e6;
    state.counters["pass_per_frame"] = frameSeconds > 0 ? passSeconds / frameSeconds : 0;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(frameAllocations), benchmark::Counter::kAvgIterations);
    state.counters["pass_allocs"] =
        benchmark::Counter(static_cast<double>(passAllocations), benchmark::Counter::kAvgIterations);
    state.counters["balls"] = static_cast<double>(busy.play->balls.size());
    state.counters["blocks"] = static_cast<double>(busy.play->blocks.size());
}
BENCHMARK(BM_DrawPassVsPlayFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawPass(benchmark::State& state) {
    BusyPlay busy(true);
    if (!busy.ready()) {
        state.SkipWithError("the play did not start");
        return;
    }
    engine::DrawPass pass;
    for (auto _ : state) {
        pass.run();
        benchmark::DoNotOptimize(pass.queue().indices().data());
    }
    state.counters["draw_calls"] = pass.queue().stats().drawCalls;
    state.counters["vertices"] = pass.queue().stats().vertices;
}
BENCHMARK(BM_DrawPass)->Unit(benchmark::kMicrosecond);

}  // namespace

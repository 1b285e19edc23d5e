#include "engine/scene/engine_thread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/bounded_queue.h"
#include "engine/base/log.h"

namespace engine {

namespace {

struct HandOver {
    std::atomic<std::thread::id> owner{};  // the default id: not claimed yet
    std::mutex lock;
    BoundedQueue<std::function<void()>> queued{EngineThread::kHandOverMax, EngineThread::kHandOverBytesMax};
    // Work dropped since the engine's thread last looked, and its bytes: it
    // is logged there, since a log sink may be the engine thread's alone.
    size_t dropped = 0;
    size_t droppedBytes = 0;
};

HandOver& handOver() {
    // Never destroyed: other threads may still hand work over at exit.
    static HandOver* state = new HandOver();
    return *state;
}

}  // namespace

void EngineThread::claim() { handOver().owner.store(std::this_thread::get_id(), std::memory_order_release); }

bool EngineThread::isCurrent() {
    const std::thread::id owner = handOver().owner.load(std::memory_order_acquire);
    return owner == std::thread::id() || owner == std::this_thread::get_id();
}

void EngineThread::run(std::function<void()> work, size_t bytes) {
    if (!work) return;
    if (isCurrent()) {
        work();
        return;
    }
    HandOver& state = handOver();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.queued.push(std::move(work), bytes)) return;
    ++state.dropped;
    state.droppedBytes += bytes;
}

void EngineThread::runHandedOver() {
    HandOver& state = handOver();
    std::vector<std::function<void()>> due;
    size_t dropped, droppedBytes;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        due = state.queued.takeAll();
        dropped = std::exchange(state.dropped, 0);
        droppedBytes = std::exchange(state.droppedBytes, 0);
    }
    if (dropped > 0)
        log("EngineThread: calls from other threads dropped: %zu (%zu bytes); at most %zu calls and %zu bytes wait "
            "for a frame",
            dropped, droppedBytes, kHandOverMax, kHandOverBytesMax);
    for (std::function<void()>& work : due) work();
}

void EngineThread::dropHandedOver() {
    HandOver& state = handOver();
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        waiting = state.queued.takeAll();
        state.dropped = 0;
        state.droppedBytes = 0;
    }
}

}  // namespace engine

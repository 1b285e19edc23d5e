/*
 * Keeps one claimed thread id and one list of callbacks for the whole process. run() compares the
 * calling thread with that id and either calls the work on the spot or queues it under the lock;
 * runHandedOver() and dropHandedOver() empty the list by swapping it into a local vector.
 */
#include "engine/scene/engine_thread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct HandOver {
    std::atomic<std::thread::id> owner{};  // the default id: not claimed yet
    std::mutex lock;
    std::vector<std::function<void()>> queued;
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

void EngineThread::run(std::function<void()> work) {
    if (!work) return;
    if (isCurrent()) {
        work();
        return;
    }
    HandOver& state = handOver();
    std::lock_guard<std::mutex> guard(state.lock);
    state.queued.push_back(std::move(work));
}

void EngineThread::runHandedOver() {
    HandOver& state = handOver();
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        due.swap(state.queued);
    }
    // The lock is released by now, so work may itself drop or run the queue without deadlocking on
    // the mutex.
    for (std::function<void()>& work : due) work();
}

void EngineThread::dropHandedOver() {
    HandOver& state = handOver();
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // The dropped callbacks are destroyed at the end of the function, outside the lock.
        dropped.swap(state.queued);
    }
}

}  // namespace engine

#pragma once
// The engine's thread: the thread that runs the frames, on which all of the
// game's code runs. The library's load hook claims the thread that loads it,
// launching the app claims the launching thread, and every frame claims the
// thread that runs it. Work that arrives on any other thread (a host call
// made from another Java thread) is handed over through a locked queue and
// runs on the engine's thread at the start of its next frame, in the order it
// arrived. The queue is bounded: while no frame runs, a host that keeps
// calling cannot fill the memory.

#include <cstddef>
#include <functional>

namespace engine {

class EngineThread {
public:
    // The calling thread becomes the engine's thread.
    static void claim();
    // Whether the calling thread is the engine's thread. Before any thread
    // has claimed it, every thread is (there is then only the one).
    static bool isCurrent();

    // What may wait for the engine's thread at once: at most this many
    // pieces of work, carrying this many bytes in all. The game holds the
    // host's messages until start-up within the same bounds.
    static constexpr size_t kHandOverMax = 64;
    static constexpr size_t kHandOverBytesMax = 256 * 1024;

    // Runs `work` at once on the engine's thread; from any other thread it is
    // queued for the start of the next frame. `bytes` is what the work
    // carries (the text or the bytes it took from the caller). Work that
    // would pass a bound of the queue is dropped, and the next frame logs
    // how much was.
    static void run(std::function<void()> work, size_t bytes = 0);
    // Runs the work queued so far, in order; work queued meanwhile waits for
    // the next call. Called by the director at the start of a frame.
    static void runHandedOver();
    // Drops the work not yet run (a fresh start).
    static void dropHandedOver();
};

}  // namespace engine

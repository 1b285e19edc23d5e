/*
 * Runs an application without a window: a local stepped clock becomes the engine's time source,
 * the app launches, and the loop then moves that clock by one animation interval before each
 * director frame.
 */
#include "engine/headless/headless_loop.h"

#include <chrono>

#include "engine/audio/audio_engine.h"
#include "engine/base/clock.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"

namespace engine {

namespace {

class SteppedClock : public ClockSource {
public:
    int64_t unixMicros() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    double monotonic() override { return _monotonic; }
    void advance(double seconds) { _monotonic += seconds; }

private:
    double _monotonic = 0;
};

}  // namespace

int runHeadless(Application& app, long frameLimit, const FrameObserver& afterFrame) {
    SteppedClock clock;
    // Sounds still known from before were timed on another clock, which this
    // loop's does not continue: the run starts with none.
    AudioEngine::stopAll();
    Clock::setSource(&clock);
    app.contextAttributes();
    if (!app.launch()) {
        // clock is a local, so each return must first detach it from Clock.
        Clock::setSource(nullptr);
        return 1;
    }
    Director& director = Director::instance();
    // With frameLimit 3, frames takes 0, 1 and 2 and the observer gets 1, 2 and 3; a limit of 0
    // runs no frame.
    for (long frames = 0; !director.isEnded() && (frameLimit < 0 || frames < frameLimit); ++frames) {
        if (!director.isLoopRunning()) break;
        clock.advance(director.animationInterval());
        director.mainLoop();
        if (afterFrame && !afterFrame(frames + 1)) break;
    }
    Clock::setSource(nullptr);
    return 0;
}

}  // namespace engine

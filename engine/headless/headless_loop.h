#pragma once
// The headless backend's frame loop: no window, frames back to back, each
// one animation interval long on a stepped monotonic clock (wall time stays
// real), so a run of N frames is N intervals of game time.

#include <functional>

namespace engine {

class Application;

// Called after each frame with the number of frames run so far; returning
// false ends the run there.
using FrameObserver = std::function<bool(long frames)>;

// Reads the context attributes, launches the app and runs frames until the
// director ends, the loop is stopped (nothing can restart it headless),
// `frameLimit` frames ran (no limit when negative) or `afterFrame` says stop.
// Returns 0, or 1 when the launch handler failed.
int runHeadless(Application& app, long frameLimit, const FrameObserver& afterFrame = {});

}  // namespace engine

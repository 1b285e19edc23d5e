#pragma once
// The desktop backend's frame loop: an SDL2 window showing the design area
// stretched over it (exact fit), frames at the display's rate with the real
// frame time, the mouse as the finger and Escape as the back
// key, minimising as going to the background and restoring as coming back,
// sound through SDL2_mixer. Closing the window ends the run.
//
// It can also draw a kept frame offscreen, for screenshots without a
// display.

#include <functional>
#include <string>

#include "engine/base/types.h"
#include "engine/headless/headless_loop.h"

namespace engine {

class Application;
class GlSurface;
class RenderQueue;

struct WindowRunOptions {
    // Stop after this many frames; no limit when negative.
    long frameLimit = -1;
    // A PNG of the last frame drawn, written when the run ends; "" for none.
    std::string screenshot;
    // After each frame, with the frames run so far; false ends the run.
    FrameObserver afterFrame;
    // Before each frame's events are read (tests push SDL events here).
    std::function<void(GlSurface&, long frames)> beforeEvents;
    // The window size in points; zero: fitting the display.
    int width = 0, height = 0;
    // Keep the window hidden (tests).
    bool hidden = false;
};

// Opens the window (`error` says why it could not), launches the app and
// runs frames until the app ends, the window is closed, the limit is reached
// or the observer says stop. Returns 0, or 1 when no window could be opened,
// the launch failed or the screenshot could not be written.
int runWindow(Application& app, const WindowRunOptions& options, std::string& error);

// Draws a kept frame offscreen at the given size and writes it as a PNG.
// False, with the reason in `error`, when no offscreen context can be had or
// the file cannot be written.
bool writeOffscreenScreenshot(const RenderQueue& frame, const Size& designSize, int width, int height,
                              const std::string& path, std::string& error);

}  // namespace engine

/*
 * Runs an application in an SDL window and writes frames to PNG files. runWindow() starts video,
 * creates the surface and hands both to a WindowLoop, which installs the draw pass and audio and
 * launches the application. Each turn of the loop then handles the waiting events, fits the view
 * to the window, advances the director by one frame, swaps and waits out the rest of the interval.
 * Window events change two flags, closed and background, which the loop reads once the queue is
 * empty. A separate function renders a given queue on an offscreen surface.
 */
#include "engine/desktop/desktop_loop.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/desktop/gl_surface.h"
#include "engine/desktop/sdl_input.h"
#include "engine/desktop/sdl_mixer_backend.h"
#include "engine/render/draw_pass.h"
#include "engine/render/png_file.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"

namespace engine {

namespace {

constexpr double kDefaultRefresh = 60.0;

bool writeScreenshot(GlRenderer& renderer, const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Reads back what the renderer has just drawn, so callers take the picture before the surface
    // is swapped.
    if (!renderer.readPixels(rgba, w, h)) {
        error = "the frame could not be read back";
        return false;
    }
    if (!writePng(path, rgba, w, h)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

double displayInterval(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    // SDL reports a refresh rate of 0 when it doesn't know it, which would otherwise divide by
    // zero. At 60 Hz the interval is about 16.7 ms.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / kDefaultRefresh;
}

class WindowLoop {
public:
    WindowLoop(Application& app, const WindowRunOptions& options, GlSurface& surface)
        : _app(app), _options(options), _surface(surface) {}

    int run(std::string& error) {
        Director& director = Director::instance();
        DrawPass pass(&_surface.renderer());
        pass.install();
        // Without a sound device the silent backend stays, sounds keeping their lengths.
        SdlMixerBackend audio;
        if (audio.isOpen()) AudioEngine::setBackend(&audio);
        const int status = loop(director, pass, error);
        // The backend is a local of this function, so AudioEngine must let go of it before it is
        // destroyed on return.
        if (audio.isOpen()) AudioEngine::setBackend(nullptr);
        return status;
    }

private:
    int loop(Director& director, DrawPass& pass, std::string& error) {
        if (!_app.launch()) {
            error = "the launch handler failed";
            return 1;
        }
        // Comes after the launch so that a view set up by the launch handler is fitted before the
        // first frame.
        followView();
        const double interval = displayInterval(_surface.window());
        long frames = 0;
        while (!director.isEnded()) {
            // Runs on every turn, idle ones included, so the same frame count can be passed many
            // times.
            if (_options.beforeEvents) _options.beforeEvents(_surface, frames);
            SDL_Event event;
            while (SDL_PollEvent(&event)) handle(event);
            if (_closed) {
                // The last frame drawn is gone with the swap: draw it again.
                if (!_options.screenshot.empty()) {
                    _surface.renderer().render(pass.queue(), director.visibleSize());
                    if (!writeScreenshot(_surface.renderer(), _options.screenshot, error)) return 1;
                }
                return 0;
            }
            // While idle no frame is drawn or counted. The wait ends early when an event arrives,
            // and the null argument leaves that event in the queue for the poll above.
            if (_background || !director.isLoopRunning()) {
                SDL_WaitEventTimeout(nullptr, 50);
                continue;
            }
            const uint64_t started = SDL_GetPerformanceCounter();
            followView();
            director.mainLoop();
            ++frames;
            // A negative limit means none. The test follows the drawing, so a limit of 0 still
            // draws one frame, just as 1 does.
            bool last = director.isEnded() || (_options.frameLimit >= 0 && frames >= _options.frameLimit);
            // The callback sees frame numbers from 1 and ends the run by returning false, but this
            // frame is still captured and shown.
            if (_options.afterFrame && !_options.afterFrame(frames)) last = true;
            if (last && !_options.screenshot.empty() &&
                !writeScreenshot(_surface.renderer(), _options.screenshot, error))
                return 1;
            _surface.swap();
            if (last) return 0;
            pace(started, interval);
        }
        return 0;
    }

    // Swapping waits for the display where it can; where it returns at once
    // (no vertical sync) the frame waits out the display's interval itself.
    static void pace(uint64_t started, double interval) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - started) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        // A millisecond of slack keeps SDL_Delay from being called for less than it can measure.
        // With an interval of 16.7 ms and 4 ms spent, 12.7 is cut to 12, so the wait errs on the
        // short side.
        if (spent + 0.001 < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }

    // The view's frame is the window; a design of the other orientation (the
    // editor's landscape area) turns the window to fit it.
    void followView() {
        GLView* view = Director::instance().view();
        if (!view) return;
        const Size design = view->designSize();
        // The design is remembered so that the window is turned once per change. Doing it every
        // frame would undo the user's own resizing.
        if (!(design == _design)) {
            _design = design;
            int w = 0, h = 0;
            _surface.windowSize(w, h);
            // A width given in the options keeps the window as it is. Otherwise a 1280x720 design
            // in a 720x1280 window differs in orientation and triggers the resize; a square counts
            // as upright.
            if ((design.width > design.height) != (w > h) && _options.width == 0) {
                fittingWindowSize(design.width, design.height, w, h);
                SDL_SetWindowSize(_surface.window(), w, h);
            }
        }
        // Asked again because the call above may have changed the window, and the view should get
        // the size it really has.
        int w = 0, h = 0;
        _surface.windowSize(w, h);
        if (view->frameSize() != Size(static_cast<float>(w), static_cast<float>(h)))
            view->setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
        _surface.updateDrawableSize();
    }

    void handle(const SDL_Event& event) {
        if (event.type == SDL_QUIT) {
            // Only sets the flag: the rest of the queue is still handled, and the loop leaves
            // afterwards.
            _closed = true;
            return;
        }
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: _closed = true; return;
                case SDL_WINDOWEVENT_MINIMIZED: toBackground(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: toBackground(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: followView(); break;
                default: break;
            }
        }
        int w = 0, h = 0;
        _surface.windowSize(w, h);
        // Window events other than a close reach the input handler too. The size is read afresh
        // for each event, so one that follows a resize is paired with the new size.
        _input.handle(event, Director::instance().view(), w, h);
    }

    void toBackground(bool background) {
        // Restored and shown can both arrive for one return to the window. This test keeps the
        // application and the audio from being told twice.
        if (background == _background) return;
        _background = background;
        if (background) {
            _app.enterBackground();
            AudioEngine::backend().pauseAll();
        } else {
            // The reverse of the order above: sounds are resumed before the application's
            // foreground handler runs, and paused after its background handler.
            AudioEngine::backend().resumeAll();
            _app.enterForeground();
        }
    }

    Application& _app;
    // Held by reference, like the application and the surface, so all three must outlive the loop.
    const WindowRunOptions& _options;
    GlSurface& _surface;
    SdlInput _input;
    Size _design;
    bool _closed = false;
    bool _background = false;
};

}  // namespace

int runWindow(Application& app, const WindowRunOptions& options, std::string& error) {
    if (!startVideo(false, error)) return 1;
    SurfaceOptions surfaceOptions;
    surfaceOptions.attributes = app.contextAttributes();
    surfaceOptions.visible = !options.hidden;
    surfaceOptions.width = options.width;
    surfaceOptions.height = options.height;
    // If either side is missing, both are replaced by a size fitted to an upright 720x1280 shape.
    if (surfaceOptions.width <= 0 || surfaceOptions.height <= 0)
        fittingWindowSize(720.f, 1280.f, surfaceOptions.width, surfaceOptions.height);
    std::unique_ptr<GlSurface> surface = GlSurface::create(surfaceOptions, error);
    if (!surface) return 1;
    int w = 0, h = 0;
    surface->windowSize(w, h);
    // Set before the loop starts, so that it is in place when the launch handler runs.
    GLView::setDefaultFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
    // The surface is owned here and outlives the loop, whose draw pass points at its renderer.
    return WindowLoop(app, options, *surface).run(error);
}

bool writeOffscreenScreenshot(const RenderQueue& frame, const Size& designSize, int width, int height,
                              const std::string& path, std::string& error) {
    SurfaceOptions options;
    options.offscreen = true;
    options.visible = false;
    options.resizable = false;
    options.width = width;
    options.height = height;
    // This surface serves one picture and is destroyed on return, whether or not the writing
    // succeeded.
    std::unique_ptr<GlSurface> surface = GlSurface::create(options, error);
    if (!surface) return false;
    surface->renderer().render(frame, designSize);
    return writeScreenshot(surface->renderer(), path, error);
}

}  // namespace engine

/*
 * Creates and destroys the SDL window, its OpenGL ES context and the renderer, and picks window
 * sizes that suit the display. startVideo keeps one process-wide state and must succeed before
 * windows are made, which create sees to itself. A surface is built in the order window, context,
 * renderer and taken down in reverse.
 */
#include "engine/desktop/gl_surface.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/log.h"

namespace engine {

namespace {
constexpr int kLongSide = 800;
}  // namespace

bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

void fittingWindowSize(float designWidth, float designHeight, int& width, int& height) {
    // A design without a positive width and height falls back to the 720 by 1280 shape, which also
    // avoids dividing by zero.
    const float aspect = designWidth > 0.f && designHeight > 0.f ? designWidth / designHeight : 720.f / 1280.f;
    float longSide = kLongSide;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the window's frame.
        const float fitHeight = usable.h * 0.9f;
        const float fitWidth = usable.w * 0.9f;
        // Both limits are turned into lengths of the long side. For a 720 by 1280 design in a
        // usable area of 1366 by 700, the height allows 630, and the window becomes 354 by 630.
        if (aspect <= 1.f) longSide = std::min(longSide, std::min(fitHeight, fitWidth / aspect));
        else longSide = std::min(longSide, std::min(fitWidth, fitHeight * aspect));
    }
    if (aspect <= 1.f) {
        height = static_cast<int>(std::lround(longSide));
        width = static_cast<int>(std::lround(longSide * aspect));
    } else {
        width = static_cast<int>(std::lround(longSide));
        height = static_cast<int>(std::lround(longSide / aspect));
    }
    // A very narrow design could round to 0, so each side is kept at 1 or more.
    width = std::max(width, 1);
    height = std::max(height, 1);
}

bool startVideo(bool offscreen, std::string& error) {
    static int started = 0;  // 1 on the display, 2 offscreen
    const int wanted = offscreen ? 2 : 1;
    if (started == wanted) return true;
    if (started) {
        // Changing driver means stopping the video first. Windows do not survive this, so surfaces
        // of the previous mode have to be destroyed beforehand.
        SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Cleared before the attempt, so that after a failure the next call tries again.
    started = 0;
    // SDL chooses its driver during initialisation, so the hint has to be settled before that.
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Leaving the window while the button is held must reach us.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // Loaded once more than windows ask, the GL library stays when they go.
    SDL_GL_LoadLibrary(nullptr);
    started = wanted;
    return true;
}

std::unique_ptr<GlSurface> GlSurface::create(const SurfaceOptions& options, std::string& error) {
    if (!startVideo(options.offscreen, error)) return nullptr;
    // The constructor is private, which rules out make_unique; the nothrow form lets running out
    // of memory be reported through error.
    std::unique_ptr<GlSurface> surface(new (std::nothrow) GlSurface());
    if (!surface) {
        error = "out of memory";
        return nullptr;
    }
    const GLContextAttrs& a = options.attributes;
    // SDL reads these attributes when it creates the window and context, so they are set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    surface->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
    if (!surface->_window) {
        error = std::string("no window: ") + SDL_GetError();
        // Returning here destroys the half-built surface, and the destructor skips the parts that
        // were never made.
        return nullptr;
    }
    surface->_context = SDL_GL_CreateContext(surface->_window);
    if (!surface->_context) {
        error = std::string("no OpenGL ES 2.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(surface->_window, surface->_context);
    // Applies to the current context, so it follows MakeCurrent. It asks each swap to wait for one
    // vertical refresh.
    SDL_GL_SetSwapInterval(1);
    surface->_renderer = std::make_unique<GlRenderer>();
    // The renderer looks up its GL functions by name through SDL, which needs the context to be
    // current already.
    if (!surface->_renderer->init([](const char* name) { return SDL_GL_GetProcAddress(name); })) {
        error = "the OpenGL ES 2.0 context cannot run the renderer";
        return nullptr;
    }
    surface->updateDrawableSize();
    return surface;
}

GlSurface::~GlSurface() {
    // Another surface's context may be current, so this one is selected first: the renderer's GL
    // objects have to be released in the context that owns them, before it is deleted.
    if (_context) SDL_GL_MakeCurrent(_window, _context);
    _renderer.reset();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
}

void GlSurface::updateDrawableSize() {
    int w = 0, h = 0;
    // Pixels can outnumber points on a high-density display: a 450 by 800 window at double scale
    // has a 900 by 1600 drawable.
    SDL_GL_GetDrawableSize(_window, &w, &h);
    if (_renderer) _renderer->setFramebufferSize(w, h);
}

void GlSurface::windowSize(int& width, int& height) const { SDL_GetWindowSize(_window, &width, &height); }

void GlSurface::swap() { SDL_GL_SwapWindow(_window); }

}  // namespace engine

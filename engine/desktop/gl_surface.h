#pragma once
// A GL surface on SDL2: a window (on the display, or on SDL's offscreen
// driver when there is none) with an OpenGL ES 2.0 context of the
// application's attributes, and the renderer drawing into it.
//
// SDL's video is started with the first surface and kept until the process
// ends, so the GL driver stays loaded from one surface to the next.

#include <memory>
#include <string>

#include "engine/render/gl_renderer.h"
#include "engine/scene/application.h"

struct SDL_Window;

namespace engine {

struct SurfaceOptions {
    std::string title = "pellastra";
    int width = 450;  // window size in screen points
    int height = 800;
    bool visible = true;
    bool resizable = true;
    // SDL's offscreen driver: nothing is shown and no display is needed.
    bool offscreen = false;
    GLContextAttrs attributes;
};

class GlSurface {
public:
    // Null, with the reason in `error`, when no window or context can be had.
    static std::unique_ptr<GlSurface> create(const SurfaceOptions& options, std::string& error);
    ~GlSurface();
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    SDL_Window* window() const { return _window; }
    GlRenderer& renderer() { return *_renderer; }
    // Tells the renderer the drawable's size in pixels (after a resize).
    void updateDrawableSize();
    void windowSize(int& width, int& height) const;
    void swap();

private:
    GlSurface() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<GlRenderer> _renderer;
};

// Whether a display to open windows on is named (DISPLAY or WAYLAND_DISPLAY).
bool displayAvailable();

// Starts SDL's video on the display or offscreen (again, if it runs the
// other way); false with the reason in `error`.
bool startVideo(bool offscreen, std::string& error);

// The default window size for a design size: its shape, about 800 points on
// its long side, fitting the display's usable area. SDL's video must be up.
void fittingWindowSize(float designWidth, float designHeight, int& width, int& height);

}  // namespace engine

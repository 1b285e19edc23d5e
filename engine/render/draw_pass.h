#pragma once
// The frame's drawing step: the scenes the director shows, visited in
// drawing order into a render queue, which a renderer backend then draws.
//
// While a fade runs both scenes take part: for its first half the outgoing
// scene is drawn with the fade's colour rising over it, for the second the
// incoming one with the colour falling away, so the screen is the colour
// alone halfway.
//
//   DrawPass pass(&renderer);   // no renderer: headless, the queue is only kept
//   pass.install();             // the director's step (e) runs pass.run()
//   ... pass.queue().stats().drawCalls

#include "engine/render/render_queue.h"

namespace engine {

class Scene;

// A backend that draws a frame's commands.
class Renderer {
public:
    virtual ~Renderer() = default;
    // `designSize`: the design area the world coordinates span.
    virtual void render(const RenderQueue& queue, const Size& designSize) = 0;
};

class DrawPass {
public:
    explicit DrawPass(Renderer* renderer = nullptr) : _renderer(renderer) {}
    ~DrawPass();
    DrawPass(const DrawPass&) = delete;
    DrawPass& operator=(const DrawPass&) = delete;

    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    // Makes run() the director's drawing step (until destroyed or uninstalled).
    void install();
    void uninstall();

    // Fills the queue with the frame and hands it to the renderer.
    void run();
    // The last frame's commands, kept until the next run.
    const RenderQueue& queue() const { return _queue; }

    // One scene alone into a queue, as the visit draws it.
    static void drawScene(Scene& scene, RenderQueue& queue);

private:
    Renderer* _renderer;
    RenderQueue _queue;
    bool _installed = false;
};

}  // namespace engine

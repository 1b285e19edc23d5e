/*
 * Builds a frame's render queue from the director's scenes and passes it to the renderer, if there
 * is one. The installed handler captures this object, so the destructor removes it.
 */
#include "engine/render/draw_pass.h"

#include <algorithm>

#include "engine/render/quad.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace engine {

DrawPass::~DrawPass() { uninstall(); }

void DrawPass::install() {
    Director::instance().setDrawHandler([this] { run(); });
    _installed = true;
}

void DrawPass::uninstall() {
    // A pass that was not installed must not clear a handler set by another.
    if (!_installed) return;
    Director::instance().setDrawHandler(nullptr);
    _installed = false;
}

void DrawPass::drawScene(Scene& scene, RenderQueue& queue) { scene.visit(queue, Affine::identity()); }

void DrawPass::run() {
    _queue.clear();
    Director& director = Director::instance();
    const Size design = director.visibleSize();
    Scene* outgoing = director.outgoingScene();
    if (director.inTransition() && outgoing) {
        const float p = director.fadeProgress();
        Scene* shown = p < 0.5f ? outgoing : director.runningScene();
        // Peaks at 1 halfway: progress 0.25 and 0.75 both give 0.5, an alpha of 128.
        const float cover = p < 0.5f ? p * 2 : (1 - p) * 2;
        if (shown) drawScene(*shown, _queue);
        const auto alpha = static_cast<uint8_t>(std::clamp(cover, 0.f, 1.f) * 255.f + 0.5f);
        if (alpha > 0)
            emitRect(_queue, Affine::identity(), Rect(Vec2::ZERO, design), premultiplied(director.fadeColor(), alpha));
    } else if (Scene* running = director.runningScene()) {
        drawScene(*running, _queue);
    }
    if (_renderer) _renderer->render(_queue, design);
}

}  // namespace engine

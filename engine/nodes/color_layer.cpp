/*
 * Fills a rectangle from the node's origin to its content size with one flat colour. init() splits
 * the given colour into the node's colour and opacity, and draw() joins the displayed values
 * again, so later changes of colour, opacity or size show at the next draw.
 */
#include "engine/nodes/color_layer.h"

#include "engine/render/quad.h"
#include "engine/scene/director.h"

namespace engine {

ColorLayer* ColorLayer::create(const Color4B& color) {
    Size visible = Director::instance().visibleSize();
    return create(color, visible.width, visible.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    return createRef<ColorLayer>(color, width, height);
}

bool ColorLayer::init() { return Layer::init(); }

bool ColorLayer::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(RenderQueue& queue, const Affine& transform) {
    emitRect(queue, transform, Rect(Vec2::ZERO, getContentSize()), premultiplied(displayedColor(), displayedOpacity()));
}

}  // namespace engine

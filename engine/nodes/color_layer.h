#pragma once
// A filled rectangle layer: the visible size unless given one. Its opacity
// can be animated; like every layer it takes no touches, so what lies under
// it stays clickable.

#include "engine/scene/layer.h"

namespace engine {

class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);

    bool init() override;
    bool init(const Color4B& color, float width, float height);

    // The rectangle of the content size, in the displayed colour and opacity.
    void draw(RenderQueue& queue, const Affine& transform) override;
};

}  // namespace engine

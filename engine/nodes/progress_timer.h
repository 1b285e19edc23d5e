#pragma once
// A progress bar: shows part of its sprite by a percentage in [0, 100].
// Radial sweeps clockwise from 12 o'clock; a bar grows from its midpoint
// along the rate's axes (midpoint (0,0) and rate (1,0): from the left). The
// percentage can be animated with ProgressTo. Its size is the sprite's unless
// set; a size set only places its anchor point, the image is drawn from the
// timer's origin at its own size. It may have children. The sprite is a part,
// not a child.

#include "engine/actions/action_progress.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/composite_node.h"

namespace engine {

class ProgressTimer : public CompositeNode, public HasPercentage {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    // A sprite that already has a parent is refused (and logged).
    void setSprite(Sprite* sprite);
    Sprite* sprite() const { return _sprite; }
    void setType(Type type) { _type = type; }
    Type type() const { return _type; }
    void setMidpoint(const Vec2& midpoint) { _midpoint = midpoint; }
    const Vec2& midpoint() const { return _midpoint; }
    void setBarRate(const Vec2& rate) { _barRate = rate; }
    const Vec2& barRate() const { return _barRate; }

    // Clamped to [0, 100].
    void setPercentage(float percentage) override;
    float getPercentage() const override { return _percentage; }

    // An explicit size is kept; otherwise the size follows the sprite.
    void setContentSize(const Size& size) override;

    // The shown part of the sprite: a fan swept from its midpoint, or a bar.
    void draw(RenderQueue& queue, const Affine& transform) override;

private:
    void placeSprite();

    Sprite* _sprite = nullptr;  // one of the parts
    Type _type = Type::Radial;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barRate{1.f, 1.f};
    float _percentage = 0.f;
    bool _explicitSize = false;
};

}  // namespace engine

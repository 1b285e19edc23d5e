#pragma once
// Animating a percentage, for nodes that show one (progress bars).

#include "engine/actions/action.h"

namespace engine {

// Implemented by nodes that display a percentage.
class HasPercentage {
public:
    virtual ~HasPercentage() = default;
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

// From the target's percentage at start to `percentage`; does nothing on a
// target without one.
class ProgressTo : public IntervalAction {
public:
    static ProgressTo* create(float duration, float percentage);
    bool init(float duration, float percentage);
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    HasPercentage* _shown = nullptr;
    float _end = 0.f;
    float _start = 0.f;
};

}  // namespace engine

#pragma once
// Frame-by-frame animation of a node that shows image frames (sprites).

#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref_ptr.h"

namespace engine {

// Implemented by nodes that show one frame at a time. Frames are opaque to
// the animation; the node knows their type.
class AnimatedTarget {
public:
    virtual ~AnimatedTarget() = default;
    // The frame shown now (may be null).
    virtual Ref* displayedFrame() const = 0;
    virtual void displayFrame(Ref* frame) = 0;
};

// Shows frame k during [k·delay, (k+1)·delay); at the end it leaves the last
// frame, or the one shown before the animation when restoreOriginal is set.
class Animate : public IntervalAction {
public:
    static Animate* create(const std::vector<RefPtr<Ref>>& frames, float delay, bool restoreOriginal = false);
    bool init(const std::vector<RefPtr<Ref>>& frames, float delay, bool restoreOriginal);
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    std::vector<RefPtr<Ref>> _frames;
    float _delay = 0.f;
    bool _restoreOriginal = false;
    AnimatedTarget* _shown = nullptr;
    RefPtr<Ref> _original;
    long _index = -1;
};

}  // namespace engine

/*
 * Picks the frame to show from the elapsed time and hands it to the target through AnimatedTarget.
 * start() must come first: it looks for that interface and keeps the frame on display, which the
 * final update may put back. On a target without the interface the animation still runs out its
 * time but shows nothing.
 */
#include "engine/actions/action_animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scheduler.h"

namespace engine {

Animate* Animate::create(const std::vector<RefPtr<Ref>>& frames, float delay, bool restoreOriginal) {
    return createRef<Animate>(frames, delay, restoreOriginal);
}

bool Animate::init(const std::vector<RefPtr<Ref>>& frames, float delay, bool restoreOriginal) {
    _frames = frames;
    _delay = std::max(0.f, delay);
    _restoreOriginal = restoreOriginal;
    return initWithDuration(static_cast<float>(_delay * static_cast<double>(frames.size())));
}

void Animate::start(Node* target) {
    IntervalAction::start(target);
    _index = -1;
    _shown = dynamic_cast<AnimatedTarget*>(target);
    if (!_shown) {
        if (target) log("Animate: the target shows no frames");
        return;
    }
    _original = _shown->displayedFrame();
}

void Animate::update(float t) {
    if (!_shown || _frames.empty()) return;
    if (t >= 1.f) {
        _shown->displayFrame(_restoreOriginal ? _original.get() : _frames.back().get());
        _index = static_cast<long>(_frames.size());
        return;
    }
    long last = static_cast<long>(_frames.size()) - 1;
    // With a delay of 0.1, 0.25 s elapsed gives frame 2. The tolerance keeps a sum just short of a
    // boundary from holding the old frame for another step.
    long index = _delay > 0 ? static_cast<long>(std::floor((elapsed() + kTimeTolerance) / _delay)) : last;
    index = std::clamp(index, 0L, last);
    if (index == _index) return;
    _index = index;
    _shown->displayFrame(_frames[static_cast<size_t>(index)].get());
}

}  // namespace engine

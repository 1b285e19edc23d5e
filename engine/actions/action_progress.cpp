/*
 * Moves a target's percentage from its value at start() to the end value, leaving alone a target
 * whose cast to HasPercentage fails.
 */
#include "engine/actions/action_progress.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percentage) { return createRef<ProgressTo>(duration, percentage); }

bool ProgressTo::init(float duration, float percentage) {
    _end = percentage;
    return initWithDuration(duration);
}

void ProgressTo::start(Node* target) {
    IntervalAction::start(target);
    _shown = dynamic_cast<HasPercentage*>(target);
    if (!_shown) {
        if (target) log("ProgressTo: the target shows no percentage");
        return;
    }
    _start = _shown->getPercentage();
}

void ProgressTo::update(float t) {
    // From 20 to 80, a t of 0.25 shows 35; from 1 on, _end itself is set, free of rounding.
    if (_shown) _shown->setPercentage(t >= 1.f ? _end : _start + (_end - _start) * t);
}

}  // namespace engine

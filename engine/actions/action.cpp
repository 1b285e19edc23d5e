/*
 * Tracks the progress of timed and instant actions and returns the part of a step they did not
 * use, so that a composite can pass it on to its next element.
 */
#include "engine/actions/action.h"

#include <algorithm>

#include "engine/scene/scheduler.h"

namespace engine {

void Action::start(Node* target) {
    _target = target;
    _done = false;
    _stopped = false;
}

void Action::stop() { _stopped = true; }

bool IntervalAction::initWithDuration(float duration) {
    _duration = std::max(0.f, duration);
    return true;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    _elapsed = 0;
}

double IntervalAction::advance(double dt) {
    if (isDone()) return 0;
    if (_duration <= kTimeTolerance) {
        update(1.f);
        finish();
        return dt;
    }
    _elapsed += dt;
    // The tolerance absorbs rounding in the summed steps. With duration 1, elapsed 0.9 and dt 0.3,
    // about 0.2 is left over.
    if (_elapsed + kTimeTolerance >= _duration) {
        update(1.f);
        finish();
        return std::max(0.0, _elapsed - _duration);
    }
    update(static_cast<float>(_elapsed / _duration));
    return kRunning;
}

double InstantAction::advance(double dt) {
    if (isDone()) return 0;
    // Marked done first, so code run by act() already sees the action finished.
    finish();
    act();
    return dt;
}

}  // namespace engine

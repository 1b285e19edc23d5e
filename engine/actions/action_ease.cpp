/*
 * Runs an inner action on bent time. advance() adds up real seconds, maps them through the
 * subclass's ease() to a point on the inner action's own timeline, and hands the inner action only
 * the distance from the last point. start() has to come first, since it resets both clocks and
 * starts the inner action.
 */
#include "engine/actions/action_ease.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/scheduler.h"

namespace engine {

bool EaseAction::init(Action* inner, float rate) {
    if (!inner) {
        log("Ease: null action");
        return false;
    }
    _inner = inner;
    // A rate that is not positive would run time backwards: treat it as linear.
    _rate = rate > 0.f ? rate : 1.f;
    _duration = inner->duration();
    return true;
}

void EaseAction::start(Node* target) {
    Action::start(target);
    _elapsed = 0;
    _warped = 0;
    _innerDone = false;
    _inner->start(target);
}

double EaseAction::advance(double dt) {
    if (isDone()) return 0;
    const double duration = _duration;
    // Without a finite, positive duration there is no progress to bend, so time goes through
    // unchanged. The negated test also catches NaN.
    if (!(duration > kTimeTolerance) || std::isinf(duration)) {
        double left = _inner->advance(dt);
        if (isStopped() || left < 0) return kRunning;
        finish();
        return left;
    }
    _elapsed += dt;
    const bool end = _elapsed + kTimeTolerance >= duration;
    const double warped = duration * (end ? 1.0 : std::clamp(ease(_elapsed / duration), 0.0, 1.0));
    // The inner action can only go forward, so a curve that dips gives a step of zero. With EaseIn
    // at rate 2 over 2 s, steps of 0.5 s reach 0.125 and then 0.5, so the second one passes on
    // 0.375.
    const double step = std::max(0.0, warped - _warped);
    _warped = std::max(_warped, warped);
    if (!_innerDone) {
        if (_inner->advance(step) >= 0) _innerDone = true;
        if (isStopped()) return kRunning;
    }
    if (!end) return kRunning;
    if (!_innerDone) {
        // Rounding left the inner action a hair short of its end.
        _inner->advance(2 * kTimeTolerance);
        if (isStopped()) return kRunning;
    }
    finish();
    // The overshoot is given in real seconds, not bent ones, for the caller to spend.
    return std::max(0.0, _elapsed - duration);
}

void EaseAction::stop() {
    Action::stop();
    _inner->stop();
}

EaseIn* EaseIn::create(Action* inner, float rate) { return createRef<EaseIn>(inner, rate); }
double EaseIn::ease(double t) const { return std::pow(t, rate()); }

EaseOut* EaseOut::create(Action* inner, float rate) { return createRef<EaseOut>(inner, rate); }
double EaseOut::ease(double t) const { return std::pow(t, 1.0 / rate()); }

EaseInOut* EaseInOut::create(Action* inner, float rate) { return createRef<EaseInOut>(inner, rate); }
double EaseInOut::ease(double t) const {
    if (t < 0.5) return 0.5 * std::pow(2 * t, rate());
    return 1.0 - 0.5 * std::pow(2 - 2 * t, rate());
}

}  // namespace engine

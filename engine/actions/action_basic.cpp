/*
 * Builds the delay, callback and self-removal actions; the last two do their work in act(), on
 * their first step.
 */
#include "engine/actions/action_basic.h"

#include "engine/scene/node.h"

namespace engine {

Delay* Delay::create(float seconds) { return createRef<Delay>(seconds); }

Call* Call::create(std::function<void()> fn) { return createRef<Call>(std::move(fn)); }

Call* Call::create(std::function<void(Node*)> fn) { return createRef<Call>(std::move(fn)); }

bool Call::init(std::function<void()> fn) {
    _plain = std::move(fn);
    return true;
}

bool Call::init(std::function<void(Node*)> fn) {
    _fn = std::move(fn);
    return true;
}

void Call::act() {
    // An empty std::function tests false, so a Call given one does nothing instead of throwing
    // std::bad_function_call.
    if (_fn) _fn(_target);
    else if (_plain) _plain();
}

RemoveSelf* RemoveSelf::create() { return createRef<RemoveSelf>(); }

void RemoveSelf::act() {
    if (_target) _target->removeFromParent(true);
}

}  // namespace engine

#pragma once
// The plain timing actions: a delay, a callback, and removing the target.

#include <functional>

#include "engine/actions/action.h"

namespace engine {

class Delay : public IntervalAction {
public:
    static Delay* create(float seconds);
    bool init(float seconds) { return initWithDuration(seconds); }

protected:
    void update(float) override {}
};

// Runs a function once; never inside the call that queued it.
class Call : public InstantAction {
public:
    static Call* create(std::function<void()> fn);
    // The function gets the action's target.
    static Call* create(std::function<void(Node*)> fn);
    bool init(std::function<void()> fn);
    bool init(std::function<void(Node*)> fn);

protected:
    void act() override;

private:
    // One of the two, as given (a function without the target is kept as
    // it is, not wrapped).
    std::function<void()> _plain;
    std::function<void(Node*)> _fn;
};

// Removes the target from its parent, with cleanup.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create();
    bool init() { return true; }

protected:
    void act() override;
};

}  // namespace engine

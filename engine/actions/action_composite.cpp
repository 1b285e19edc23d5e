/*
 * Runs actions in order, side by side or repeatedly by forwarding start, advance and stop to the
 * elements held. A negative result from advance means still running; otherwise it is the unused
 * time, which goes to the next element or up to the caller. Because an element may stop its
 * composite while it runs, each advance checks for that after every element call.
 */
#include "engine/actions/action_composite.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace {

// Null elements are dropped (and logged), so a chain never trips over them.
std::vector<RefPtr<Action>> collect(std::span<Action* const> actions, const char* kind) {
    std::vector<RefPtr<Action>> out;
    out.reserve(actions.size());
    for (Action* a : actions) {
        if (a) out.emplace_back(a);
        else log("%s: null action skipped", kind);
    }
    return out;
}

}  // namespace

// ---- Sequence ----

Sequence* Sequence::create(std::span<Action* const> actions) { return createRef<Sequence>(actions); }

bool Sequence::init(std::span<Action* const> actions) {
    _actions = collect(actions, "Sequence");
    double total = 0;
    for (const auto& a : _actions) total += a->duration();
    _duration = static_cast<float>(total);
    return true;
}

void Sequence::start(Node* target) {
    Action::start(target);
    _current = 0;
    // Later elements start only when their predecessor finishes, so they read start values as that
    // one left them.
    if (!_actions.empty()) _actions[0]->start(target);
}

double Sequence::advance(double dt) {
    if (isDone()) return 0;
    if (_actions.empty()) {
        finish();
        return dt;
    }
    while (true) {
        // With elements of 0.5 s and 1 s, a step of 0.7 s finishes the first with 0.2 s left, and
        // the second starts and advances by 0.2 s in the same step.
        double left = _actions[_current]->advance(dt);
        // Without the stop check, an element that stops the sequence and finishes would still let
        // the next one start.
        if (isStopped() || left < 0) return kRunning;
        if (++_current == _actions.size()) {
            finish();
            return left;
        }
        _actions[_current]->start(_target);
        dt = left;
    }
}

void Sequence::stop() {
    Action::stop();
    for (auto& a : _actions) a->stop();
}

// ---- Spawn ----

Spawn* Spawn::create(std::span<Action* const> actions) { return createRef<Spawn>(actions); }

bool Spawn::init(std::span<Action* const> actions) {
    _actions = collect(actions, "Spawn");
    float longest = 0;
    for (const auto& a : _actions) longest = std::max(longest, a->duration());
    _duration = longest;
    return true;
}

void Spawn::start(Node* target) {
    Action::start(target);
    _finished.assign(_actions.size(), false);
    for (auto& a : _actions) a->start(target);
}

double Spawn::advance(double dt) {
    if (isDone()) return 0;
    double least = dt;
    bool all = true;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        double left = _actions[i]->advance(dt);
        if (isStopped()) return kRunning;
        if (left >= 0) {
            _finished[i] = true;
            // The element that ends last leaves the least time: 0.2 s and 0.5 s elements in a 0.6
            // s step leave 0.4 and 0.1, so 0.1 is returned. An empty spawn returns dt whole.
            least = std::min(least, left);
        } else {
            all = false;
        }
    }
    if (!all) return kRunning;
    finish();
    return least;
}

void Spawn::stop() {
    Action::stop();
    for (auto& a : _actions) a->stop();
}

// ---- Repeat ----

Repeat* Repeat::create(Action* action, unsigned times) { return createRef<Repeat>(action, times); }

bool Repeat::init(Action* action, unsigned times) {
    if (!action) {
        log("Repeat: null action");
        return false;
    }
    _inner = action;
    _times = times;
    _duration = static_cast<float>(static_cast<double>(action->duration()) * times);
    return true;
}

void Repeat::start(Node* target) {
    Action::start(target);
    _count = 0;
    if (_times > 0) _inner->start(target);
}

double Repeat::advance(double dt) {
    if (isDone()) return 0;
    if (_times == 0) {
        finish();
        // Zero repeats consume no time, and the inner action is never started.
        return dt;
    }
    while (true) {
        double left = _inner->advance(dt);
        if (isStopped() || left < 0) return kRunning;
        if (++_count >= _times) {
            finish();
            return left;
        }
        _inner->start(_target);
        dt = left;
    }
}

void Repeat::stop() {
    Action::stop();
    _inner->stop();
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(Action* action) { return createRef<RepeatForever>(action); }

bool RepeatForever::init(Action* action) {
    if (!action) {
        log("RepeatForever: null action");
        return false;
    }
    _inner = action;
    // Infinity also carries into the duration of an enclosing Sequence or Spawn. Since advance
    // never reports a finish, elements placed after this one in a sequence are never reached.
    _duration = std::numeric_limits<float>::infinity();
    return true;
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    _inner->start(target);
}

double RepeatForever::advance(double dt) {
    while (true) {
        double left = _inner->advance(dt);
        if (isStopped() || left < 0) return kRunning;
        _inner->start(_target);
        // A zero-length round would loop forever within one step.
        if (_inner->duration() <= kTimeTolerance) return kRunning;
        // A 0.4 s inner action given a 1 s step completes two rounds and enters the third with 0.2
        // s.
        dt = left;
    }
}

void RepeatForever::stop() {
    Action::stop();
    _inner->stop();
}

}  // namespace engine

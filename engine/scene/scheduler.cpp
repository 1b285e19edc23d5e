#include "engine/scene/scheduler.h"

#include <algorithm>

#include "engine/actions/action_manager.h"
#include "engine/scene/node.h"

namespace engine {

struct Scheduler::TargetState {
    const Ref* key = nullptr;
    WeakRef<Ref> weak;
    Node* node = nullptr;  // the target as a node, when it is one
    uint64_t heldBy = 0;   // the pause set holding it, 0 for none
    UpdateEntry* update = nullptr;
    std::vector<TimerEntry*> timers;
    size_t liveCount() const { return (update ? 1 : 0) + timers.size(); }
};

struct Scheduler::UpdateEntry {
    std::shared_ptr<TargetState> state;
    int priority = 0;
    std::function<void(float)> fn;
    bool removed = false;
};

struct Scheduler::TimerEntry {
    std::shared_ptr<TargetState> state;
    std::string key;
    std::function<void(float)> fn;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    unsigned fired = 0;
    double elapsed = 0;
    bool removed = false;
};

bool SchedulerPauseSet::contains(const Ref* target) const {
    for (const auto& weak : _targets)
        if (weak.get() == target) return true;
    return false;
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetState* Scheduler::findState(const Ref* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    // A dead target that was never unscheduled leaves a stale state behind.
    if (!it->second->weak.get()) return nullptr;
    return it->second.get();
}

std::shared_ptr<Scheduler::TargetState> Scheduler::stateFor(Ref* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) {
        if (it->second->weak.get()) return it->second;
        // Stale: the address now belongs to a new object.
        TargetState& stale = *it->second;
        if (stale.update) stale.update->removed = true;
        for (TimerEntry* t : stale.timers) t->removed = true;
        stale.update = nullptr;
        stale.timers.clear();
        _dirty = true;
        _targets.erase(it);
    }
    auto state = std::make_shared<TargetState>();
    state->key = target;
    state->weak = target;
    state->node = dynamic_cast<Node*>(target);
    _targets.emplace(target, state);
    return state;
}

bool Scheduler::isActive(const TargetState& state) const {
    if (state.heldBy != 0) return false;
    if (state.node) return state.node->isRunning();
    return state.weak.get() != nullptr;
}

void Scheduler::dropStateIfEmpty(TargetState& state) {
    // A held target stays held through unscheduling and scheduling again.
    if (state.liveCount() != 0 || state.heldBy != 0) return;
    auto it = _targets.find(state.key);
    if (it != _targets.end() && it->second.get() == &state) _targets.erase(it);
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry) {
    auto at = std::upper_bound(_updates.begin(), _updates.end(), entry->priority,
                               [](int priority, const std::unique_ptr<UpdateEntry>& e) {
                                   return priority < e->priority;
                               });
    _updates.insert(at, std::move(entry));
}

void Scheduler::scheduleUpdate(Ref* target, int priority, std::function<void(float)> fn) {
    if (!target || !fn) return;
    std::shared_ptr<TargetState> state = stateFor(target);
    if (UpdateEntry* old = state->update) {
        if (old->priority == priority) return;
        old->removed = true;
        state->update = nullptr;
        _dirty = true;
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->state = state;
    entry->priority = priority;
    entry->fn = std::move(fn);
    state->update = entry.get();
    if (_ticking) _pendingUpdates.push_back(std::move(entry));
    else insertUpdate(std::move(entry));
}

void Scheduler::removeUpdate(TargetState& state) {
    if (!state.update) return;
    state.update->removed = true;
    state.update = nullptr;
    _dirty = true;
}

void Scheduler::unscheduleUpdate(Ref* target) {
    TargetState* state = findState(target);
    if (!state) return;
    removeUpdate(*state);
    dropStateIfEmpty(*state);
}

bool Scheduler::hasUpdate(const Ref* target) const {
    const TargetState* state = findState(target);
    return state && state->update;
}

void Scheduler::schedule(std::function<void(float)> fn, Ref* target, float interval, unsigned repeat,
                         float delay, const std::string& key) {
    if (!target || !fn) return;
    std::shared_ptr<TargetState> state = stateFor(target);
    for (TimerEntry* t : state->timers) {
        if (t->key == key) {
            removeTimer(*state, t);
            break;
        }
    }
    auto timer = std::make_unique<TimerEntry>();
    timer->state = state;
    timer->key = key;
    timer->fn = std::move(fn);
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    timer->repeat = repeat;
    state->timers.push_back(timer.get());
    if (_ticking) _pendingTimers.push_back(std::move(timer));
    else _timers.push_back(std::move(timer));
}

void Scheduler::removeTimer(TargetState& state, TimerEntry* timer) {
    timer->removed = true;
    auto& list = state.timers;
    list.erase(std::remove(list.begin(), list.end(), timer), list.end());
    _dirty = true;
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    TargetState* state = findState(target);
    if (!state) return;
    for (TimerEntry* t : state->timers) {
        if (t->key == key) {
            removeTimer(*state, t);
            break;
        }
    }
    dropStateIfEmpty(*state);
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    const TargetState* state = findState(target);
    if (!state) return false;
    for (const TimerEntry* t : state->timers)
        if (t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    TargetState& state = *it->second;
    removeUpdate(state);
    for (TimerEntry* t : state.timers) t->removed = true;
    state.timers.clear();
    _dirty = true;
    _targets.erase(it);
}

SchedulerPauseSet Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    SchedulerPauseSet set;
    set._id = _nextPauseId++;
    for (auto& [key, state] : _targets) {
        if (!isActive(*state)) continue;
        bool qualifies = !state->timers.empty() || (state->update && state->update->priority >= minPriority);
        if (!qualifies) continue;
        state->heldBy = set._id;
        set._targets.emplace_back(state->weak.get());
    }
    return set;
}

void Scheduler::resumeTargets(const SchedulerPauseSet& set) {
    for (const auto& weak : set._targets) {
        Ref* target = weak.get();
        if (!target) continue;
        TargetState* state = findState(target);
        if (!state || state->heldBy != set._id) continue;
        state->heldBy = 0;
        dropStateIfEmpty(*state);
    }
}

bool Scheduler::isTargetHeld(const Ref* target) const {
    const TargetState* state = findState(target);
    return state && state->heldBy != 0;
}

void Scheduler::fireTimer(TimerEntry& timer, float dt) {
    timer.elapsed += dt;
    while (!timer.removed) {
        double due = timer.fired == 0 ? timer.delay : timer.interval;
        if (timer.elapsed + kTimeTolerance < due) return;
        timer.elapsed = std::max(0.0, timer.elapsed - due);
        ++timer.fired;
        if (timer.repeat != kRepeatForever && timer.fired > timer.repeat) {
            TargetState& state = *timer.state;
            removeTimer(state, &timer);
            dropStateIfEmpty(state);
        }
        // The entry outlives the call: removals only mark it until the tick ends.
        timer.fn(dt);
        if (timer.interval <= kTimeTolerance) {
            timer.elapsed = 0;
            return;
        }
    }
}

void Scheduler::tick(float realDt) {
    const float dt = realDt * _timeScale;
    // The action step belongs to the tick: what it schedules waits too.
    _ticking = true;
    if (_actionManager) _actionManager->update(dt);
    for (size_t i = 0, n = _updates.size(); i < n; ++i) {
        UpdateEntry* entry = _updates[i].get();
        if (entry->removed || !isActive(*entry->state)) continue;
        RefPtr<Ref> keep(entry->state->weak.get());
        entry->fn(dt);
    }
    for (size_t i = 0, n = _timers.size(); i < n; ++i) {
        TimerEntry* timer = _timers[i].get();
        if (timer->removed || !isActive(*timer->state)) continue;
        RefPtr<Ref> keep(timer->state->weak.get());
        fireTimer(*timer, dt);
    }
    _ticking = false;
    mergePending();
    compact();
}

void Scheduler::mergePending() {
    for (auto& entry : _pendingUpdates)
        if (!entry->removed) insertUpdate(std::move(entry));
    _pendingUpdates.clear();
    for (auto& timer : _pendingTimers)
        if (!timer->removed) _timers.push_back(std::move(timer));
    _pendingTimers.clear();
}

void Scheduler::compact() {
    if (!_dirty) return;
    std::erase_if(_updates, [](const std::unique_ptr<UpdateEntry>& e) { return e->removed; });
    std::erase_if(_timers, [](const std::unique_ptr<TimerEntry>& t) { return t->removed; });
    _dirty = false;
}

void Scheduler::reset() {
    _updates.clear();
    _pendingUpdates.clear();
    _timers.clear();
    _pendingTimers.clear();
    _targets.clear();
    _timeScale = 1.f;
    _ticking = false;
    _dirty = false;
}

}  // namespace engine

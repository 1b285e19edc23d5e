#include "engine/scene/scheduler.h"

#include <algorithm>

#include "engine/actions/action_manager.h"
#include "engine/scene/node.h"

namespace engine {

// What the scheduler keeps of one target.
struct ScheduledTarget {
    Ref* target = nullptr;
    Node* node = nullptr;  // the target as a node, when it is one
    bool mapped = false;   // found through the map, not through the node's slot
    WeakRef<Ref> weak;     // mapped targets only: those may die unscheduled
    uint64_t heldBy = 0;   // the pause set holding it, 0 for none
    size_t place = 0;      // its index in the scheduler's list of states
    Scheduler::UpdateEntry* update = nullptr;
    std::vector<Scheduler::TimerEntry*> timers;
    size_t liveCount() const { return (update ? 1 : 0) + timers.size(); }
};

// An entry looks at its state only while it is not removed: a state goes as
// soon as its last entry is removed, its removed entries at the tick's end.
struct Scheduler::UpdateEntry {
    TargetState* state = nullptr;
    Node* node = nullptr;  // the target when it is a node reached through its slot
    int priority = 0;
    std::function<void(float)> fn;  // empty: the node's own update()
    bool removed = false;
};

struct Scheduler::TimerEntry {
    TargetState* state = nullptr;
    Node* node = nullptr;  // as in UpdateEntry
    std::string key;
    std::function<void(float)> fn;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    // Besides counting towards the repeat limit, 0 here means the delay is still the wait to use
    // instead of the interval.
    unsigned fired = 0;
    // Active time since the last due moment, not since the last call, so a late tick does not
    // shift later firings.
    double elapsed = 0;
    bool removed = false;
};

bool SchedulerPauseSet::contains(const Ref* target) const {
    for (const auto& weak : _targets)
        if (weak.get() == target) return true;
    return false;
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() { forgetAll(); }

// The place is only a hint until the list confirms it: another scheduler's state may carry an
// index that is valid here, but the pointer stored there then differs.
bool Scheduler::owns(const TargetState* state) const {
    return state && state->place < _states.size() && _states[state->place] == state;
}

Scheduler::TargetState* Scheduler::lookup(const Ref* target) const {
    return target ? lookup(target, dynamic_cast<const Node*>(target)) : nullptr;
}

Scheduler::TargetState* Scheduler::lookup(const Ref* target, const Node* node) const {
    if (node && owns(node->_scheduled)) return node->_scheduled;
    if (_mapped.empty()) return nullptr;
    auto it = _mapped.find(target);
    return it == _mapped.end() ? nullptr : it->second;
}

Scheduler::TargetState* Scheduler::findState(const Ref* target) const {
    TargetState* state = lookup(target);
    // A dead target that was never unscheduled leaves a stale state behind.
    if (!state || (state->mapped && !state->weak.get())) return nullptr;
    return state;
}

// Finds the target's state or makes one. The node's slot is used when free; a target that is no
// node, or whose slot is already taken by another scheduler, goes into the map with a weak
// reference.
Scheduler::TargetState* Scheduler::stateFor(Ref* target, Node* node) {
    if (TargetState* found = lookup(target, node)) {
        if (!found->mapped || found->weak.get()) return found;
        // Stale: the address now belongs to a new object.
        dropState(*found);
    }
    TargetState* state = _statePool.take();
    state->target = target;
    state->node = node;
    state->place = _states.size();
    _states.push_back(state);
    if (state->node && !state->node->_scheduled) {
        state->node->_scheduled = state;
    } else {
        state->mapped = true;
        state->weak = target;
        _mapped.emplace(target, state);
    }
    return state;
}

// The removed flag has to be tested first, because the state of a removed entry may already be
// back in the pool and serve another target.
template <class Entry>
bool Scheduler::runs(const Entry& entry) const {
    if (entry.removed) return false;
    // With nothing held, a node's entry need not look at its state.
    if (entry.node && _heldCount == 0) return entry.node->isRunning();
    return isActive(*entry.state);
}

template <class Entry>
Ref* Scheduler::targetOf(const Entry& entry) {
    return entry.node ? entry.node : entry.state->target;
}

bool Scheduler::isActive(const TargetState& state) {
    if (state.heldBy != 0) return false;
    if (state.mapped && !state.weak.get()) return false;
    return !state.node || state.node->isRunning();
}

// Entries are marked before the state goes back to the pool, since they still point to it. The map
// is keyed by address, so a dead target's state can be erased without touching the target.
void Scheduler::dropState(TargetState& state) {
    if (state.update) state.update->removed = true;
    for (TimerEntry* t : state.timers) t->removed = true;
    _dirty = true;
    if (state.heldBy != 0) --_heldCount;
    if (state.mapped) _mapped.erase(state.target);
    else state.node->_scheduled = nullptr;
    // Fills the gap with the last state, so removal needs no shifting: dropping A from [A, B, C]
    // leaves [C, B], with C's place now 0. For the last state itself this changes nothing before
    // the pop.
    TargetState* last = _states.back();
    last->place = state.place;
    _states[state.place] = last;
    _states.pop_back();
    _statePool.give(&state);
}

void Scheduler::dropStateIfEmpty(TargetState& state) {
    // A held target stays held through unscheduling and scheduling again.
    if (state.liveCount() != 0 || state.heldBy != 0) return;
    dropState(state);
}

void Scheduler::insertUpdate(UpdateEntry* entry) {
    // The upper bound puts the entry behind those of equal priority: a new 0 goes to index 3 in
    // [-1, 0, 0, 5].
    auto at = std::upper_bound(_updates.begin(), _updates.end(), entry->priority,
                               [](int priority, const UpdateEntry* e) { return priority < e->priority; });
    _updates.insert(at, entry);
}

void Scheduler::scheduleUpdate(Ref* target, int priority, std::function<void(float)> fn) {
    if (target && fn) addUpdate(target, dynamic_cast<Node*>(target), priority, std::move(fn));
}

void Scheduler::scheduleNodeUpdate(Node* node, int priority) {
    if (node) addUpdate(node, node, priority, nullptr);
}

void Scheduler::addUpdate(Ref* target, Node* node, int priority, std::function<void(float)> fn) {
    TargetState* state = stateFor(target, node);
    if (UpdateEntry* old = state->update) {
        if (old->priority == priority) return;
        old->removed = true;
        state->update = nullptr;
        _dirty = true;
    }
    UpdateEntry* entry = _updatePool.take();
    entry->state = state;
    // Left null for a mapped node, which makes runs() go through the state and so check the weak
    // reference.
    entry->node = state->mapped ? nullptr : state->node;
    entry->priority = priority;
    entry->fn = std::move(fn);
    state->update = entry;
    if (_ticking) _pendingUpdates.push_back(entry);
    else insertUpdate(entry);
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

void Scheduler::schedule(std::function<void(float)> fn, Ref* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    if (!target || !fn) return;
    TargetState* state = stateFor(target, dynamic_cast<Node*>(target));
    for (TimerEntry* t : state->timers) {
        if (t->key == key) {
            removeTimer(*state, t);
            break;
        }
    }
    TimerEntry* timer = _timerPool.take();
    timer->state = state;
    timer->node = state->mapped ? nullptr : state->node;
    timer->key = key;
    timer->fn = std::move(fn);
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    timer->repeat = repeat;
    state->timers.push_back(timer);
    if (_ticking) _pendingTimers.push_back(timer);
    else _timers.push_back(timer);
}

// Takes the timer out of its state at once, so its key is free again, while the entry stays in the
// tick's list until compact() collects it.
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

// Uses lookup() rather than findState(), so that a dead target's leftover state is dropped as
// well. A hold ends with the state.
void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (TargetState* state = lookup(target)) dropState(*state);
}

void Scheduler::unscheduleAllForNode(Node* node) {
    if (TargetState* state = node ? lookup(node, node) : nullptr) dropState(*state);
}

// Holds whole targets, not single entries. With a minimum of 0, a target with only an update at -1
// keeps ticking, but one that also has a timer is held together with that update. States that are
// already held or not running are skipped, so a state belongs to one set at a time.
SchedulerPauseSet Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    SchedulerPauseSet set;
    set._id = _nextPauseId++;
    for (TargetState* state : _states) {
        if (!isActive(*state)) continue;
        bool qualifies = !state->timers.empty() || (state->update && state->update->priority >= minPriority);
        if (!qualifies) continue;
        state->heldBy = set._id;
        ++_heldCount;
        set._targets.emplace_back(state->target);
    }
    return set;
}

void Scheduler::resumeTargets(const SchedulerPauseSet& set) {
    for (const auto& weak : set._targets) {
        Ref* target = weak.get();
        if (!target) continue;
        TargetState* state = findState(target);
        // The id check keeps a set from releasing a target that was since unscheduled, scheduled
        // again and held by another set.
        if (!state || state->heldBy != set._id) continue;
        state->heldBy = 0;
        --_heldCount;
        // A state emptied while held was kept only for the hold, so it can go now.
        dropStateIfEmpty(*state);
    }
}

bool Scheduler::isTargetHeld(const Ref* target) const {
    const TargetState* state = findState(target);
    return state && state->heldBy != 0;
}

// Fires once for each due moment the elapsed time covers, passing the whole tick's dt each time.
// With delay 0.5, interval 0.25 and a first dt of 0.875, it fires at 0.5 and 0.75 and carries
// 0.125 into the next tick.
void Scheduler::fireTimer(TimerEntry& timer, float dt) {
    timer.elapsed += dt;
    while (!timer.removed) {
        double due = timer.fired == 0 ? timer.delay : timer.interval;
        if (timer.elapsed + kTimeTolerance < due) return;
        // The tolerance lets a timer fire slightly early, which would leave a negative remainder
        // without the clamp.
        timer.elapsed = std::max(0.0, timer.elapsed - due);
        ++timer.fired;
        // The first firing is not a repeat: with repeat 2 the third firing is the last. The timer
        // is removed before its callback runs, so the callback can schedule the same key again
        // without the new timer being taken away.
        if (timer.repeat != kRepeatForever && timer.fired > timer.repeat) {
            TargetState& state = *timer.state;
            removeTimer(state, &timer);
            dropStateIfEmpty(state);
        }
        // The entry outlives the call: removals only mark it until the tick ends.
        timer.fn(dt);
        // A zero interval is due again at once, so without this return the loop would not end.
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
    // Additions wait in the pending lists and removals only set a flag, so the indices and the
    // count hold for the whole walk. Each entry is tested just before its turn, so one removed or
    // held by an earlier callback is skipped in this same tick.
    for (size_t i = 0, n = _updates.size(); i < n; ++i) {
        UpdateEntry* entry = _updates[i];
        if (!runs(*entry)) continue;
        Ref* target = targetOf(*entry);
        // Keeps the target alive through the call, even if the callback drops the last other
        // reference to it.
        RefPtr<Ref> keep(target);
        if (entry->fn) entry->fn(dt);
        else static_cast<Node*>(target)->update(dt);
    }
    for (size_t i = 0, n = _timers.size(); i < n; ++i) {
        TimerEntry* timer = _timers[i];
        if (!runs(*timer)) continue;
        RefPtr<Ref> keep(targetOf(*timer));
        fireTimer(*timer, dt);
    }
    _ticking = false;
    mergePending();
    compact();
}

// Entries added and removed within the same tick go straight back to their pool here, without
// entering the main lists.
void Scheduler::mergePending() {
    for (UpdateEntry* entry : _pendingUpdates) {
        if (entry->removed) _updatePool.give(entry);
        else insertUpdate(entry);
    }
    _pendingUpdates.clear();
    for (TimerEntry* timer : _pendingTimers) {
        if (timer->removed) _timerPool.give(timer);
        else _timers.push_back(timer);
    }
    _pendingTimers.clear();
}

// Entries removed between ticks also wait for this, staying in the lists as marked ones that the
// next tick skips. Erasing keeps the order of the rest.
void Scheduler::compact() {
    if (!_dirty) return;
    std::erase_if(_updates, [this](UpdateEntry* e) {
        if (!e->removed) return false;
        _updatePool.give(e);
        return true;
    });
    std::erase_if(_timers, [this](TimerEntry* t) {
        if (!t->removed) return false;
        _timerPool.give(t);
        return true;
    });
    _dirty = false;
}

void Scheduler::forgetAll() {
    // Nodes can outlive these states, so their slots are cleared before the pools are. Mapped
    // states are left out, as a node's slot does not point to them.
    for (TargetState* state : _states)
        if (!state->mapped) state->node->_scheduled = nullptr;
    _states.clear();
    _heldCount = 0;
    _mapped.clear();
    _updates.clear();
    _pendingUpdates.clear();
    _timers.clear();
    _pendingTimers.clear();
    _updatePool.clear();
    _timerPool.clear();
    _statePool.clear();
}

// The action manager stays attached, and pause ids go on counting, so a set taken before the reset
// cannot match a later hold.
void Scheduler::reset() {
    forgetAll();
    _timeScale = 1.f;
    _ticking = false;
    _dirty = false;
}

}  // namespace engine

#pragma once
// The scheduler: per-frame updates by priority and custom timers, ticked once
// per frame with the frame's time multiplied by the global time scale.
//
// A target ticks while it runs (nodes: while in an entered scene; other
// objects: always) and is not held by a pause set. Entries added during a
// tick first run at the next tick; entries removed during a tick never run
// again. Targets are held weakly; a node unschedules itself when destroyed.
//
// A node's state is reached through the slot the node carries, other
// targets' through a map. States and entries are kept for reuse, so that
// effects made and removed by the dozen cost no allocation once warm.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/spare_pool.h"

namespace engine {

class ActionManager;
class Node;
struct ScheduledTarget;

// Time comparisons of the scheduler, actions and animations.
inline constexpr double kTimeTolerance = 1e-6;

// The targets one pauseAllTargetsWithMinPriority call held, weakly.
class SchedulerPauseSet {
public:
    bool empty() const { return _targets.empty(); }
    size_t size() const { return _targets.size(); }
    bool contains(const Ref* target) const;
    void clear() { _targets.clear(); }

private:
    friend class Scheduler;
    uint64_t _id = 0;
    std::vector<WeakRef<Ref>> _targets;
};

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Read once per tick: a change applies from the next tick.
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // One update per target; scheduling again with another priority replaces
    // it (the new one first runs at the next tick); with the same priority the
    // update it has stays, function and place.
    void scheduleUpdate(Ref* target, int priority, std::function<void(float)> fn);
    void unscheduleUpdate(Ref* target);
    bool hasUpdate(const Ref* target) const;

    // Fires first when `delay` seconds of active time have passed, then every
    // `interval` seconds (carrying remainders), `repeat` extra times. An
    // interval of 0 fires at most once per tick. The same key on the same
    // target replaces the timer.
    void schedule(std::function<void(float)> fn, Ref* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    // The target's timers and update.
    void unscheduleAllForTarget(Ref* target);

    SchedulerPauseSet pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const SchedulerPauseSet& set);
    bool isTargetHeld(const Ref* target) const;

    // The system target stepped first in every tick; never held.
    void setActionManager(ActionManager* manager) { _actionManager = manager; }

    // One tick: the action manager, the updates, the timers.
    void tick(float realDt);
    // Drops every entry and restores the time scale (a fresh start).
    void reset();

private:
    friend struct ScheduledTarget;
    friend class Node;
    // A node's own calls: its state without a type check, and its update()
    // called without a function object.
    void scheduleNodeUpdate(Node* node, int priority);
    void unscheduleAllForNode(Node* node);

    using TargetState = ScheduledTarget;
    struct UpdateEntry;
    struct TimerEntry;

    // `node` is the target as a node, or null; an empty `fn` calls the node's update().
    void addUpdate(Ref* target, Node* node, int priority, std::function<void(float)> fn);
    TargetState* stateFor(Ref* target, Node* node);
    TargetState* findState(const Ref* target) const;
    // Whether the state is one of this scheduler's (a node's slot may hold
    // another scheduler's).
    bool owns(const TargetState* state) const;
    // The state kept for the target, live or stale.
    TargetState* lookup(const Ref* target) const;
    TargetState* lookup(const Ref* target, const Node* node) const;
    static bool isActive(const TargetState& state);
    // Whether an entry runs now: not removed and its target active.
    template <class Entry>
    bool runs(const Entry& entry) const;
    template <class Entry>
    static Ref* targetOf(const Entry& entry);
    void removeUpdate(TargetState& state);
    void removeTimer(TargetState& state, TimerEntry* timer);
    void dropStateIfEmpty(TargetState& state);
    // Marks the state's entries removed and forgets the state.
    void dropState(TargetState& state);
    void insertUpdate(UpdateEntry* entry);
    void mergePending();
    void compact();
    void fireTimer(TimerEntry& timer, float dt);
    void forgetAll();

    SparePool<TargetState> _statePool;
    SparePool<UpdateEntry> _updatePool;
    SparePool<TimerEntry> _timerPool;

    float _timeScale = 1.f;
    ActionManager* _actionManager = nullptr;
    bool _ticking = false;
    bool _dirty = false;
    uint64_t _nextPauseId = 1;
    size_t _heldCount = 0;  // the states a pause set holds

    // Every state in use, in no particular order; each knows its place here.
    std::vector<TargetState*> _states;
    // The states of targets that are not nodes, or of nodes whose slot holds
    // another scheduler's state.
    std::unordered_map<const Ref*, TargetState*> _mapped;
    // The lists point into the owning pools; compact() returns removed
    // entries to the spares.
    std::vector<UpdateEntry*> _updates;  // by priority, then scheduling order
    std::vector<UpdateEntry*> _pendingUpdates;
    std::vector<TimerEntry*> _timers;  // scheduling order
    std::vector<TimerEntry*> _pendingTimers;
};

}  // namespace engine

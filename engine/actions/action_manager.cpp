/*
 * Keeps running actions in per-target entries and steps them. addAction() files a slot under the
 * target's entry; update() walks _order, starts an action on its first step and retires it once
 * advance() returns zero or more. Stopping only zeroes _run and marks the entry dirty; compact(),
 * run at both ends of update(), later drops stale slots and emptied entries. That delay lets
 * start(), advance() and stop() call back into add or remove while the lists are walked.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

bool ActionPauseSet::contains(const Node* target) const {
    for (const auto& weak : _targets)
        if (weak.get() == target) return true;
    return false;
}

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// A slot can outlast its run: with slot.run 5, the action's _run is 0 after a stop or, say, 6
// after being run again, and either way the slot is stale.
bool ActionManager::Slot::live() const { return action->_run == run; }

bool ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        log("runAction: %s", action ? "no target" : "null action");
        return false;
    }
    if (action->_run != 0) {
        log("runAction: the action is already running");
        return false;
    }
    TargetEntry* entry = find(target);
    if (!entry) entry = join(target);
    action->_target = target;
    action->_begun = false;
    // Counting from 1 leaves 0 free to mean not running.
    action->_run = ++_nextRun;
    // update() raises _tick before stepping: an action added at _tick 7 is due at 8, the next
    // update; one added while 8 is being stepped waits for 9.
    action->_firstTick = _tick + 1;
    action->_frozenBy = 0;
    action->_done = false;
    action->_stopped = false;
    entry->actions.push_back({RefPtr<Action>(action), action->_run});
    ++entry->live;
    return true;
}

ActionManager::TargetEntry* ActionManager::join(Node* target) {
    if (_spareEntries.empty()) {
        _order.push_back(std::make_unique<TargetEntry>());
    } else {
        _order.push_back(std::move(_spareEntries.back()));
        _spareEntries.pop_back();
    }
    TargetEntry* entry = _order.back().get();
    entry->target = target;
    entry->live = 0;
    // Growing numbers keep _order sorted by joined, which compact() needs for its binary search.
    entry->joined = ++_nextJoin;
    entry->removed = false;
    entry->dirty = false;
    if (_spareNodes.empty()) {
        _byTarget.emplace(target, entry);
    } else {
        TargetMap::node_type node = std::move(_spareNodes.back());
        _spareNodes.pop_back();
        node.key() = target;
        node.mapped() = entry;
        _byTarget.insert(std::move(node));
    }
    return entry;
}

void ActionManager::forget(TargetMap::iterator it) {
    TargetMap::node_type node = _byTarget.extract(it);
    if (_spareNodes.size() < kSpareLimit) _spareNodes.push_back(std::move(node));
}

// Takes the action out of the running set. Entries are only marked here and
// tidied by compact(), so no destructor runs in the middle of a change.
void ActionManager::retire(TargetEntry& entry, Action& action) {
    action._run = 0;
    markDirty(entry);
    // The last live action takes the target out of the map at once, so a later addAction() opens a
    // new entry at the end of _order even before compact() has run.
    if (--entry.live == 0) {
        entry.removed = true;
        auto it = _byTarget.find(entry.target);
        if (it != _byTarget.end() && it->second == &entry) forget(it);
    }
}

void ActionManager::markDirty(TargetEntry& entry) {
    // An entry listed twice would land twice in _removed, and the matching in compact() would
    // stick on the second copy.
    if (entry.dirty) return;
    entry.dirty = true;
    _dirty.push_back(&entry);
}

void ActionManager::removeAction(Action* action) {
    if (!action || action->_run == 0) return;
    TargetEntry* entry = find(action->_target);
    if (!entry) return;
    // Keeps the action alive through stop(), since retire() still writes to it.
    RefPtr<Action> keep(action);
    action->stop();
    retire(*entry, *action);
}

void ActionManager::removeActionByTag(int tag, Node* target) { removeAction(getActionByTag(tag, target)); }

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    TargetEntry* entry = it->second;
    // The kept room, unless a stop() below reached here again and holds it.
    std::vector<RefPtr<Action>> stopped;
    stopped.swap(_stoppedSpare);
    for (const Slot& slot : entry->actions) {
        if (!slot.live()) continue;
        // All runs end and the entry is unmapped before the first stop(), so a stop() that runs a
        // new action on this target gets a fresh entry, which this call leaves alone.
        slot.action->_run = 0;
        stopped.push_back(slot.action);
    }
    entry->live = 0;
    entry->removed = true;
    entry->target = nullptr;
    forget(it);
    markDirty(*entry);
    for (auto& action : stopped) action->stop();
    stopped.clear();
    // A nested call may have parked its own list here; the roomier one is kept.
    if (stopped.capacity() > _stoppedSpare.capacity()) stopped.swap(_stoppedSpare);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const TargetEntry* entry = find(target);
    if (!entry) return nullptr;
    for (const Slot& slot : entry->actions)
        if (slot.live() && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    const TargetEntry* entry = find(target);
    return entry ? entry->live : 0;
}

ActionPauseSet ActionManager::pauseAllRunningActions() {
    ActionPauseSet set;
    set._id = _nextPauseId++;
    for (const auto& entry : _order) {
        if (entry->removed || !entry->target->isRunning()) continue;
        bool froze = false;
        for (const Slot& slot : entry->actions) {
            // Actions frozen earlier keep the older id: if set 1 froze A and set 2 then froze B,
            // resuming set 2 wakes only B.
            if (slot.live() && slot.action->_frozenBy == 0) {
                slot.action->_frozenBy = set._id;
                froze = true;
            }
        }
        if (froze) set._targets.emplace_back(entry->target);
    }
    return set;
}

void ActionManager::resumeTargets(const ActionPauseSet& set) {
    for (const auto& weak : set._targets) {
        // A null from a weak reference finds no entry, as addAction() refuses null targets.
        TargetEntry* entry = find(weak.get());
        if (!entry) continue;
        for (const Slot& slot : entry->actions)
            if (slot.live() && slot.action->_frozenBy == set._id) slot.action->_frozenBy = 0;
    }
}

void ActionManager::update(float dt) {
    compact();
    ++_tick;
    _stepping = true;
    // The counts are taken up front, so entries and slots appended during the walk lie past them
    // and wait for the next update.
    for (size_t i = 0, n = _order.size(); i < n; ++i) {
        TargetEntry* entry = _order[i].get();
        if (entry->removed || !entry->target->isRunning()) continue;
        // An action may drop the last other reference to its target; this one holds it while its
        // slots are stepped.
        RefPtr<Node> keepTarget(entry->target);
        for (size_t j = 0, m = entry->actions.size(); j < m && !entry->removed; ++j) {
            const Slot& slot = entry->actions[j];
            Action* action = slot.action.get();
            // Copied because start() or advance() may add an action to this target, and a growing
            // vector would leave slot dangling.
            const uint64_t run = slot.run;
            if (!slot.live() || action->_frozenBy != 0 || action->_firstTick > _tick) continue;
            RefPtr<Action> keep(action);
            if (!action->_begun) {
                action->_begun = true;
                action->start(entry->target);
            }
            double left = action->advance(dt);
            // Unless it was stopped, or stopped and run again, meanwhile.
            if (action->_run == run && left >= 0) retire(*entry, *action);
        }
    }
    _stepping = false;
    compact();
}

void ActionManager::compact() {
    if (_dirty.empty()) return;
    // Tidied in step order, as a walk along _order would meet them (they
    // mostly are already: actions end as they step).
    auto inStepOrder = [](const TargetEntry* a, const TargetEntry* b) { return a->joined < b->joined; };
    if (!std::is_sorted(_dirty.begin(), _dirty.end(), inStepOrder))
        std::sort(_dirty.begin(), _dirty.end(), inStepOrder);
    // What dies here dies after the lists are whole again: destructors may
    // run actions or stop them.
    for (TargetEntry* entry : _dirty) {
        entry->dirty = false;
        auto& actions = entry->actions;
        if (entry->removed) {
            for (Slot& slot : actions) _graveyard.push_back(std::move(slot.action));
            actions.clear();
            _removed.push_back(entry);
            continue;
        }
        // With A live, B stale and C live, A stays, B goes to the graveyard, C moves to index 1
        // and the list shrinks to two.
        size_t w = 0;
        for (size_t r = 0; r < actions.size(); ++r) {
            if (actions[r].live()) {
                if (w != r) actions[w] = std::move(actions[r]);
                ++w;
            } else {
                _graveyard.push_back(std::move(actions[r].action));
            }
        }
        actions.resize(w);
    }
    _dirty.clear();
    if (!_removed.empty()) {
        // Both lists are in join order: one pass over the pointers, from the
        // first removed entry on, drops the removed entries.
        auto joinedBefore = [](const std::unique_ptr<TargetEntry>& e, uint64_t joined) { return e->joined < joined; };
        // With joins 3, 5, 8 and 9, of which 5 and 9 are removed, the pass starts at index 1,
        // drops 5, moves 8 there, drops 9 and leaves two.
        const auto from = std::lower_bound(_order.begin(), _order.end(), _removed.front()->joined, joinedBefore);
        size_t w = static_cast<size_t>(from - _order.begin());
        size_t k = 0;
        for (size_t r = w; r < _order.size(); ++r) {
            if (k < _removed.size() && _order[r].get() == _removed[k]) {
                ++k;
                if (_spareEntries.size() < kSpareLimit) _spareEntries.push_back(std::move(_order[r]));
                continue;
            }
            if (w != r) _order[w] = std::move(_order[r]);
            ++w;
        }
        _order.resize(w);
        _removed.clear();
    }
    // A destructor that stops actions from here only marks entries in the emptied _dirty, for the
    // next compact(), and leaves _graveyard alone.
    for (RefPtr<Action>& action : _graveyard) action.reset();
    _graveyard.clear();
}

// Ends the live runs without calling stop(). The entries are destroyed last, from a local list, so
// destructors that call back in meet lists already emptied.
void ActionManager::reset() {
    std::vector<std::unique_ptr<TargetEntry>> old;
    old.swap(_order);
    _byTarget.clear();
    _dirty.clear();
    for (auto& entry : old)
        for (const Slot& slot : entry->actions)
            if (slot.live()) slot.action->_run = 0;
    _stepping = false;
    old.clear();
}

}  // namespace engine

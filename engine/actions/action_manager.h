#pragma once
// Steps every running action once per frame, before the per-frame updates.
//
// An action run at any time is first stepped at the next action step: this
// frame's when run during input, the next frame's when run during an update,
// a timer or the action step itself. Targets step in the order they got their
// first action (a target whose list empties leaves and later rejoins at the
// end), and each target's actions in the order they were run. Actions of a
// node that is not running are kept but not stepped.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.h"

namespace engine {

class Action;
class Node;

// The targets one pauseAllRunningActions call froze, weakly.
class ActionPauseSet {
public:
    bool empty() const { return _targets.empty(); }
    size_t size() const { return _targets.size(); }
    bool contains(const Node* target) const;
    void clear() { _targets.clear(); }

private:
    friend class ActionManager;
    uint64_t _id = 0;
    std::vector<WeakRef<Node>> _targets;
};

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Refuses (and logs) a null action or one that is already running.
    bool addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    // The first running action with the tag, in run order.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActions(const Node* target) const;

    // Freezes every action being stepped (target running, not frozen yet)
    // and returns exactly the targets it froze. Frozen actions gain no time.
    ActionPauseSet pauseAllRunningActions();
    // Unfreezes, on live targets, only what this set froze.
    void resumeTargets(const ActionPauseSet& set);

    void update(float dt);
    void reset();

private:
    // A stopped or finished action keeps its slot until compact(); when it
    // is run again meanwhile it gets a new slot, and the old one is stale.
    struct Slot {
        RefPtr<Action> action;
        uint64_t run = 0;
        bool live() const;
    };
    struct TargetEntry {
        Node* target = nullptr;
        std::vector<Slot> actions;
        size_t live = 0;
        uint64_t joined = 0;  // ascending along _order
        bool removed = false;
        bool dirty = false;  // has stale slots, or was removed: in _dirty
    };

    using TargetMap = std::unordered_map<const Node*, TargetEntry*>;

    TargetEntry* find(const Node* target) const;
    // A target joins: an entry (a spare one when there is one) at the end of
    // _order, and its place in _byTarget.
    TargetEntry* join(Node* target);
    // The target's place in _byTarget goes; its map node is kept for join().
    void forget(TargetMap::iterator it);
    void retire(TargetEntry& entry, Action& action);
    void markDirty(TargetEntry& entry);
    void compact();

    std::vector<std::unique_ptr<TargetEntry>> _order;
    std::vector<RefPtr<Action>> _graveyard;  // emptied by compact(); kept for its capacity
    TargetMap _byTarget;
    // Kept for the targets that join next, so that nodes made and dropped by
    // the dozen (effects, pieces, moves) cost no allocation once warm: left
    // entries with the room of their action lists, and _byTarget's nodes.
    static constexpr size_t kSpareLimit = 256;
    std::vector<std::unique_ptr<TargetEntry>> _spareEntries;
    std::vector<TargetMap::node_type> _spareNodes;
    std::vector<RefPtr<Action>> _stoppedSpare;  // removeAllActionsFromTarget()'s room
    // The entries compact() has to tidy; only these, so a frame in which a
    // few actions end does not walk every target.
    std::vector<TargetEntry*> _dirty;
    std::vector<TargetEntry*> _removed;  // compact()'s own, kept for its capacity
    uint64_t _tick = 0;
    uint64_t _nextRun = 0;
    uint64_t _nextJoin = 0;
    uint64_t _nextPauseId = 1;
    bool _stepping = false;
};

}  // namespace engine

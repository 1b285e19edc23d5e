#pragma once
// Actions: timed changes run on a node by the action manager.
//
// An action's elapsed time is the sum of the (scaled) frame times of every
// step that advanced it, the first step included. Composite actions carry the
// time left over by one element into the next, so chains add up exactly.
// Zero-duration actions act on their first step.

#include <cstdint>

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // What advance() returns while the action is not finished.
    static constexpr double kRunning = -1.0;
    static constexpr int kNoTag = -1;

    // The node the action was run on (set by runAction), or null.
    Node* target() const { return _target; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    float duration() const { return _duration; }
    bool isDone() const { return _done; }
    bool isStopped() const { return _stopped; }

    // Starts on the target: reads start values and resets progress.
    virtual void start(Node* target);
    // Advances by dt seconds. Returns the time left over (>= 0) when this
    // call finished the action, else kRunning.
    virtual double advance(double dt) = 0;
    // Stops at once; a stopped composite runs none of its later elements.
    virtual void stop();

protected:
    Action() = default;
    // Marks the action finished.
    void finish() { _done = true; }

    float _duration = 0.f;
    Node* _target = nullptr;

private:
    friend class ActionManager;

    int _tag = kNoTag;
    bool _done = false;
    bool _stopped = false;
    // Kept by the action manager.
    bool _begun = false;
    // While run by the manager: the number of its list slot's run; 0 otherwise.
    uint64_t _run = 0;
    uint64_t _firstTick = 0;
    uint64_t _frozenBy = 0;
};

// An action that interpolates over its duration: update(t) gets the progress
// in [0, 1] and is called with exactly 1 when the action finishes.
class IntervalAction : public Action {
public:
    void start(Node* target) override;
    double advance(double dt) override;

protected:
    bool initWithDuration(float duration);
    virtual void update(float t) = 0;
    double elapsed() const { return _elapsed; }

private:
    double _elapsed = 0;
};

// An action of zero duration that acts once, on its first step.
class InstantAction : public Action {
public:
    double advance(double dt) override;

protected:
    virtual void act() = 0;
};

}  // namespace engine

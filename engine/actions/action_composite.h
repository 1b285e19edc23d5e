#pragma once
// Actions made of actions: in sequence, in parallel, repeated.

#include <array>
#include <span>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref_ptr.h"

namespace engine {

// The elements one after another; the duration is their sum. Consecutive
// zero-duration elements run in order within one step.
class Sequence : public Action {
public:
    template <class... A>
    static Sequence* create(A*... actions) {
        const std::array<Action*, sizeof...(A)> list{static_cast<Action*>(actions)...};
        return create(std::span<Action* const>(list));
    }
    static Sequence* create(std::span<Action* const> actions);
    bool init(std::span<Action* const> actions);

    void start(Node* target) override;
    double advance(double dt) override;
    void stop() override;

private:
    std::vector<RefPtr<Action>> _actions;
    size_t _current = 0;
};

// The elements together; the duration is the longest one's.
class Spawn : public Action {
public:
    template <class... A>
    static Spawn* create(A*... actions) {
        const std::array<Action*, sizeof...(A)> list{static_cast<Action*>(actions)...};
        return create(std::span<Action* const>(list));
    }
    static Spawn* create(std::span<Action* const> actions);
    bool init(std::span<Action* const> actions);

    void start(Node* target) override;
    double advance(double dt) override;
    void stop() override;

private:
    std::vector<RefPtr<Action>> _actions;
    std::vector<bool> _finished;
};

// The inner action `times` times in a row.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, unsigned times);
    bool init(Action* action, unsigned times);

    void start(Node* target) override;
    double advance(double dt) override;
    void stop() override;

private:
    RefPtr<Action> _inner;
    unsigned _times = 0;
    unsigned _count = 0;
};

// The inner action again and again; a zero-duration one runs once per step.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    bool init(Action* action);

    void start(Node* target) override;
    double advance(double dt) override;
    void stop() override;

private:
    RefPtr<Action> _inner;
};

}  // namespace engine

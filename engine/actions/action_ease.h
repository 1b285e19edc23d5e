#pragma once
// Eased time for an inner action: the inner action sees its elapsed time
// bent by the curve, so eases work over any action, chains included.

#include "engine/actions/action.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class EaseAction : public Action {
public:
    void start(Node* target) override;
    double advance(double dt) override;
    void stop() override;

protected:
    bool init(Action* inner, float rate);
    // Maps progress in [0, 1] to eased progress in [0, 1].
    virtual double ease(double t) const = 0;
    float rate() const { return _rate; }

private:
    RefPtr<Action> _inner;
    float _rate = 1.f;
    double _elapsed = 0;
    double _warped = 0;
    bool _innerDone = false;
};

// t^rate
class EaseIn : public EaseAction {
public:
    static EaseIn* create(Action* inner, float rate);
    bool init(Action* inner, float rate) { return EaseAction::init(inner, rate); }

protected:
    double ease(double t) const override;
};

// t^(1/rate)
class EaseOut : public EaseAction {
public:
    static EaseOut* create(Action* inner, float rate);
    bool init(Action* inner, float rate) { return EaseAction::init(inner, rate); }

protected:
    double ease(double t) const override;
};

// ½(2t)^rate below ½, else 1 − ½(2 − 2t)^rate
class EaseInOut : public EaseAction {
public:
    static EaseInOut* create(Action* inner, float rate);
    bool init(Action* inner, float rate) { return EaseAction::init(inner, rate); }

protected:
    double ease(double t) const override;
};

}  // namespace engine

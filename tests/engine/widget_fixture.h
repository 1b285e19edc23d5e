#pragma once
// A running scene for widget tests: a claimer under everything that records
// the touches reaching it as "floor", taps, and the trace of what acted.

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"
#include "fx_fixture.h"

namespace engine {

class WidgetTest : public FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        auto* floor = add(scene, -5);
        auto* listener = TouchListener::create();
        listener->began = [this](Touch*, Event*) {
            trace.push_back("floor");
            return true;
        };
        director().dispatcher().addListener(listener, floor);
    }

    void tap(float x, float y) {
        h.touchDown(x, y);
        h.step();
        h.touchUp(x, y);
        h.step();
    }
    std::vector<std::string> take() { return std::exchange(trace, {}); }
};

}  // namespace engine

#pragma once
// A test pilot for the road from the launch to a play, played like a finger:
// it ticks both boxes of the terms scene, agrees on the consent popup, waits
// through the logo, closes the day's attendance card, drags the stage list
// until the chosen stage's button lies well inside the list and taps it. It
// looks at the running scene after each frame and queues at most one touch
// event for the next, so a tap takes two frames and a drag one frame per
// 30 px. Nothing is touched during a fade or while another popup is over the
// main menu.

#include <deque>
#include <utility>

#include "engine/base/types.h"
#include "engine/scene/event_dispatcher.h"

class MainScene;

class RoadPilot {
public:
    enum class Status {
        Going,    // still on the way
        Arrived,  // a play runs
        Locked,   // the stage's button is locked
    };
    // How far a drag moves the list at most, and per frame.
    static constexpr float kDragReach = 600.f;
    static constexpr float kDragStep = 30.f;

    explicit RoadPilot(int stage) : _stage(stage) {}

    // Looks at the game after a frame and queues the next touch.
    Status Step();

private:
    void Tap(engine::Vec2 at);
    void Drag(engine::Vec2 from, float dy);
    // On the main menu: taps the stage when its button lies well inside the
    // list, else drags the list toward it.
    Status OnMenu(MainScene* menu);

    int _stage;
    // Touch events still to send, one a frame.
    std::deque<std::pair<engine::TouchPhase, engine::Vec2>> _gesture;
};

#pragma once
// The test pilots' finger: a touch queued on the view (mapped through its
// scales) or, without one, on the dispatcher; it reaches the game at the
// next frame's input step. Points are in design coordinates.

#include "engine/base/types.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/gl_view.h"

inline void QueueFingerTouch(engine::TouchPhase phase, engine::Vec2 design) {
    engine::Director& director = engine::Director::instance();
    if (engine::GLView* view = director.view()) view->handleTouch(phase, 0, view->toFrame(design));
    else director.dispatcher().queueTouch(phase, 0, design);
}

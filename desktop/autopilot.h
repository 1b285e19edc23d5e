#pragma once
// A test pilot for headless plays. It plays like a finger on the screen: it
// reads the play's public state once a frame and queues touches on the view,
// which reach the play at the next frame's input step. The finger stays down
// and steers the paddle under the lowest falling ball, meeting it with the
// part of the paddle that sends it back toward a block still standing or a
// boss; a ball held on the paddle is launched by lifting the finger. It
// answers the popups over the play by tapping their buttons where they are
// drawn: it declines the continue offer, says no to a question (yes to a
// notice), continues a pause, and leaves the result board for the main menu;
// it waits out the count-down and the wave notice.

#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"
#include "engine/scene/event_dispatcher.h"

class GameScene;
namespace engine {
class BodySprite;
}

class Autopilot {
public:
    explicit Autopilot(GameScene* play);

    // Looks at the play after a frame and queues the touches for the next one.
    void Step();

private:
    // Where the paddle's centre should be, in field pixels, to meet the ball
    // that comes down next; false when no ball is in flight.
    bool PaddleTarget(float& x);
    void Touch(engine::TouchPhase phase, engine::Vec2 fieldPoint);
    // Taps the button of the topmost popup that wants an answer; false when
    // no popup asks for one.
    bool AnswerPopup();

    engine::WeakRef<GameScene> _play;
    bool _down = false;  // the finger is on the screen
    engine::Vec2 _at;    // where it is, in field pixels
    // The ball that came down next at the last look; null when none did.
    // Only compared, never followed.
    const engine::BodySprite* _comingDown = nullptr;
    unsigned _returns = 0;  // times a ball started coming down next
    // Returns in a row with no progress since the return before (the hit
    // points of the blocks that keep the wave open, and of the bosses, all
    // as they were), and those hit points at the last return.
    int _fruitless = 0;
    long _standingAtReturn = -1;
    bool _tapping = false;  // a tap on a popup's button is down
    engine::Vec2 _tapAt;    // where, in design pixels
    // The last plan: the part of the paddle chosen for a ball coming down to
    // a point, kept while the ball's path holds.
    struct Plan {
        const engine::BodySprite* ball = nullptr;
        float meetX = 0;
        float paddleWidth = 0;
        unsigned returns = 0;
        int segment = 0;
    } _plan;
};

#pragma once
// A play run headless from the launch: once the launch handler's first scene
// runs, the play of the chosen mode and stage replaces it with the usual
// fade; it runs (steered by the test pilot when asked) until it reaches its
// result, which is then read off the play and reported as the result board
// opens; with the pilot the run goes on until the board has led back to the
// main menu. Asked to go by the road, it starts no play itself: the road
// pilot goes from the first scene through the menus by touch and taps the
// stage, and the play it starts is the one run.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/ref_ptr.h"
#include "gameplay/GameTypes.h"

class Autopilot;
class GameScene;
class RoadPilot;

namespace engine {
class Application;
}

struct PlayRequest {
    GameMode mode = GameMode::Stage;  // by the road: the mode the stage list starts
    int stage = 1;
    bool autoplay = false;
    bool road = false;  // through the terms, consent and main menu to the stage
};

// What a play came to at its result.
struct PlayResult {
    bool cleared = false;
    int score = 0;
    int stars = 0;
    int gold = 0;  // the gold the result paid
};

class HeadlessPlay {
public:
    enum class Status {
        Waiting,  // the launch's first scene has not run yet
        Running,
        AtResult,  // the result is reported; the pilot is on its way home
        Finished,  // the play reached its result (and, piloted, the main menu)
        NoStage,   // the level data holds no playable stage of that number
        Lost,      // the play scene went away without a result
        Locked,    // by the road: the stage list does not open that stage yet
    };

    // `onResult` runs once, when the result is reached.
    explicit HeadlessPlay(PlayRequest request, std::function<void(const HeadlessPlay&)> onResult = {});
    ~HeadlessPlay();
    HeadlessPlay(const HeadlessPlay&) = delete;
    HeadlessPlay& operator=(const HeadlessPlay&) = delete;

    // Looks at the game after each frame: starts the play, notes its result,
    // lets the pilot queue its touches. False once there is nothing more to run.
    bool AfterFrame(long frames);

    Status status() const { return _status; }
    const PlayResult& result() const { return _result; }
    // Frames run when last looked at.
    long frames() const { return _frames; }
    const PlayRequest& request() const { return _request; }

    // "result mode=M stage=S cleared=0|1 score=N stars=N gold=N frames=N",
    // frames being those run when the result was reached.
    std::string ResultLine() const;

private:
    PlayRequest _request;
    std::function<void(const HeadlessPlay&)> _onResult;
    Status _status = Status::Waiting;
    PlayResult _result;
    long _frames = 0;
    long _resultFrames = 0;
    // Once the play runs: watches it and steers it when asked.
    void Begin(GameScene* play);

    engine::WeakRef<GameScene> _play;
    std::unique_ptr<Autopilot> _pilot;
    std::unique_ptr<RoadPilot> _road;
};

// Launches `app` and runs `play` headless for at most `frameBudget` frames.
// False when the launch handler failed.
bool RunHeadlessPlay(engine::Application& app, HeadlessPlay& play, long frameBudget);

/*
 * Runs one play as a state machine that AfterFrame moves on a frame at a time. While Waiting, it
 * either lets the road pilot tap its way through the menus or builds the play's scene itself; both
 * ways meet in Begin, which keeps a weak reference to the play and makes the autopilot if one is
 * asked for. Later looks test that reference first, since the scene may be gone, then note the
 * result once, and then let the autopilot queue its touches.
 */
#include "headless_play.h"

#include <cstdio>
#include <utility>

#include "autopilot.h"
#include "core/MainManager.h"
#include "engine/base/release_pool.h"
#include "engine/headless/headless_loop.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "frontend/MainScene.h"
#include "gameplay/GameScene.h"
#include "road_pilot.h"

namespace {

// Searches direct children only. A null scene gives null, so AfterFrame can pass on what
// createScene returned without a test of its own.
GameScene* PlayOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<GameScene*>(child)) return play;
    return nullptr;
}

bool AtMainMenu() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<MainScene*>(child)) return true;
    return false;
}

PlayResult ResultOf(const GameScene& play) {
    PlayResult result;
    result.cleared = play.resultWon;
    result.score = play.playScore;
    result.stars = play.resultStars;
    result.gold = play.resultGold;
    return result;
}

}  // namespace

HeadlessPlay::HeadlessPlay(PlayRequest request, std::function<void(const HeadlessPlay&)> onResult)
    : _request(request), _onResult(std::move(onResult)) {}

// Defined here because the unique_ptr members need Autopilot and RoadPilot to be complete types
// when they are destroyed.
HeadlessPlay::~HeadlessPlay() = default;

void HeadlessPlay::Begin(GameScene* play) {
    _play = play;
    if (_request.autoplay) _pilot = std::make_unique<Autopilot>(play);
    _status = Status::Running;
}

bool HeadlessPlay::AfterFrame(long frames) {
    _frames = frames;
    engine::Director& director = engine::Director::instance();
    if (_status == Status::Waiting && _request.road) {
        if (!director.runningScene()) return true;
        if (!_road) {
            if (_request.stage < 1 || _request.stage > MainManager::GetInstance()->GetStageSize()) {
                _status = Status::NoStage;
                return false;
            }
            _road = std::make_unique<RoadPilot>(_request.stage);
        }
        switch (_road->Step()) {
            case RoadPilot::Status::Going: return true;
            case RoadPilot::Status::Locked: _status = Status::Locked; return false;
            case RoadPilot::Status::Arrived: break;
        }
        GameScene* play = PlayOf(director.runningScene());
        // The road starts whatever mode the stage list chooses, so the request takes it over for
        // ResultLine to print.
        _request.mode = play->gameMode;
        Begin(play);
        // The pilot takes over from this frame on.
        if (_pilot) _pilot->Step();
        return true;
    }
    if (_status == Status::Waiting) {
        if (!director.runningScene()) return true;
        engine::Scene* scene = GameScene::createScene(_request.mode, _request.stage, "");
        GameScene* play = PlayOf(scene);
        // A stage that gives no play ends here, before replaceScene, so the running scene stays.
        if (!play) {
            _status = Status::NoStage;
            return false;
        }
        Begin(play);
        director.replaceScene(scene, engine::Transition::fade(0.2f));
        return true;
    }
    if (_status != Status::Running && _status != Status::AtResult) return false;
    GameScene* play = _play.get();
    if (!play) {
        // Gone with the board's way home, or without a result.
        _status = _status == Status::AtResult && AtMainMenu() ? Status::Finished : Status::Lost;
        return false;
    }
    // Leaving Running makes this block, and so the callback, run once. The result, its frame count
    // and the status are set before the callback because ResultLine reads the first two.
    if (_status == Status::Running && play->playState == PlayState::Result) {
        _result = ResultOf(*play);
        _resultFrames = frames;
        _status = _pilot ? Status::AtResult : Status::Finished;
        if (_onResult) _onResult(*this);
        if (!_pilot) return false;
    }
    if (_pilot) _pilot->Step();
    return true;
}

std::string HeadlessPlay::ResultLine() const {
    // The text is 56 characters and the numbers at most 76 (32-bit int, 64-bit long), so 160 bytes
    // hold the line.
    char line[160];
    std::snprintf(line, sizeof line, "result mode=%d stage=%d cleared=%d score=%d stars=%d gold=%d frames=%ld",
                  static_cast<int>(_request.mode), _request.stage, _result.cleared ? 1 : 0, _result.score,
                  _result.stars, _result.gold, _resultFrames);
    return line;
}

bool RunHeadlessPlay(engine::Application& app, HeadlessPlay& play, long frameBudget) {
    const bool launched =
        engine::runHeadless(app, frameBudget, [&play](long frames) { return play.AfterFrame(frames); }) == 0;
    // What the last look made after the frame's own drain (a scene it did not show).
    engine::ReleasePool::drain();
    return launched;
}

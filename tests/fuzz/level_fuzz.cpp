// libFuzzer target over the level files. An input holds a stage file and a
// map file (the stage file as fuzzgame::TakeFile reads it, the map file the
// rest); the stage file becomes stage 1 and the map file the map of every
// wave the stage names (at most eight), read by the game's own readers as a
// play of stage 1 opens; the play then runs through its opening and a few
// seconds of play with the test pilot at the paddle, and leaves.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "autopilot.h"
#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/StageFileData.h"
#include "engine/headless/harness.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "fuzz_game.h"
#include "gameplay/GameScene.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMapsWritten = 8;
constexpr int kOpeningFrames = 60;  // of 0.2 s: the longest frame the engine takes
constexpr int kPlayFrames = 240;    // of 1/60 s

void Frame(float dt) { fuzzgame::Engine().step(dt); }

GameScene* PlayOf(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<GameScene*>(child)) return play;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start();
    fuzzgame::Reseed();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view stage = fuzzgame::TakeFile(rest);
    const std::string_view map = rest;

    // This input's level data alone, and a fresh record.
    std::error_code ec;
    fs::remove_all(folders.assets / "mapData", ec);
    fuzzgame::Put(folders.assets / FileManager::StageFileName(1), stage);
    if (std::unique_ptr<StageFileData> read{FileManager::GetInstance()->ReadStageFile(1)}) {
        std::set<std::pair<int, int>> named;
        for (size_t k = 0; k < read->mapType.size() && k < read->mapNumber.size() && named.size() < kMapsWritten; ++k)
            if (named.emplace(read->mapType[k], read->mapNumber[k]).second)
                fuzzgame::Put(folders.assets / FileManager::MapFileName(read->mapType[k], read->mapNumber[k]), map);
    }
    fs::remove(folders.writable / "userInfo.json", ec);
    MainManager::GetInstance()->InitUserInfoFromFile();

    engine::Director& director = engine::Director::instance();
    if (engine::Scene* scene = GameScene::createScene(GameMode::Stage, 1, "")) {
        if (director.runningScene()) director.replaceScene(scene);
        else director.runFirstScene(scene);
        engine::WeakRef<GameScene> play(PlayOf(scene));
        Autopilot pilot(play.get());
        for (int i = 0; i < kOpeningFrames && play.get() && play.get()->playState != PlayState::Playing; ++i) {
            Frame(0.2f);
            pilot.Step();
        }
        for (int i = 0; i < kPlayFrames && play.get() && play.get()->playState != PlayState::Result; ++i) {
            Frame(1.f / 60);
            pilot.Step();
        }
    }
    // The play leaves with all it made.
    director.replaceScene(engine::Scene::create());
    Frame(1.f / 60);
    return 0;
}

#pragma once
// A busy play for the benchmarks: stage 1 on a full 26 x 26 grid (the bottom
// row invincible, every other cell a normal block of 99 hit points, so the
// wave stays open) with 30 balls (or as many as asked) in flight and their
// trails; a wall across the floor (the auto wall's body) keeps every ball in
// play. With the art,
// the build tree's generated images, sheets, fonts and sounds are the assets
// (only the level data is the play's own).

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include <box2d/box2d.h>

#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MapFileData.h"
#include "core/StageFileData.h"
#include "engine/headless/harness.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "gameplay/GameScene.h"
#include "gameplay/PhysicsUtil.h"

namespace bench {

namespace fs = std::filesystem;
constexpr float kFrame = 1.f / 60.f;

class BenchApp : public engine::Application {
public:
    bool onLaunch() override { return true; }
};

class BusyPlay {
public:
    explicit BusyPlay(bool art = false, int balls = 30) : wanted(balls) {
        dir = fs::temp_directory_path() / ("pellastra-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "assets" / "mapData");
        if (art) LinkArt(dir / "assets");
        engine::testing::HarnessOptions options;
        options.resourceRoot = (dir / "assets").string();
        options.writablePath = (dir / "writable").string();
        options.makeApplication = [] { return std::make_unique<BenchApp>(); };
        harness = std::make_unique<engine::testing::Harness>(options);
        harness->launch();
        // With the art, start-up loads the sheets (and the sounds) as the game's own launch does.
        if (art) MainManager::GetInstance()->Init();

        if (!art) WriteSounds(dir / "assets");

        MapFileData map;
        map.MapSize = 2;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 26; x += 2) {
                map.cellX.push_back(x);
                map.cellY.push_back(y);
                map.blockValue.push_back(y == 0 ? 40000 : 10099);
            }
        FileManager::GetInstance()->WriteMapFile(MapType::Normal, 1, &map);
        StageFileData stage;
        stage.Star1 = 1;
        stage.Star2 = 2;
        stage.Star3 = 3;
        stage.mapType = {MapType::Normal};
        stage.mapNumber = {1};
        stage.enemyMask = {0};
        stage.MaxNum = {0};
        stage.BalSped = {21};
        FileManager::GetInstance()->WriteStageFile(1, &stage);

        engine::Scene* scene = GameScene::createScene(GameMode::Stage, 1, "");
        engine::Director::instance().runFirstScene(scene);
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child)) play = layer;
        for (int i = 0; i < 300 && play && play->playState != PlayState::Playing; ++i) harness->step(kFrame);
        if (!play || play->playState != PlayState::Playing) return;

        b2BodyDef def;
        b2Body* wall = play->world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(360.f / 32, 8.f / 32, b2Vec2(360.f / 32, 0), 0);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.restitution = 1;
        fixture.friction = 0;
        fixture.filter.groupIndex = static_cast<int16>(BodyGroup::Wall);
        wall->CreateFixture(&fixture);

        play->ReleaseMagnetBall(-1);
        // Spread along the field under the board, each leaving at its own angle.
        for (int i = 1; i < balls; ++i) {
            const double f = static_cast<double>(i) / balls;
            const auto a = static_cast<float>(std::numbers::pi * (0.15 + 0.7 * f));
            play->SetBall({static_cast<float>(20 + 680 * f), 120.f + 5.f * static_cast<float>(i % 30)},
                          {21 * std::cos(a), 21 * std::sin(a)}, 1, false, 1, false);
        }
        // Into the steady state: trails made, first bounces behind.
        for (int i = 0; i < 120; ++i) harness->step(kFrame);
    }
    ~BusyPlay() {
        harness.reset();
        fs::remove_all(dir);
    }

    // Every folder of the build tree's assets but the level data.
    static void LinkArt(const fs::path& assets) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(PELLASTRA_ASSET_DIR, ec))
            if (entry.path().filename() != "mapData")
                fs::create_directory_symlink(entry.path(), assets / entry.path().filename(), ec);
    }

    // A short silent effect under every name the play uses, as the packaged
    // assets have them (a missing sound is looked for again at every play).
    static void WriteSounds(const fs::path& assets) {
        fs::create_directories(assets / "audio" / "wav" / "eff");
        const uint8_t wav[] = {'R', 'I', 'F', 'F', 40,  0,   0,   0,   'W',  'A',  'V', 'E', 'f',  'm',  't', ' ',
                               16,  0,   0,   0,   1,   0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC, 0,   0,
                               2,   0,   16,  0,   'd', 'a', 't', 'a', 4,    0,    0,   0,   0,    0,    0,   0};
        for (int i = 1; i <= 42; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "snd%02d.wav", i);
            std::FILE* f = std::fopen((assets / "audio" / "wav" / "eff" / name).c_str(), "wb");
            if (!f) continue;
            std::fwrite(wav, 1, sizeof wav, f);
            std::fclose(f);
        }
    }

    bool ready() const {
        return play && play->playState == PlayState::Playing && play->balls.size() == static_cast<size_t>(wanted);
    }

    int wanted;
    fs::path dir;
    std::unique_ptr<engine::testing::Harness> harness;
    GameScene* play = nullptr;
};

}  // namespace bench

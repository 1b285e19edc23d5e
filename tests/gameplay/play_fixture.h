#pragma once
// A headless engine with a fresh asset root and writable folder per test,
// level files written with the game's own writers, and a play started
// through GameScene::createScene and driven frame by frame.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "core/FileManager.h"
#include "core/MapFileData.h"
#include "core/StageFileData.h"
#include "engine/body_sprite.h"
#include "engine/director.h"
#include "engine/headless/harness.h"
#include "engine/scene.h"
#include "gameplay/BlockStatus.h"
#include "gameplay/GameScene.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/PlayerStatus.h"

namespace playtest {

namespace fs = std::filesystem;

constexpr float kPtm = 32.f;
constexpr float kFrame = 1.f / 60.f;

// Block values of a map record.
inline int Normal(int colour, int hp) { return 10000 + colour * 100 + hp; }
constexpr int kBomb = 20000;
constexpr int kMissile = 30000;
constexpr int kInvincible = 40000;
constexpr int kGold = 50000;

struct Cell {
    int x, y, value;
};

struct Wave {
    int mapType = MapType::Normal;
    int mapNumber = 1;
    int enemyMask = 0;
    int maxNum = 0;
    int speed = 21;
};

class PlayApp : public engine::Application {
public:
    bool onLaunch() override { return true; }
};

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = fs::temp_directory_path() /
               ("pellastra-play-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(base);
        fs::create_directories(base / "assets" / "mapData");
        fs::create_directories(base / "writable");
        engine::testing::HarnessOptions options;
        options.resourceRoot = (base / "assets").string();
        options.writablePath = (base / "writable").string();
        options.makeApplication = [] { return std::make_unique<PlayApp>(); };
        harness = std::make_unique<engine::testing::Harness>(options);
        ASSERT_TRUE(harness->launch());
    }

    void TearDown() override {
        harness.reset();
        fs::remove_all(base);
    }

    // A map of `gridIndex` (0: 18, 1: 22, 2: 26 cells) holding the blocks.
    static void WriteMap(int type, int number, int gridIndex, const std::vector<Cell>& cells, int bossKind = 0,
                         int bossHp = 0) {
        MapFileData map;
        map.BossKind = bossKind;
        map.BossHp = bossHp;
        map.MapSize = gridIndex;
        for (const Cell& c : cells) {
            map.cellX.push_back(c.x);
            map.cellY.push_back(c.y);
            map.blockValue.push_back(c.value);
        }
        ASSERT_TRUE(FileManager::GetInstance()->WriteMapFile(type, number, &map));
    }

    static void WriteStage(int number, const std::vector<Wave>& waves, int star1 = 1000, int star2 = 2000,
                           int star3 = 3000) {
        StageFileData stage;
        stage.Star1 = star1;
        stage.Star2 = star2;
        stage.Star3 = star3;
        for (const Wave& w : waves) {
            stage.mapType.push_back(w.mapType);
            stage.mapNumber.push_back(w.mapNumber);
            stage.enemyMask.push_back(w.enemyMask);
            stage.MaxNum.push_back(w.maxNum);
            stage.BalSped.push_back(w.speed);
        }
        ASSERT_TRUE(FileManager::GetInstance()->WriteStageFile(number, &stage));
    }

    // A one-wave numbered stage 1 on normal map 1.
    static void WriteOneWaveStage(int gridIndex, const std::vector<Cell>& cells, int speed = 21) {
        WriteMap(MapType::Normal, 1, gridIndex, cells);
        WriteStage(1, {Wave{MapType::Normal, 1, 0, 0, speed}});
    }

    // Opens the play as the running scene; null when it led to another scene.
    GameScene* Open(GameMode mode, int number, std::string match = "") {
        engine::Scene* scene = GameScene::createScene(mode, number, std::move(match));
        if (!scene) return nullptr;
        engine::Director& director = engine::Director::instance();
        if (director.runningScene())
            director.replaceScene(scene);
        else
            director.runFirstScene(scene);
        for (engine::Node* child : scene->getChildren())
            if (auto* play = dynamic_cast<GameScene*>(child)) return play;
        return nullptr;
    }

    // Opens the play and runs frames until the first ball waits on the paddle.
    GameScene* Start(GameMode mode, int number, std::string match = "") {
        GameScene* play = Open(mode, number, std::move(match));
        if (!play) return nullptr;
        for (int i = 0; i < 600 && play->playState != PlayState::Playing; ++i) Step();
        EXPECT_EQ(play->playState, PlayState::Playing);
        return play;
    }

    void Step(float dt = kFrame) { harness->step(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Runs frames until `done` holds; the frames run, or -1.
    template <class F>
    int FramesUntil(F done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (done()) return i;
        }
        return -1;
    }

    static b2Body* BodyOf(engine::BodySprite* sprite) { return sprite ? sprite->body() : nullptr; }
    template <class T>
    static T* RecordOf(engine::BodySprite* sprite) {
        b2Body* body = BodyOf(sprite);
        return body ? reinterpret_cast<T*>(body->GetUserData().pointer) : nullptr;
    }
    static BallStatus* Ball(GameScene* play, size_t i = 0) {
        return i < play->balls.size() ? RecordOf<BallStatus>(play->balls[i]) : nullptr;
    }
    static PlayerStatus* Paddle(GameScene* play) { return RecordOf<PlayerStatus>(play->player); }
    // The live block whose origin cell is (x, y), or null.
    static BlockStatus* BlockAt(GameScene* play, int x, int y) {
        for (engine::BodySprite* block : play->blocks) {
            auto* status = RecordOf<BlockStatus>(block);
            if (status && status->cell == engine::Vec2(static_cast<float>(x), static_cast<float>(y))) return status;
        }
        return nullptr;
    }
    static engine::BodySprite* BlockSpriteAt(GameScene* play, int x, int y) {
        for (engine::BodySprite* block : play->blocks) {
            auto* status = RecordOf<BlockStatus>(block);
            if (status && status->cell == engine::Vec2(static_cast<float>(x), static_cast<float>(y))) return block;
        }
        return nullptr;
    }
    static int Count(const GameScene* play, GameAction action) {
        int n = 0;
        for (const auto& [a, v] : play->gameActionLog) n += a == action;
        return n;
    }
    // The value of the last request of that action, or -1.
    static int LastValue(const GameScene* play, GameAction action) {
        int value = -1;
        for (const auto& [a, v] : play->gameActionLog)
            if (a == action) value = v;
        return value;
    }

    // Frees the held ball and sends it from `fromPx` with `velocity` (m/s).
    static void Throw(GameScene* play, engine::Vec2 fromPx, b2Vec2 velocity, size_t i = 0) {
        ASSERT_LT(i, play->balls.size());
        BallStatus* status = Ball(play, i);
        status->holdTime = 0;
        b2Body* body = BodyOf(play->balls[i]);
        body->SetType(b2_dynamicBody);
        PhysicsUtil::SetUnitMass(body);
        play->balls[i]->setPosition(fromPx);
        body->SetLinearVelocity(velocity);
    }

    fs::path base;
    std::unique_ptr<engine::testing::Harness> harness;
};

}  // namespace playtest

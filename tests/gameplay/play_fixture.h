#pragma once
// A headless engine with a fresh asset root and writable folder per test, the
// game's services as a new process finds them, level files written with the
// game's own writers, and a play started through GameScene::createScene and
// driven frame by frame.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "core/AudioManager.h"
#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MapFileData.h"
#include "core/NetworkManager.h"
#include "core/StageFileData.h"
#include "core/UserInfo.h"
#include "engine/headless/harness.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/headless/recording_host_channel.h"
#include "engine/nodes/body_sprite.h"
#include "engine/platform/jni_helper.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "frontend/MainScene.h"
#include "gameplay/BlockStatus.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/GameScene.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/PlayerStatus.h"
#include "support/fresh_game.h"
#include "support/game_probes.h"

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

// A short silent 16-bit mono PCM sound, for tests that hear what is played.
inline std::string TinyWav() {
    auto put = [](std::string& s, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) s.push_back(static_cast<char>(v >> (8 * k) & 0xFF));
    };
    const uint32_t samples = 80;
    std::string w = "RIFF";
    put(w, 36 + samples * 2, 4);
    w += "WAVEfmt ";
    put(w, 16, 4);
    put(w, 1, 2);
    put(w, 1, 2);
    put(w, 8000, 4);
    put(w, 16000, 4);
    put(w, 2, 2);
    put(w, 16, 2);
    w += "data";
    put(w, samples * 2, 4);
    w.append(samples * 2, '\0');
    return w;
}

// Every effect sound of the game ("snd01" to "snd42") as a tiny file under
// the asset root, so that each one plays.
inline void WriteEverySound(const std::filesystem::path& assets) {
    for (int i = 1; i <= 42; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "snd%02d", i);
        const std::filesystem::path path = assets / AudioManager::GetInstance()->EffPath(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << TinyWav();
    }
}

// How often the effect was played into the recording sound output.
inline int TimesPlayed(const engine::RecordingAudioBackend& audio, const char* sound) {
    const std::string path = AudioManager::GetInstance()->EffPath(sound);
    int n = 0;
    for (const engine::AudioCall& call : audio.calls())
        n += call.op == engine::AudioCall::Op::Play && call.path == path;
    return n;
}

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
        testsupport::FreshGameState();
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
        options.drawing = drawing;
        engine::JniHelper::setHostChannel(&host);
        harness = std::make_unique<engine::testing::Harness>(options);
        ASSERT_TRUE(harness->launch());
        // The player's record and settings, fresh in the writable folder, and
        // the host's language back to the first one whatever an earlier test set.
        MainManager::GetInstance()->languageCode = 0;
        MainManager::GetInstance()->Init();
    }

    void TearDown() override {
        harness.reset();
        testsupport::FreshGameState();
        engine::JniHelper::setHostChannel(nullptr);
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

    // A map whose one far block no test ball reaches keeps its wave open.
    static void WriteOpenMap(int type, int number) { WriteMap(type, number, 0, {{0, 17, Normal(0, 9)}}); }
    // A one-wave stage on such a map, with its star thresholds.
    static void WriteOpenMapStage(int stage, int star1, int star2, int star3) {
        WriteOpenMap(MapType::Normal, 1);
        WriteStage(stage, {Wave{}}, star1, star2, star3);
    }

    // Opens the play as the running scene; null when it led to another scene.
    GameScene* Open(GameMode mode, int number, std::string match = "") {
        engine::Scene* scene = GameScene::createScene(mode, number, std::move(match));
        if (!scene) return nullptr;
        engine::Director& director = engine::Director::instance();
        if (director.runningScene()) director.replaceScene(scene);
        else director.runFirstScene(scene);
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
        return BodyRecord<T>(sprite);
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
    // Sends the held ball down past the paddle and runs frames until it is lost.
    void LoseBall(GameScene* play) {
        Throw(play, {60, 150}, b2Vec2(0, -21));
        ASSERT_GT(FramesUntil([&] { return play->balls.empty(); }, 60), 0);
    }
    // The player's record as saved in "userInfo.json".
    static std::unique_ptr<UserInfo> SavedUser() {
        return std::unique_ptr<UserInfo>(FileManager::GetInstance()->ReadUserFile());
    }
    // A platform message from the host: the letter and its payload.
    static void HostMessage(char letter, std::vector<unsigned char> payload = {}) {
        testsupport::SendPlatformMessage(letter, payload);
    }
    // The main menu runs, alone.
    static bool AtMainMenu() {
        engine::Director& director = engine::Director::instance();
        engine::Scene* scene = director.runningScene();
        if (!scene || director.inTransition()) return false;
        for (engine::Node* child : scene->getChildren())
            if (dynamic_cast<MainScene*>(child)) return true;
        return false;
    }
    // The messages to the host with this code so far.
    int HostCalls(int code) const {
        int n = 0;
        for (const auto& call : host.calls())
            n += !call.args.empty() && std::holds_alternative<int>(call.args[0]) && std::get<int>(call.args[0]) == code;
        return n;
    }
    // The play of the running scene, or null when another scene runs.
    static GameScene* RunningPlay() { return testsupport::FirstChildOf<GameScene>(); }
    // The first popup of type T over the play, or null.
    template <class T>
    static T* PopupOver(GameScene* play) {
        engine::Node* scene = play ? play->getParent() : nullptr;
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<T*>(child)) return popup;
        return nullptr;
    }

    // A finger's tap on the middle of a node as it is drawn: down at one
    // frame, up at the next.
    void Tap(const engine::Node* node) {
        ASSERT_TRUE(node);
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->toWorldSpace({size.width / 2, size.height / 2});
        harness->touchDown(at.x, at.y);
        Step();
        harness->touchUp(at.x, at.y);
        Step();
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

    // Set by a fixture's constructor: each frame is drawn, and the harness
    // keeps the last frame's commands.
    bool drawing = false;
    fs::path base;
    engine::testing::RecordingHostChannel host;
    std::unique_ptr<engine::testing::Harness> harness;
};

}  // namespace playtest

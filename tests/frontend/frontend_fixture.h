#pragma once
// The game launched headless through its own delegate, on a resource root
// of its own: the images of the terms scene, a small terms file, the click
// and menu sounds, and either the generated level data of the build or an
// empty level folder the test fills. Every sprite frame the front end names
// is registered with a size, so buttons can be touched; host calls are
// recorded and the consent class answers what the test says.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "core/AppDelegate.h"
#include "core/AudioManager.h"
#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/NetworkManager.h"
#include "core/StageFileData.h"
#include "engine/audio/audio_engine.h"
#include "engine/headless/harness.h"
#include "engine/headless/log_capture.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/headless/recording_host_channel.h"
#include "engine/media_fixtures.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/jni_helper.h"
#include "engine/platform/key_value_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "frontend/GdprManager.h"
#include "frontend/MainScene.h"
#include "support/fresh_game.h"
#include "support/game_probes.h"

namespace fronttest {

namespace fs = std::filesystem;

// Frames the front end shows, with the sizes the tests touch them at.
struct FrameSize {
    std::string name;
    float w, h;
};
inline const std::vector<FrameSize>& FrontFrames() {
    static const std::vector<FrameSize> frames = [] {
        std::vector<FrameSize> f = {
            // clang-format off
            {"title.webp", 720, 160}, {"title_kr.webp", 720, 160}, {"title_jp.webp", 720, 160},
            {"exit.webp", 80, 80}, {"menu_common.webp", 720, 122}, {"menu_google.webp", 100, 100},
            {"ad_reward_main.webp", 160, 100}, {"menu_share.webp", 100, 100}, {"menu_more.webp", 100, 100},
            {"menu_option.webp", 100, 100}, {"gold_shop.webp", 240, 70}, {"star.webp", 150, 70},
            {"menu_mode.webp", 720, 150}, {"line_v.webp", 10, 110}, {"line_h.webp", 520, 10},
            {"stage_lock.webp", 110, 110}, {"text_bonus.webp", 60, 30}, {"text_boss.webp", 60, 30},
            {"text_stage off.webp", 60, 30},
            {"gdpr/board.webp", 676, 700}, {"gdpr/title_gdpr.webp", 300, 60}, {"gdpr/title_notice.webp", 300, 60},
            {"gdpr/content_gdpr.webp", 500, 300}, {"gdpr/content_notice.webp", 500, 300},
            {"gdpr/learnmore.webp", 180, 50}, {"gdpr/bt_close.webp", 70, 70}, {"gdpr/bt_agree_a.webp", 260, 90},
            {"gdpr/bt_agree_b.webp", 260, 90}, {"gdpr/bt_disagree.webp", 260, 90}, {"gdpr/bt_yes.webp", 260, 90},
            {"gdpr/bt_no.webp", 260, 90}, {"gdpr/loading.webp", 64, 64},
            {"everyday.webp", 700, 600}, {"everyday_kr.webp", 700, 600}, {"everyday_jp.webp", 700, 600},
            {"everyday_ok.webp", 200, 90}, {"everyday_ok_kr.webp", 200, 90}, {"gotit.webp", 120, 120},
            {"gotit_kr.webp", 120, 120}, {"gotit_jp.webp", 120, 120}, {"popup.webp", 90, 90},
            {"text_reward.webp", 300, 60}, {"gold_minigame.webp", 150, 150}, {"button_no.webp", 200, 90},
            {"button_yes.webp", 200, 90}, {"button_more.webp", 200, 90},
            // clang-format on
        };
        for (const char* stem : {"mode_shop", "mode_infinity", "mode_time", "mode_minigame", "mode_multi"})
            for (const char* suffix : {".webp", "_kr.webp", "_jp.webp"})
                f.push_back({std::string(stem) + suffix, 120, 120});
        for (const char* kind : {"stage_s", "stage_boss_s", "stage_bonus_s"})
            for (int stars = 0; stars <= 3; ++stars)
                f.push_back({std::string(kind) + std::to_string(stars) + ".webp", 110, 110});
        return f;
    }();
    return frames;
}

enum class LevelData { Generated, Own };

class FrontTest : public ::testing::Test {
protected:
    explicit FrontTest(LevelData levels = LevelData::Own) : levels(levels) {}

    void SetUp() override {
        testsupport::FreshGameState();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = fs::temp_directory_path() /
               ("pellastra-front-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(base);
        assets = base / "assets";
        writable = base / "writable";
        fs::create_directories(assets / "GameData");
        fs::create_directories(writable);
        const fs::path built(PELLASTRA_ASSET_DIR);
        if (levels == LevelData::Generated) fs::create_directory_symlink(built / "mapData", assets / "mapData");
        else fs::create_directories(assets / "mapData");
        fs::copy_file(built / "GameData" / "text.json", assets / "GameData" / "text.json");
        using engine::testing_media::pngBytes;
        using engine::testing_media::writeFile;
        writeFile(assets / "res/agree/popup.png", pngBytes(72, 54));
        writeFile(assets / "res/agree/notice_check_00.png", pngBytes(120, 80));
        writeFile(assets / "res/agree/notice_check_01.png", pngBytes(60, 50));
        const std::string wav = engine::testing_media::wavBytes({1, 8000, 16, 800});
        for (const char* name : {"05", "snd05"}) writeFile(assets / AudioManager::GetInstance()->EffPath(name), wav);
        writeFile(assets / AudioManager::GetInstance()->BgmPath("snd01"), wav);

        engine::FileUtils::setResourceRoot(assets.string());
        engine::SpriteFrameCache::clear();
        for (const FrameSize& f : FrontFrames())
            engine::SpriteFrameCache::add(f.name, engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, f.w, f.h)));
        engine::AudioEngine::setBackend(&audio);
        engine::JniHelper::setHostChannel(&host);
        MainManager* main = MainManager::GetInstance();
        main->languageCode = 0;
        main->rewardAdsReady[0] = true;
        main->rewardAdsReady[1] = false;
    }

    void TearDown() override {
        harness.reset();
        // The game state goes back to how a new process finds it.
        testsupport::FreshGameState();
        engine::JniHelper::setHostChannel(nullptr);
        engine::AudioEngine::setBackend(nullptr);
        fs::remove_all(base);
    }

    // Launches the game through a fresh delegate and runs the first frame.
    // The key-value store is read afresh from its file, as at a new start of the process.
    void Launch() {
        harness.reset();
        engine::FileUtils::setWritablePath((base / "elsewhere").string());
        engine::KeyValueStore::getBool("GDPR_AGREE");
        engine::testing::HarnessOptions options;
        options.resourceRoot = assets.string();
        options.writablePath = writable.string();
        options.makeApplication = [] { return std::make_unique<AppDelegate>(); };
        harness = std::make_unique<engine::testing::Harness>(options);
        ASSERT_TRUE(harness->launch());
        Step();
    }
    // What the consent class answers for the device's country (nullopt: no answer).
    void SetCountry(std::optional<std::string> country) {
        host.setAnswer(GdprManager::kHostClass, "gdpr_getCountry", std::move(country));
    }
    // A returning player: a record on file.
    void WriteRecord(const std::string& json = R"({"saveCount":1})") {
        std::ofstream(writable / "userInfo.json") << json;
    }

    void Step() { harness->step(); }
    void Frames(int n) { harness->stepFrames(n); }
    void Advance(double seconds) { harness->advance(seconds); }
    void Tap(engine::Vec2 at) {
        harness->touchDown(at.x, at.y);
        Step();
        harness->touchUp(at.x, at.y);
        Step();
    }
    // Presses at `from`, moves along `path` one point a frame, lifts at the last.
    void Drag(engine::Vec2 from, const std::vector<engine::Vec2>& path) {
        harness->touchDown(from.x, from.y);
        Step();
        for (engine::Vec2 p : path) {
            harness->touchMove(p.x, p.y);
            Step();
        }
        const engine::Vec2 end = path.empty() ? from : path.back();
        harness->touchUp(end.x, end.y);
        Step();
    }
    static engine::Vec2 Centre(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->toWorldSpace({size.width / 2, size.height / 2});
    }
    void TapNode(const engine::Node* node) { Tap(Centre(node)); }

    // The game's layer of the running scene (child 1), as T, or null.
    template <class T>
    static T* Running() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (!scene || scene->getChildrenCount() < 2) return nullptr;
        return dynamic_cast<T*>(scene->getChildren()[1]);
    }
    // The first child of the running scene of type T (a popup), or null.
    template <class T>
    static T* Over() {
        return testsupport::FirstChildOf<T>();
    }
    static std::string SceneName() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        return scene ? engine::Director::sceneName(*scene) : "none";
    }
    // Frames until the fade has ended.
    void SettleFade() {
        for (int i = 0; i < 60 && engine::Director::instance().inTransition(); ++i) Step();
    }

    // The entries of the key-value store as its file holds them: "key=value".
    std::vector<std::string> StoreFile() const {
        std::vector<std::string> out;
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile((writable / "keyvalue.xml").c_str()) != tinyxml2::XML_SUCCESS) return out;
        const tinyxml2::XMLElement* store = doc.FirstChildElement("store");
        for (const tinyxml2::XMLElement* e = store ? store->FirstChildElement("entry") : nullptr; e;
             e = e->NextSiblingElement("entry"))
            out.push_back(std::string(e->Attribute("key")) + "=" + (e->GetText() ? e->GetText() : ""));
        std::sort(out.begin(), out.end());
        return out;
    }
    // The effects played since the last look, by name ("snd05").
    std::vector<std::string> Effects() {
        std::vector<std::string> out;
        for (const engine::AudioCall& call : audio.calls()) {
            if (call.op != engine::AudioCall::Op::Play || call.loop) continue;
            const fs::path path(call.path);
            out.push_back(path.stem().string());
        }
        audio.clearCalls();
        return out;
    }
    // The messages to the host with this code so far.
    int HostCalls(int code) const {
        int n = 0;
        for (const auto& call : host.calls())
            n += call.cls == NetworkManager::kHostClass && !call.args.empty() &&
                 std::holds_alternative<int>(call.args[0]) && std::get<int>(call.args[0]) == code;
        return n;
    }

    // A returning player's main menu, arrived behind the usual fade and settled.
    MainScene* OpenMenu() {
        if (!harness) Launch();
        engine::Director::instance().replaceScene(MainScene::createScene(), engine::Transition::fade(0.2f));
        Step();
        SettleFade();
        Step();
        return Running<MainScene>();
    }
    // Whether the sprite shows the frame of that name.
    static bool Shows(const engine::Sprite* sprite, const std::string& frame) {
        return sprite && sprite->frame() && sprite->frame() == engine::SpriteFrameCache::find(frame);
    }
    // The first button under `root` whose normal image is the frame, or null.
    static engine::Button* FindButton(engine::Node* root, const std::string& frame) {
        if (auto* button = dynamic_cast<engine::Button*>(root); button && Shows(button->normalImage(), frame))
            return button;
        for (engine::Node* child : root->getChildren())
            if (engine::Button* found = FindButton(child, frame)) return found;
        return nullptr;
    }
    // A platform message from the host: the letter and its payload.
    static void HostMessage(char letter, const std::vector<unsigned char>& payload = {}) {
        testsupport::SendPlatformMessage(letter, payload);
    }

    // A stage file of `waves` waves whose map types are given.
    static void WriteStage(int number, const std::vector<int>& mapTypes) {
        StageFileData stage;
        stage.Star1 = 100;
        stage.Star2 = 200;
        stage.Star3 = 300;
        for (int type : mapTypes) {
            stage.mapType.push_back(type);
            stage.mapNumber.push_back(1);
            stage.enemyMask.push_back(0);
            stage.MaxNum.push_back(0);
            stage.BalSped.push_back(21);
        }
        ASSERT_TRUE(FileManager::GetInstance()->WriteStageFile(number, &stage));
    }

    LevelData levels;
    fs::path base, assets, writable;
    engine::RecordingAudioBackend audio;
    engine::testing::RecordingHostChannel host;
    engine::testing::LogCapture log;
    std::unique_ptr<engine::testing::Harness> harness;
};

}  // namespace fronttest

// The player's whole road, headless and in one process: the terms on a first
// run, the consent popup for a player in France, the logo, the main menu and
// its stage list, a play of stage 1 to its result and back to the menu, all
// by touch through the road pilot.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/MainManager.h"
#include "engine/headless/harness.h"
#include "engine/headless/log_capture.h"
#include "engine/headless/recording_host_channel.h"
#include "engine/platform/jni_helper.h"
#include "engine/platform/key_value_store.h"
#include "engine/scene/director.h"
#include "frontend/GdprManager.h"
#include "frontend/MainScene.h"
#include "headless_play.h"
#include "support/fresh_game.h"

namespace {

namespace fs = std::filesystem;

TEST(Road, FromTheLaunchThroughTheMenusToAResultAndBackToTheMenu) {
    testsupport::FreshGameState();
    std::string dir = (fs::temp_directory_path() / "pellastra-road-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    engine::testing::RecordingHostChannel host;
    host.setAnswer(GdprManager::kHostClass, "gdpr_getCountry", "FR");
    engine::JniHelper::setHostChannel(&host);
    engine::testing::LogCapture log;
    {
        engine::testing::HarnessOptions options;
        options.resourceRoot = PELLASTRA_ASSET_DIR;
        options.writablePath = dir;
        options.makeApplication = [] { return std::make_unique<AppDelegate>(); };
        engine::testing::Harness h(options);
        MainManager::GetInstance()->languageCode = 0;  // as the host's report before launch would
        ASSERT_TRUE(h.launch());

        HeadlessPlay play({GameMode::Stage, 1, true, true});
        long frames = 0;
        while (frames < 20000) {
            h.step();
            if (!play.AfterFrame(++frames)) break;
        }
        ASSERT_EQ(play.status(), HeadlessPlay::Status::Finished) << frames;
        EXPECT_TRUE(play.result().cleared);
        std::vector<std::string> scenes;
        for (const std::string& text : log.texts())
            if (text.rfind("scene: ", 0) == 0) scenes.push_back(text.substr(7));
        // The result board went home: the menu again, with the stars won and stage 2 open.
        EXPECT_EQ(scenes, (std::vector<std::string>{"AgreeScene", "GdprScene", "IntroScene", "MainScene", "GameScene",
                                                    "MainScene"}));
        EXPECT_TRUE(engine::KeyValueStore::getBool("GDPR_AGREE"));  // the pilot agreed
        engine::Scene* scene = engine::Director::instance().runningScene();
        ASSERT_TRUE(scene && scene->getChildrenCount() > 1);
        MainScene* menu = dynamic_cast<MainScene*>(scene->getChildren()[1]);
        ASSERT_NE(menu, nullptr);
        h.step();
        EXPECT_EQ(menu->StarLabel()->getString(), std::to_string(play.result().stars));
        EXPECT_EQ(MainManager::GetInstance()->GetStageClearIndex(), 0);
    }
    testsupport::FreshGameState();
    engine::JniHelper::setHostChannel(nullptr);
    fs::remove_all(dir);
}

}  // namespace

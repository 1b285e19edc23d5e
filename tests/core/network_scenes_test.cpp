/*
 * Drives the messages that change what is on screen, with the game launched in the headless
 * harness. A match start or an invitation goes to NetworkManager, the harness steps the engine,
 * and the tests look at the director's running and outgoing scenes. A match start takes effect at
 * the next step and not inside the call, so the checks are placed before and after stepping. The
 * last fixture launches nothing and covers the case without a running scene.
 */
#include <climits>
#include <string>

#include "core/AppDelegate.h"
#include "core/NetworkManager.h"
#include "core_fixture.h"
#include "engine/actions/action_basic.h"
#include "engine/headless/harness.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "gameplay/GameScene.h"
#include "host_log.h"

namespace coretest {
namespace {

// A launched game with normal map 7 among its assets and one layer of its own
// (child 1) over the running scene, as every screen has.
class NetworkScenes : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The length is given because the text begins with zero bytes; without it the string would
        // end at the first one and be empty.
        put(assets / "mapData" / "N_00007", std::string("\0\0\0\x05", 4));
        engine::testing::HarnessOptions options;
        options.resourceRoot = assets.string();
        options.writablePath = writable.string();
        // A delegate of its own, launched afresh whatever ran before in this process.
        options.makeApplication = [] { return std::make_unique<AppDelegate>(); };
        harness = std::make_unique<engine::testing::Harness>(options);
        ASSERT_TRUE(harness->launch());
        harness->step();
        scene = director().runningScene();
        ASSERT_NE(scene, nullptr);
        // Tests rely on child 1 being the screen's layer, so one is added when the first scene has
        // none.
        if (scene->getChildrenCount() < 2) scene->addChild(engine::Layer::create());
        layer = scene->getChildren()[1];
    }
    void TearDown() override {
        // The harness goes first, while the folders it was given and the base fixture are still in
        // place.
        harness.reset();
        CoreTest::TearDown();
    }
    static engine::Director& director() { return engine::Director::instance(); }
    // The play layer of the running scene, or null when it is no play.
    static GameScene* RunningPlay() {
        engine::Scene* running = director().runningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* play = dynamic_cast<GameScene*>(child)) return play;
        return nullptr;
    }
    engine::Layer* AddPopup() {
        engine::Layer* popup = engine::Layer::create();
        scene->addChild(popup, 10);
        return popup;
    }

    HostLog host;
    std::unique_ptr<engine::testing::Harness> harness;
    NetworkManager* net = TemplateSingleton<NetworkManager>::GetInstance();
    // Borrowed from the director, as is layer. After a match start it serves to identify the
    // outgoing scene.
    engine::Scene* scene = nullptr;
    engine::Node* layer = nullptr;
};

TEST_F(NetworkScenes, AMatchStartReplacesTheSceneOneStepLaterWithAFade) {
    AddPopup();
    // The flags are set beforehand so that their reset is visible: a match start clears the three
    // match flags and keeps the sign-in.
    net->isDisconnected = net->isMyRematch = net->isEnemyRematch = net->isSignedIn = true;
    net->ReceiveStartMulti("7:Rival", 7);
    EXPECT_FALSE(net->isDisconnected || net->isMyRematch || net->isEnemyRematch);
    EXPECT_TRUE(net->isSignedIn);
    EXPECT_EQ(director().runningScene(), scene);  // nothing happens inside the call

    harness->step();
    GameScene* match = RunningPlay();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->gameMode, GameMode::Multi);
    EXPECT_EQ(match->stageNumber, 7);
    EXPECT_EQ(match->matchInfo, "7:Rival");
    EXPECT_TRUE(director().inTransition());
    EXPECT_EQ(director().outgoingScene(), scene);

    // The fade is still running after 0.15 seconds and over after 0.25, when the old scene has
    // been let go.
    harness->advance(0.15);
    EXPECT_TRUE(director().inTransition());
    harness->advance(0.1);
    EXPECT_FALSE(director().inTransition());
    EXPECT_EQ(director().outgoingScene(), nullptr);
    EXPECT_EQ(RunningPlay(), match);
}

TEST_F(NetworkScenes, AMatchStartAlsoReplacesAHeldPlay) {
    // Held as a popup holds the play: its actions, updates and input stop.
    layer->runAction(engine::Delay::create(100.f));
    // Pausing returns what was paused, and the same sets are resumed at the end so the director is
    // not left held.
    auto actions = director().actionManager().pauseAllRunningActions();
    auto updates = director().scheduler().pauseAllTargetsWithMinPriority(INT_MIN);
    director().dispatcher().pauseListeners(layer, true);
    net->ReceiveStartMulti("", 7);
    harness->step();
    EXPECT_NE(RunningPlay(), nullptr);
    director().actionManager().resumeTargets(actions);
    director().scheduler().resumeTargets(updates);
}

TEST_F(NetworkScenes, AMatchOnAMapThatCannotBePlayedIsIgnored) {
    net->isDisconnected = true;
    // Values below the range, beyond it, and 8, for which this fixture puts no map. The
    // lost-connection flag must survive, since a refused start changes nothing.
    for (int map : {0, -1, 8, 566, 567, 100000}) net->ReceiveStartMulti("x", map);
    harness->stepFrames(30);
    EXPECT_EQ(director().runningScene(), scene);
    EXPECT_TRUE(net->isDisconnected);
}

TEST_F(NetworkScenes, AnInvitationDropsThePopupsAndWakesTheLayer) {
    // Weak references do not keep the popups alive, so they turn null once the popups are freed.
    engine::WeakRef<engine::Node> first(AddPopup());
    engine::WeakRef<engine::Node> second(AddPopup());
    director().dispatcher().pauseListeners(layer, true);  // as the popups' opener did

    std::vector<signed char> message(NetworkManager::kMessageMinBytes, 0);
    message[0] = 'n';
    net->ReceiveInterMsg(message.data());
    // The popups leave the scene within the call, but whether they were freed is checked after a
    // step.
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    EXPECT_EQ(scene->getChildren()[1], layer);
    EXPECT_FALSE(engine::EventDispatcher::isPaused(layer));
    harness->step();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(director().runningScene(), scene);
}

class NoScene : public CoreTest {};

TEST_F(NoScene, MatchStartsAndInvitationsAreIgnored) {
    // The map exists, so the refusal below comes from the missing scene and not from the map.
    put(assets / "mapData" / "N_00001", std::string("\0\0\0\x05", 4));
    HostLog host;
    NetworkManager* net = TemplateSingleton<NetworkManager>::GetInstance();
    net->isDisconnected = true;
    net->ReceiveStartMulti("x", 1);
    net->ReceiveInvite();
    EXPECT_TRUE(net->isDisconnected);
    EXPECT_EQ(engine::Director::instance().runningScene(), nullptr);
}

}  // namespace
}  // namespace coretest

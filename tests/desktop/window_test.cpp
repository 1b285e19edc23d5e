// The game in a real window (SDL2 on Xvfb): synthetic mouse and key events
// reach the play the way a player's would, and closing the window ends the
// run with status 0.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/desktop/desktop_loop.h"
#include "engine/desktop/gl_surface.h"
#include "engine/headless/recording_host_channel.h"
#include "engine/nodes/body_sprite.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/jni_helper.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "gameplay/GameScene.h"
#include "support/display.h"
#include "support/fresh_game.h"

namespace {

namespace fs = std::filesystem;

// The window shows the design area at half size.
constexpr int kWidth = 360, kHeight = 640;

// Finds the play among the scene's direct children; null when there is no scene or no such child.
GameScene* PlayIn(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<GameScene*>(child)) return play;
    return nullptr;
}

// Window points of a design point.
SDL_Point WindowPoint(engine::Vec2 design) {
    // Design y grows upwards and window y downwards, so y is flipped before halving: design (360,
    // 228) becomes window (180, 526).
    return {static_cast<int>(std::lround(design.x * kWidth / 720)),
            static_cast<int>(std::lround((1280 - design.y) * kHeight / 1280))};
}

// Motion and button events use different members of the SDL_Event union, so the type decides which
// fields are filled.
void PushMouse(Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = at.x;
        e.motion.y = at.y;
        // The motion has to report the left button as held to count as a drag.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
    }
    // SDL copies the event into its queue, so a local one will do.
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// Sets up the application without the headless harness, so the real window loop can run it. The
// host channel records the game's calls to the platform.
class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // Windows of other tests on a shared display could take the pointer.
        if (!testsupport::ensureDisplay(why, true)) GTEST_SKIP() << why;
        // SDL's dummy driver needs no sound card; it must be chosen before audio is opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("pellastra-window-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        engine::FileUtils::setResourceRoot(PELLASTRA_ASSET_DIR);
        engine::FileUtils::setWritablePath(dir.string() + "/");
        // Paths and host channel are in place before the application is initialised below.
        engine::JniHelper::setHostChannel(&host);
        testsupport::FreshGameState();
        engine_app_init(nullptr);
        app = engine::Application::instance();
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override {
        engine::Director::instance().reset();
        testsupport::FreshGameState();
        // The channel points at a member of this fixture, so it must be detached before the
        // fixture is destroyed.
        engine::JniHelper::setHostChannel(nullptr);
        // With an error code remove_all does not throw, even if a skipped SetUp left dir empty.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Tells whether a recorded call had this code as its first argument. Calls with no arguments
    // or a first argument of another type are passed over, since std::get would throw on them.
    bool HostGot(int code) const {
        for (const engine::testing::HostCall& call : host.calls())
            if (!call.args.empty() && std::get_if<int>(&call.args[0]) && std::get<int>(call.args[0]) == code)
                return true;
        return false;
    }

    fs::path dir;
    engine::testing::RecordingHostChannel host;
    engine::Application* app = nullptr;
};

TEST_F(GameWindow, TheMouseDragsThePaddleEscapeIsTheBackKeyAndClosingEndsTheRun) {
    engine::WindowRunOptions run;
    run.width = kWidth;
    run.height = kHeight;
    run.frameLimit = 1200;  // a stuck run fails instead of hanging
    // A weak reference, so the callback sees null instead of a dangling pointer once the play is
    // gone.
    engine::WeakRef<GameScene> play;
    float paddleBefore = 0.f, paddleAfter = 0.f;
    bool backReached = false;
    long stepAt = 0;
    int step = 0;
    // A small state machine run once per frame: step names the next action, and stepAt holds the
    // frame of the last one, so the game gets some frames to respond.
    run.beforeEvents = [&](engine::GlSurface&, long frames) {
        engine::Director& director = engine::Director::instance();
        if (step == 0 && director.runningScene()) {
            engine::Scene* scene = GameScene::createScene(GameMode::Stage, 1, "");
            play = PlayIn(scene);
            director.replaceScene(scene, engine::Transition::fade(0.2f));
            step = 1;
        }
        GameScene* p = play.get();
        if (!p) return;
        // Input waits until the fade is over and play has begun.
        const bool playing = p->playState == PlayState::Playing && !director.inTransition();
        if (step == 1 && playing && p->player) {
            // The finger goes down on the paddle and drags it 200 to the left.
            const engine::Vec2 at = p->player->getParent()->toWorldSpace(p->player->getPosition());
            paddleBefore = at.x;
            PushMouse(SDL_MOUSEBUTTONDOWN, WindowPoint(at));
            // Four moves of 50 make 200 design units, which is 100 window points.
            for (int i = 1; i <= 4; ++i) PushMouse(SDL_MOUSEMOTION, WindowPoint(at - engine::Vec2(50.f * i, 0)));
            step = 2;
            stepAt = frames;
        } else if (step == 2 && frames >= stepAt + 10) {
            paddleAfter = p->player->getParent()->toWorldSpace(p->player->getPosition()).x;
            PushMouse(SDL_MOUSEBUTTONUP, WindowPoint({paddleAfter, 228}));
            step = 3;
            stepAt = frames;
        } else if (step == 3 && frames >= stepAt + 30) {
            // Forget earlier calls, so a code found later can only come from the Escape key.
            host.clear();
            PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
            PushKey(SDL_KEYUP, SDLK_ESCAPE);
            step = 4;
            stepAt = frames;
        } else if (step == 4 && frames >= stepAt + 3) {
            backReached = HostGot(83);  // pausing hides the banner ad
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            step = 5;
        }
    };
    std::string error;
    const int status = engine::runWindow(*app, run, error);
    EXPECT_EQ(status, 0) << error;
    // Checked before the positions, which would still be 0 if the frame limit had ended the run
    // early.
    ASSERT_EQ(step, 5) << "the run ended before the play was driven";
    // The tolerance of 2 design units equals one window point.
    EXPECT_NEAR(paddleAfter, paddleBefore - 200, 2);
    EXPECT_TRUE(backReached);
}

}  // namespace

// A frame of a real play drawn by the GL renderer with the generated art:
// every block shows at its cell and the paddle where its body is. Each is
// checked by drawing the frame with and without it.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "engine/desktop/gl_surface.h"
#include "engine/headless/harness.h"
#include "engine/nodes/body_sprite.h"
#include "engine/render/png_file.h"
#include "engine/render/render_queue.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "gameplay/GameScene.h"
#include "support/display.h"
#include "support/fresh_game.h"
#include "support/screen_shot.h"

namespace {

namespace fs = std::filesystem;

using testsupport::kShotHeight;
using testsupport::kShotWidth;
constexpr float kPtm = 32.f;

class PlayScreenshot : public testsupport::ShotTest {
protected:
    PlayScreenshot() : ShotTest("pellastra-shot-") {}
    void SetUp() override {
        ShotTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testsupport::FreshGameState();
        engine::testing::HarnessOptions o;
        o.resourceRoot = PELLASTRA_ASSET_DIR;
        o.writablePath = dir.string();
        o.drawing = true;
        // A delegate of its own, launched afresh whatever ran before in this process.
        o.makeApplication = [] { return std::make_unique<AppDelegate>(); };
        harness = std::make_unique<engine::testing::Harness>(o);
    }
    void TearDown() override {
        harness.reset();
        testsupport::FreshGameState();
        ShotTest::TearDown();
    }

    std::vector<uint8_t> Draw() {
        std::vector<uint8_t> rgba = testsupport::DrawShot(*surface, harness->lastFrame());
        EXPECT_FALSE(rgba.empty());
        return rgba;
    }
    // The pixel at a design point.
    static engine::Color4B At(const std::vector<uint8_t>& rgba, engine::Vec2 p) {
        return testsupport::ShotPixel(rgba, p);
    }
    // Where a body is, in design points.
    static engine::Vec2 BodyAt(engine::BodySprite* sprite) {
        const b2Vec2 metres = sprite->body()->GetPosition();
        return sprite->getParent()->toWorldSpace({metres.x * kPtm, metres.y * kPtm});
    }

    std::unique_ptr<engine::testing::Harness> harness;
};

TEST_F(PlayScreenshot, BlocksShowAtTheirCellsAndThePaddleWhereItsBodyIs) {
    ASSERT_TRUE(harness->launch());
    harness->stepFrames(2);
    engine::Scene* scene = GameScene::createScene(GameMode::Stage, 1, "");
    GameScene* play = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* p = dynamic_cast<GameScene*>(child)) play = p;
    ASSERT_NE(play, nullptr);
    engine::WeakRef<GameScene> alive(play);
    engine::Director::instance().replaceScene(scene, engine::Transition::fade(0.2f));
    for (int i = 0; i < 600 && alive.get() &&
                    (play->playState != PlayState::Playing || engine::Director::instance().inTransition());
         ++i)
        harness->step();
    ASSERT_TRUE(alive.get());
    ASSERT_EQ(play->playState, PlayState::Playing);
    ASSERT_FALSE(play->blocks.empty());
    ASSERT_NE(play->player, nullptr);

    const std::vector<uint8_t> all = Draw();
    // For a look with the file tool: PELLASTRA_SHOT=path keeps the frame.
    if (const char* keep = std::getenv("PELLASTRA_SHOT")) engine::writePng(keep, all, kShotWidth, kShotHeight);
    EXPECT_GT(harness->lastFrame().stats().drawCalls, 0u);

    // The same frame without the blocks and the paddle.
    for (engine::BodySprite* block : play->blocks) block->setVisible(false);
    play->player->setVisible(false);
    harness->step();
    const std::vector<uint8_t> bare = Draw();

    auto differs = [](engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
    };
    for (engine::BodySprite* block : play->blocks) {
        const engine::Vec2 cell = BodyAt(block);
        // A quarter of the way in from the centre, clear of the centre's mark.
        const engine::Vec2 inside = cell + engine::Vec2(block->getContentSize().width / 4, 0);
        EXPECT_TRUE(differs(At(all, inside), At(bare, inside))) << "block at " << cell.x << "," << cell.y;
    }
    const engine::Vec2 paddle = BodyAt(play->player);
    EXPECT_TRUE(differs(At(all, paddle), At(bare, paddle))) << "paddle at " << paddle.x << "," << paddle.y;
    // Beside the paddle, on the same row, nothing changes.
    const engine::Vec2 beside = paddle + engine::Vec2(paddle.x < 360 ? 200.f : -200.f, 0);
    EXPECT_FALSE(differs(At(all, beside), At(bare, beside)));
}

}  // namespace

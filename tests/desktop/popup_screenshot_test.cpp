// The in-game popups drawn by the GL renderer with the generated art over a
// real play: each popup's buttons, panels and figures show where they are
// placed (checked by drawing the frame with and without each), and the dim
// layer darkens the play below. PELLASTRA_SHOTS=folder keeps one PNG per
// popup for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/MainManager.h"
#include "core/TextManager.h"
#include "engine/headless/harness.h"
#include "engine/nodes/label.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/render/png_file.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "frontend/ContinuePopup.h"
#include "frontend/CountDownPopup.h"
#include "frontend/GamePausePopup.h"
#include "frontend/GameResultPopup.h"
#include "frontend/MessagePopup.h"
#include "frontend/WaveNoticePopup.h"
#include "gameplay/GameScene.h"
#include "support/fresh_game.h"
#include "support/game_probes.h"
#include "support/screen_shot.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

using testsupport::kShotHeight;
using testsupport::kShotWidth;

class PopupScreenshot : public testsupport::ShotTest {
protected:
    PopupScreenshot() : ShotTest("pellastra-popup-shot-") {}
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
        ASSERT_TRUE(harness->launch());
        harness->stepFrames(2);
        MainManager::GetInstance()->languageCode = 1;  // English, the plain frames

        // A play of stage 1 under the popups, held as the game holds it.
        engine::Scene* scene = GameScene::createScene(GameMode::Stage, 1, "");
        play = testsupport::FirstChildOf<GameScene>(scene);
        ASSERT_NE(play, nullptr);
        engine::Director::instance().replaceScene(scene, engine::Transition::fade(0.2f));
        for (int i = 0;
             i < 600 && (play->playState != PlayState::Playing || engine::Director::instance().inTransition()); ++i)
            harness->step();
        ASSERT_EQ(play->playState, PlayState::Playing);
        bare = Draw();
    }
    void TearDown() override {
        harness.reset();
        testsupport::FreshGameState();
        ShotTest::TearDown();
    }

    // The frame as drawn now, read back (a step of no time draws it afresh).
    std::vector<uint8_t> Draw() {
        harness->step(0.f);
        std::vector<uint8_t> rgba = testsupport::DrawShot(*surface, harness->lastFrame());
        EXPECT_FALSE(rgba.empty());
        return rgba;
    }
    static engine::Color4B At(const std::vector<uint8_t>& rgba, Vec2 p) { return testsupport::ShotPixel(rgba, p); }
    static int Difference(engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    static int Brightness(engine::Color4B c) { return c.r + c.g + c.b; }
    static Vec2 Centre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->toWorldSpace({size.width / 2, size.height / 2});
    }

    // Keeps the frame for a look when asked.
    void Keep(const std::vector<uint8_t>& rgba, const std::string& name) {
        if (const char* folder = std::getenv("PELLASTRA_SHOTS"))
            engine::writePng((fs::path(folder) / (name + ".png")).string(), rgba, kShotWidth, kShotHeight);
    }

    // Each node shows: some pixel inside it changes when it is hidden.
    void ExpectShown(const std::vector<std::pair<const char*, engine::Node*>>& nodes) {
        const std::vector<uint8_t> shown = Draw();
        for (const auto& [name, node] : nodes) {
            ASSERT_NE(node, nullptr) << name;
            const engine::Size size = node->getContentSize();
            node->setVisible(false);
            const std::vector<uint8_t> hidden = Draw();
            node->setVisible(true);
            // Every other screen pixel across its box (its centre alone when it has no size).
            int most = 0;
            const int columns = std::max(1, static_cast<int>(size.width / 4)),
                      rows = std::max(1, static_cast<int>(size.height / 4));
            for (int i = 0; i < columns; ++i) {
                for (int j = 0; j < rows; ++j) {
                    const Vec2 local(size.width * (static_cast<float>(i) + 0.5f) / static_cast<float>(columns),
                                     size.height * (static_cast<float>(j) + 0.5f) / static_cast<float>(rows));
                    const Vec2 p = node->toWorldSpace(local);
                    most = std::max(most, Difference(At(shown, p), At(hidden, p)));
                }
            }
            const Vec2 c = Centre(node);
            EXPECT_GT(most, 40) << name << " at " << c.x << "," << c.y;
        }
    }
    // Nothing of `cover` is drawn over `label`: hiding it changes no pixel
    // inside the label's box.
    void ExpectUncovered(const char* name, engine::Node* label, engine::Node* cover) {
        const std::vector<uint8_t> shown = Draw();
        cover->setVisible(false);
        const std::vector<uint8_t> hidden = Draw();
        cover->setVisible(true);
        const engine::Size size = label->getContentSize();
        ASSERT_GT(size.width, 4.f) << name;
        int most = 0;
        for (float x = 2; x <= size.width - 2; x += 2)
            for (float y = 2; y <= size.height - 2; y += 2) {
                const Vec2 p = label->toWorldSpace({x, y});
                most = std::max(most, Difference(At(shown, p), At(hidden, p)));
            }
        EXPECT_LT(most, 40) << name;
    }
    // The counter's green plus badge lies clear of the figure on it: with the
    // figure hidden, no pixel of its box is the badge's green.
    void ExpectClearOfBadge(const char* name, engine::Node* label) {
        label->setVisible(false);
        const std::vector<uint8_t> bareCounter = Draw();
        label->setVisible(true);
        const engine::Size size = label->getContentSize();
        ASSERT_GT(size.width, 4.f) << name;
        int green = 0;
        for (float x = 0; x <= size.width; x += 2)
            for (float y = 0; y <= size.height; y += 2) {
                const engine::Color4B c = At(bareCounter, label->toWorldSpace({x, y}));
                if (c.g > 120 && c.g > c.r + 60 && c.g > c.b + 40) ++green;
            }
        EXPECT_EQ(green, 0) << name;
    }
    // The play shows darker through the dim layer at a point the popup leaves bare.
    void ExpectDimmed(const std::vector<uint8_t>& shot, Vec2 p) {
        EXPECT_LT(Brightness(At(shot, p)), Brightness(At(bare, p)) * 0.5) << p.x << "," << p.y;
    }

    std::unique_ptr<engine::testing::Harness> harness;
    GameScene* play = nullptr;
    std::vector<uint8_t> bare;
};

TEST_F(PopupScreenshot, TheMessageBoxShowsItsPanelTextAndButtons) {
    play->OnPause();
    auto* box = MessagePopup::CreateLayer(
        TextManager::GetInstance()->GetText(7), MessagePopupBtnType::YesNo, [] {}, [] {});
    play->getParent()->addChild(box, 1, 1);
    harness->stepFrames(2);
    const std::vector<uint8_t> shot = Draw();
    Keep(shot, "message_box");
    ExpectShown({{"panel", box->GetMessageLabel()->getParent()},
                 {"text", box->GetMessageLabel()},
                 {"yes", box->GetYesButton()},
                 {"no", box->GetNoButton()}});
    ExpectDimmed(shot, {360, 1000});
}

TEST_F(PopupScreenshot, TheCountDownShowsItsWindowAndNumber) {
    play->OnPause();
    auto* count = CountDownPopup::CreateLayer([] {});
    play->getParent()->addChild(count);
    harness->stepFrames(30);  // "3", held
    const std::vector<uint8_t> shot = Draw();
    Keep(shot, "count_down");
    ExpectShown({{"window", count->GetNumbers()[0]->getParent()}, {"3", count->GetNumbers()[0]}});
    ExpectDimmed(shot, {360, 1200});
}

TEST_F(PopupScreenshot, ThePausePopupShowsItsSwitchesAndButtons) {
    play->OnClick_Pause(nullptr);
    auto* pause = testsupport::FirstChildOf<GamePausePopup>(play->getParent());
    ASSERT_NE(pause, nullptr);
    harness->stepFrames(2);
    const std::vector<uint8_t> shot = Draw();
    Keep(shot, "pause");
    ExpectShown({{"music", pause->GetMusicSwitch()},
                 {"effects", pause->GetEffectsSwitch()},
                 {"exit", pause->GetExitButton()},
                 {"continue", pause->GetContinueButton()}});
    ExpectDimmed(shot, {360, 900});
}

TEST_F(PopupScreenshot, TheWaveNoticeShowsTheWaveAndItsRowOverTheUndimmedPlay) {
    play->OnPause();
    auto* notice = WaveNoticePopup::CreateLayer(GameMode::Stage, 12, 1, 3, 0b100, [] {});
    play->getParent()->addChild(notice);
    harness->stepFrames(30);  // faded in
    const std::vector<uint8_t> shot = Draw();
    Keep(shot, "wave_notice");
    std::vector<std::pair<const char*, engine::Node*>> nodes = {{"window", notice->GetWaveLabel()->getParent()},
                                                                {"wave number", notice->GetWaveLabel()}};
    for (engine::Node* child : notice->GetRow()->getChildren())
        if (child->getContentSize().width > 20) nodes.push_back({"step", child});
    ExpectShown(nodes);
    // No dim layer: the play is as bright as before away from the window.
    EXPECT_LT(Difference(At(shot, {360, 1250}), At(bare, {360, 1250})), 40);
}

TEST_F(PopupScreenshot, TheContinueOfferShowsItsBoardPriceAndCountDown) {
    play->RunGameAction(GameAction::Continue, 0);
    auto* offer = testsupport::FirstChildOf<ContinuePopup>(play->getParent());
    ASSERT_NE(offer, nullptr);
    harness->stepFrames(60);
    const std::vector<uint8_t> shot = Draw();
    Keep(shot, "continue_offer");
    ExpectShown({{"close", offer->GetCloseButton()},
                 {"pay", offer->GetPayButton()},
                 {"price", offer->GetPriceLabel()},
                 {"count-down", offer->GetCountDownLabel()},
                 {"title", offer->GetTitleImage()},
                 {"gold", offer->GetGoldLabel()}});
    ExpectDimmed(shot, {20, 1250});
}

TEST_F(PopupScreenshot, TheResultBoardOfEachModeShowsItsElements) {
    play->playScore = 9000;
    play->RunGameAction(GameAction::Result, 1);  // stage 1 cleared with its stars
    auto* board = testsupport::FirstChildOf<GameResultPopup>(play->getParent());
    ASSERT_NE(board, nullptr);
    harness->stepFrames(150);  // the stars in and the gold counted
    std::vector<uint8_t> shot = Draw();
    Keep(shot, "result_stage");
    ASSERT_GT(play->resultStars, 0);
    for (int i = 0; i < play->resultStars; ++i)
        ExpectShown({{"star", board->GetStarAnimation(i)}});  // held at their end
    ExpectShown({{"stage", board->GetStageLabel()},
                 {"score box", board->GetSingleBox()},
                 {"gold box", board->GetGoldBox()},
                 {"retry", board->GetRetryButtonA()},
                 {"next", board->GetNextButton()},
                 {"menu", board->GetMenuButton()},
                 {"share", board->GetShareButton()},
                 {"shop", board->GetShopButton()},
                 {"reward", board->GetRewardButton()}});
    ExpectDimmed(shot, {20, 1250});
    board->removeFromParent();

    struct Mode {
        const char* name;
        GameMode mode;
        std::vector<int> data;
        std::function<std::vector<std::pair<const char*, engine::Node*>>(GameResultPopup*)> elements;
    } modes[] = {
        {"result_goldstage",
         GameMode::GoldStage,
         {320},
         [](GameResultPopup* b) -> std::vector<std::pair<const char*, engine::Node*>> {
             return {{"title", b->GetTitleImage()}, {"gold", b->GetGoldGameLabel()}, {"next", b->GetNextButton()}};
         }},
        {"result_infinity",
         GameMode::Infinity,
         {4, 10, 1000, 1200, 19},
         [](GameResultPopup* b) -> std::vector<std::pair<const char*, engine::Node*>> {
             return {{"wave box", b->GetWaveBox()},
                     {"score box", b->GetScoreBox()},
                     {"leader", b->GetLeaderButton()},
                     {"retry", b->GetRetryButtonB()}};
         }},
        {"result_time",
         GameMode::Time,
         {5000, 6000, 94},
         [](GameResultPopup* b) -> std::vector<std::pair<const char*, engine::Node*>> {
             return {{"title", b->GetTitleImage()}, {"score box", b->GetScoreBox()}, {"gold box", b->GetGoldBox()}};
         }},
        {"result_multi",
         GameMode::Multi,
         {1, 3, 54},
         [](GameResultPopup* b) -> std::vector<std::pair<const char*, engine::Node*>> {
             return {{"win", b->GetWinImage()}, {"wins", b->GetSingleBox()}, {"retry", b->GetRetryButtonB()}};
         }},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        auto* other = GameResultPopup::CreateLayer(
            m.mode, m.data, [] {}, [] {}, [] {});
        play->getParent()->addChild(other);
        harness->stepFrames(150);
        shot = Draw();
        Keep(shot, m.name);
        ExpectShown(m.elements(other));
        other->removeFromParent();
    }
}

TEST_F(PopupScreenshot, TheStageNumberAndTheGoldShowClearOfTheImagesBesideThem) {
    // The continue offer: its "STAGE" title ends before the number begins.
    play->RunGameAction(GameAction::Continue, 0);
    auto* offer = testsupport::FirstChildOf<ContinuePopup>(play->getParent());
    ASSERT_NE(offer, nullptr);
    harness->stepFrames(2);
    ExpectUncovered("offer's stage number", offer->GetStageLabel(), offer->GetTitleImage());
    offer->removeFromParent();

    // The result board: the caption on the stage number, and the shop
    // button's plus badge beside the gold.
    play->RunGameAction(GameAction::Result, 1);
    auto* board = testsupport::FirstChildOf<GameResultPopup>(play->getParent());
    ASSERT_NE(board, nullptr);
    harness->stepFrames(150);  // the gold counted up
    engine::Label* stage = board->GetStageLabel();
    ASSERT_EQ(stage->getChildrenCount(), 1u);
    ExpectUncovered("board's stage number", stage, stage->getChildren()[0]);
    ExpectClearOfBadge("board's gold", board->GetGoldLabel());
}

}  // namespace

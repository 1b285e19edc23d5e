// The result board: what each mode shows from its data, the sound, the stars
// and the gold count-up, every button, the back key and the host's messages.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/NetworkManager.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/label.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/scene/event_dispatcher.h"
#include "frontend/GameResultPopup.h"
#include "frontend/MainScene.h"
#include "frontend/ShopPopup.h"
#include "popup_fixture.h"

namespace popuptest {
namespace {

using engine::Vec2;
using Names = std::vector<std::string>;

class Board : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        NetworkManager* network = NetworkManager::GetInstance();
        // The manager is a singleton that outlives a test, so flags set by an earlier versus test
        // would otherwise choose this board's buttons.
        network->isDisconnected = network->isMyRematch = network->isEnemyRematch = false;
        engine::SkeletonNode::setDurationOverride("spine/result.json", "play", 0.5f);
    }
    // The callbacks are numbered 0 retry, 1 next, 2 menu, the order that Outcomes::Only is asked
    // in. The popup pointer can be set after creation because the callbacks read it when they run.
    GameResultPopup* Open(GameMode mode, std::vector<int> data) {
        GameResultPopup* board =
            GameResultPopup::CreateLayer(mode, std::move(data), outcomes.Make(0), outcomes.Make(1), outcomes.Make(2));
        outcomes.popup = board;
        scene->addChild(board);
        return board;
    }
    // The elements that show, by name.
    static std::set<std::string> ShownOf(GameResultPopup* b) {
        // These names are the vocabulary of ModeCase::shown; an element renamed here must be
        // renamed in the cases too.
        const std::pair<const char*, engine::Node*> elements[] = {
            {"stage", b->GetStageLabel()},    {"title", b->GetTitleImage()},       {"share", b->GetShareButton()},
            {"stars", b->GetStarHolder()},    {"goldgame", b->GetGoldGameLabel()}, {"win", b->GetWinImage()},
            {"wave", b->GetWaveBox()},        {"score", b->GetScoreBox()},         {"single", b->GetSingleBox()},
            {"goldbox", b->GetGoldBox()},     {"retryA", b->GetRetryButtonA()},    {"leader", b->GetLeaderButton()},
            {"next", b->GetNextButton()},     {"retryB", b->GetRetryButtonB()},    {"search", b->GetSearchButton()},
            {"reward", b->GetRewardButton()}, {"menu", b->GetMenuButton()},        {"shop", b->GetShopButton()},
        };
        std::set<std::string> shown;
        for (const auto& [name, node] : elements)
            if (Shown(node)) shown.insert(name);
        return shown;
    }
    // The child with that tag must exist and be a label, as the cast checks neither. Tag 3 of the
    // gold box, for one, is a sprite.
    static std::string Text(engine::Node* box, int tag) {
        return static_cast<engine::Label*>(box->getChildByTag(tag))->getString();
    }
    // Read afresh at each call, so the result moves when a reward or a pack is credited during a
    // test.
    static int Gold() { return MainManager::GetInstance()->GetGold(); }
    Outcomes outcomes{3};  // retry, next, menu
};

// Opened as a stage, yet it also checks elements a stage hides, such as the win image and the
// search button: the tree is the same in each mode and only visibility differs.
TEST_F(Board, BuildsOneTreeForEveryModeAtItsPlaces) {
    // A stage's figures are won, last stage, stage number, stars, score and gold earned.
    GameResultPopup* b = Open(GameMode::Stage, {1, 0, 7, 0, 100, 10});
    engine::Node* root = b->GetRoot();
    auto* dim = dynamic_cast<engine::ColorLayer*>(root->getChildren()[0]);
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->getOpacity(), 235);
    engine::Node* board = root->getChildren()[1];
    EXPECT_EQ(FrameName(board), "result_board.webp");
    EXPECT_EQ(board->getPosition(), Vec2(359, 525));
    // Positions are relative to the parent given. Retry A and the leaderboard share one place, and
    // next, retry B and search another, so no mode may show two buttons of the same group.
    struct Place {
        const engine::Node* node;
        const char* frame;
        engine::Node* parent;
        Vec2 at;
    } places[] = {
        {b->GetShopButton(), "gold_shop.webp", board, {184, 808}},
        {b->GetTitleImage(), "text_infinity.webp", board, {314, 722}},
        {b->GetWinImage(), "win.webp", board, {312, 529}},
        {b->GetWaveBox(), "box2.webp", board, {320, 562}},
        {b->GetScoreBox(), "box2.webp", board, {320, 432}},
        {b->GetSingleBox(), "box.webp", board, {320, 362}},
        {b->GetGoldBox(), "box.webp", board, {320, 272}},
        {b->GetMenuButton(), "button_menu.webp", root, {182, 229}},
        {b->GetRetryButtonA(), "button_retry_a.webp", root, {292, 229}},
        {b->GetLeaderButton(), "button_leader.webp", root, {292, 229}},
        {b->GetNextButton(), "button_next.webp", root, {489, 229}},
        {b->GetRetryButtonB(), "button_retry_b.webp", root, {489, 229}},
        {b->GetSearchButton(), "button_search.webp", root, {489, 229}},
        {b->GetShareButton(), "share.webp", root, {119, 817}},
        {b->GetRewardButton(), "ad_reward_result_ko.webp", root, {360, 70}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.frame);
        EXPECT_EQ(FrameName(p.node), p.frame);
        EXPECT_EQ(p.node->getParent(), p.parent);
        EXPECT_EQ(p.node->getPosition(), p.at);
        // These are siblings of the board panel, so their z order is what puts them over it.
        if (p.parent == root) {
            EXPECT_EQ(p.node->getLocalZOrder(), 1);
        }
    }
    // FrameName looks at a button's normal image, so the disabled one is compared by frame
    // pointer.
    EXPECT_EQ(b->GetShopButton()->disabledImage()->frame(), engine::SpriteFrameCache::find("gold_shop2.webp"));
    EXPECT_EQ(b->GetRetryButtonB()->disabledImage()->frame(), engine::SpriteFrameCache::find("button_retry_b2.webp"));
    EXPECT_EQ(b->GetGoldLabel()->getParent(), b->GetShopButton());
    EXPECT_EQ(b->GetGoldLabel()->getLocalZOrder(), 10);
    // Anchored at its right edge, so the number grows to the left while it counts up.
    EXPECT_EQ(b->GetGoldLabel()->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(b->GetGoldLabel()->getPosition(), Vec2(195, 35));
    EXPECT_EQ(b->GetStageLabel()->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(b->GetStageLabel()->getPosition(), Vec2(347, 720));
    EXPECT_EQ(ChildFrames(b->GetStageLabel()), (Names{"text_stage.webp"}));
    // The star places and their hidden animations.
    engine::Node* stars = b->GetStarHolder();
    // Three empty star images and three animations. The animations' higher z order sorts them
    // last, so children 0 to 2 are the images.
    ASSERT_EQ(stars->getChildrenCount(), 6u);
    for (int i = 0; i < 3; ++i) {
        engine::SkeletonNode* star = b->GetStarAnimation(i);
        // The places are at x 164, 315 and 466.
        EXPECT_EQ(star->getPosition(), Vec2(164.f + 151.f * static_cast<float>(i), 534));
        EXPECT_EQ(star->getLocalZOrder(), 2);
        EXPECT_EQ(star->jsonFile(), "spine/result.json");
        EXPECT_FALSE(star->isVisible());
        EXPECT_EQ(FrameName(stars->getChildren()[static_cast<size_t>(i)]), "star0.webp");
    }
    // The shines behind the win image, at its centre.
    EXPECT_EQ(FrameName(b->GetWinImage()->getChildByTag(1)), "shine_spot.webp");
    EXPECT_EQ(FrameName(b->GetWinImage()->getChildByTag(2)), "shine.webp");
    // The win image is 240 by 120, so its centre is (120, 60).
    EXPECT_EQ(b->GetWinImage()->getChildByTag(2)->getPosition(), Vec2(120, 60));
    // The frame is registered at 256 by 256, so 288 shows that the node is given a size of its
    // own.
    EXPECT_EQ(b->GetWinImage()->getChildByTag(2)->getContentSize(), engine::Size(288, 288));
    EXPECT_EQ(b->GetWinImage()->getChildByTag(2)->getLocalZOrder(), -1);
    // Box lines: left ones start 180 left of the box centre, right ones end 180 right of it.
    engine::Node* wave = b->GetWaveBox();
    EXPECT_EQ(Text(wave, 1), "WAVE");
    // None of the figures passed in is 2500: a stage does not fill this hidden box, which keeps
    // the text it was built with.
    EXPECT_EQ(Text(wave, 2), "2500");
    EXPECT_EQ(Text(wave, 3), "BEST");
    // The box is 460 by 110 with its centre at (230, 55), so the left texts start at x 50, the
    // right ones end at x 410, and the lines lie at y 82 and 28.
    EXPECT_EQ(wave->getChildByTag(1)->getPosition(), Vec2(230 - 180, 55 + 27));
    EXPECT_EQ(wave->getChildByTag(1)->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(wave->getChildByTag(4)->getPosition(), Vec2(230 + 180, 55 - 27));
    EXPECT_EQ(wave->getChildByTag(4)->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(wave->getChildByTag(4)->getColor(), engine::Color3B(250, 244, 95));
    EXPECT_EQ(Text(b->GetScoreBox(), 1), "SCORE");
    // "BEST!" comes from the fixture's text list, while the wave box above says "BEST", which is
    // not in that list.
    EXPECT_EQ(Text(b->GetScoreBox(), 3), "BEST!");
    EXPECT_EQ(Text(b->GetGoldBox(), 1), "GOLD");
    EXPECT_EQ(FrameName(b->GetGoldBox()->getChildByTag(3)), "gold.webp");
}

// One board and all it should show. The texts map holds entries for visible elements only, so a
// figure in a hidden box must not be listed.
struct ModeCase {
    const char* what;
    GameMode mode;
    std::vector<int> data;
    bool disconnected;
    std::set<std::string> shown;
    const char* sound;
    std::map<std::string, std::string> texts;  // element: text shown
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.what; }

class BoardOfMode : public Board, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(BoardOfMode, ShowsTheModesElementsAndFigures) {
    const ModeCase& c = GetParam();
    // Has to be set before the board opens, because the choice between retry and search is already
    // visible right after that.
    NetworkManager::GetInstance()->isDisconnected = c.disconnected;
    GameResultPopup* b = Open(c.mode, c.data);
    EXPECT_EQ(ShownOf(b), c.shown);
    // Exactly one sound, the cheerful or the sad one; a second effect at opening would fail here.
    EXPECT_EQ(Sounds(), (Names{c.sound}));
    // The versus board still shows its shop button, so being disabled has to be checked apart from
    // being shown.
    EXPECT_EQ(b->GetShopButton()->isEnabled(), c.mode != GameMode::Multi);
    // Collected from what is visible and compared as a whole, so an extra element fails just as a
    // wrong figure does.
    std::map<std::string, std::string> texts;
    if (Shown(b->GetStageLabel())) texts["stage"] = b->GetStageLabel()->getString();
    if (Shown(b->GetTitleImage())) texts["title"] = FrameName(b->GetTitleImage());
    if (Shown(b->GetGoldGameLabel())) texts["goldgame"] = b->GetGoldGameLabel()->getString();
    if (Shown(b->GetWinImage()))
        texts["win"] = FrameName(b->GetWinImage()) + (Shown(b->GetWinImage()->getChildByTag(1)) ? " shining" : "");
    if (Shown(b->GetWaveBox())) texts["wave"] = Text(b->GetWaveBox(), 2) + "/" + Text(b->GetWaveBox(), 4);
    if (Shown(b->GetScoreBox())) texts["score"] = Text(b->GetScoreBox(), 2) + "/" + Text(b->GetScoreBox(), 4);
    if (Shown(b->GetSingleBox())) texts["single"] = Text(b->GetSingleBox(), 1) + " " + Text(b->GetSingleBox(), 2);
    if (Shown(b->GetGoldBox())) {
        texts["goldbox"] = Text(b->GetGoldBox(), 2);
        // The icon sits 30 pixels left of the value.
        const engine::Node* value = b->GetGoldBox()->getChildByTag(2);
        // The value is anchored at its right edge, so its position less its width is its left
        // edge, and a longer number pushes the icon further left.
        EXPECT_FLOAT_EQ(b->GetGoldBox()->getChildByTag(3)->getPositionX(),
                        value->getPositionX() - value->getContentSize().width - 30);
    }
    EXPECT_EQ(texts, c.texts);
    // Time attack has no wave box, so the score box moves up by 100 from its usual y of 432.
    if (c.mode == GameMode::Time) {
        EXPECT_EQ(b->GetScoreBox()->getPosition(), Vec2(320, 532));
    }
}

// The figures depend on the mode. Endless takes wave, best wave, score, best score and gold; time
// attack score, best and gold; versus won, wins and gold; the gold stage and the mini-game just
// gold. A last stage loses its next button, and a versus board offers search instead of retry once
// the opponent is gone.
INSTANTIATE_TEST_SUITE_P(
    Modes, BoardOfMode,
    ::testing::Values(
        // clang-format off
        ModeCase{"StageCleared", GameMode::Stage, {1, 0, 7, 2, 9000, 168}, false,
                 {"stage", "share", "stars", "single", "goldbox", "retryA", "next", "reward", "menu", "shop"}, "snd10",
                 {{"stage", "7"}, {"single", "SCORE 9000"}, {"goldbox", "168"}}},
        ModeCase{"LastStageCleared", GameMode::Stage, {1, 1, 3000, 3, 500, 10}, false,
                 {"stage", "share", "stars", "single", "goldbox", "retryA", "reward", "menu", "shop"}, "snd10",
                 {{"stage", "3000"}, {"single", "SCORE 500"}, {"goldbox", "10"}}},
        ModeCase{"StageLost", GameMode::Stage, {0, 0, 7, 0, 9000, 84}, false,
                 {"stage", "share", "stars", "single", "goldbox", "retryB", "reward", "menu", "shop"}, "snd11",
                 {{"stage", "7"}, {"single", "SCORE 9000"}, {"goldbox", "84"}}},
        ModeCase{"GoldStage", GameMode::GoldStage, {0}, false,
                 {"title", "share", "next", "goldgame", "reward", "menu", "shop"}, "snd10",
                 {{"title", "text_mini.webp"}, {"goldgame", "0"}}},
        ModeCase{"Endless", GameMode::Infinity, {4, 10, 1000, 1200, 19}, false,
                 {"title", "share", "wave", "score", "goldbox", "leader", "retryB", "reward", "menu", "shop"}, "snd10",
                 {{"title", "text_infinity.webp"}, {"wave", "4/10"}, {"score", "1000/1200"}, {"goldbox", "19"}}},
        ModeCase{"MiniGame", GameMode::MiniGame, {10}, false,
                 {"title", "share", "goldgame", "retryB", "reward", "menu", "shop"}, "snd10",
                 {{"title", "text_mini.webp"}, {"goldgame", "10"}}},
        ModeCase{"TimeAttack", GameMode::Time, {5000, 6000, 94}, false,
                 {"title", "share", "score", "goldbox", "leader", "retryB", "reward", "menu", "shop"}, "snd10",
                 {{"title", "text_timeattack.webp"}, {"score", "5000/6000"}, {"goldbox", "94"}}},
        ModeCase{"VersusWon", GameMode::Multi, {1, 3, 54}, false,
                 {"title", "win", "single", "goldbox", "retryB", "menu", "shop"}, "snd10",
                 {{"title", "text_multi.webp"}, {"win", "win.webp shining"}, {"single", "WIN 3"}, {"goldbox", "54"}}},
        ModeCase{"VersusLostOpponentGone", GameMode::Multi, {0, 3, 27}, true,
                 {"title", "win", "single", "goldbox", "search", "menu", "shop"}, "snd11",
                 {{"title", "text_multi.webp"}, {"win", "lose.webp"}, {"single", "WIN 3"}, {"goldbox", "27"}}},
        // Figures missing from a short vector show as 0.
        ModeCase{"ShortData", GameMode::Stage, {1}, false,
                 {"stage", "share", "stars", "single", "goldbox", "retryA", "next", "reward", "menu", "shop"}, "snd10",
                 {{"stage", "0"}, {"single", "SCORE 0"}, {"goldbox", "0"}}},
        ModeCase{"NoData", GameMode::Multi, {}, false,
                 {"title", "win", "single", "goldbox", "retryB", "menu", "shop"}, "snd11",
                 // clang-format on
                 {{"title", "text_multi.webp"}, {"win", "lose.webp"}, {"single", "WIN 0"}, {"goldbox", "0"}}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.what; });

TEST_F(Board, EarnedStarsAppearPointTwoSecondsApartOnceEachEvenWhenRefreshedMeanwhile) {
    GameResultPopup* b = Open(GameMode::Stage, {1, 0, 7, 2, 9000, 168});
    EXPECT_EQ(Sounds(), (Names{"snd10"}));
    // A refresh while stars are still waiting must neither start them again nor drop them, or the
    // sound counts below would be off.
    b->OnRefresh(false);  // within the delays
    Step();
    EXPECT_TRUE(b->GetStarAnimation(0)->isVisible());
    EXPECT_EQ(b->GetStarAnimation(0)->currentAnimation(0), "play");
    EXPECT_FALSE(b->GetStarAnimation(1)->isVisible());
    EXPECT_EQ(Sounds(), (Names{"snd12"}));
    b->OnRefresh(true);
    // One step has passed already, so this makes eleven, just short of 0.2 s at 60 steps a second;
    // the next step is the twelfth.
    Frames(10);
    EXPECT_FALSE(b->GetStarAnimation(1)->isVisible());
    Step();  // 0.2 s
    EXPECT_TRUE(b->GetStarAnimation(1)->isVisible());
    EXPECT_EQ(Sounds(), (Names{"snd12"}));
    b->OnRefresh(false);
    // A full second is far beyond a third star's delay, so its absence means that it was not
    // earned.
    Frames(60);
    EXPECT_FALSE(b->GetStarAnimation(2)->isVisible());
    EXPECT_TRUE(Sounds().empty());

    // No star for a lost stage.
    b = Open(GameMode::Stage, {0, 0, 7, 0, 9000, 84});
    // The first board is still in the scene, but its stars are done, so the only sound left to
    // hear is the new board's.
    Frames(60);
    EXPECT_FALSE(b->GetStarAnimation(0)->isVisible());
    EXPECT_EQ(Sounds(), (Names{"snd11"}));
}

TEST_F(Board, TheGoldCountsUpFromTheGoldBeforeToThePlayersGold) {
    // The step is a thirtieth of the gold earned, rounded down but at least 1: 168 / 30 gives 5,
    // and 10 / 30 gives 0 and so 1.
    struct Case {
        int earned;
        int step;  // the growth per step
    } cases[] = {{10, 1}, {3000, 100}, {168, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earned);
        // The player's gold already includes what was earned, so the label has to start at the
        // total less that amount.
        const int total = Gold();
        GameResultPopup* b = Open(GameMode::Time, {1, 1, c.earned});
        engine::Label* label = b->GetGoldLabel();
        EXPECT_EQ(label->getString(), std::to_string(total - c.earned));
        Frames(59);
        EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
        Step();  // a second: green
        // Sixty steps in, the colour changes but the number does not; the first growth comes two
        // steps later.
        EXPECT_EQ(label->getColor(), engine::Color3B::GREEN);
        EXPECT_EQ(label->getString(), std::to_string(total - c.earned));
        Frames(2);  // the first step
        EXPECT_EQ(label->getString(), std::to_string(total - c.earned + c.step));
        int last = total - c.earned;
        // Checks that the number never falls or passes the total. With 10 earned it arrives after
        // ten growths and must then hold; with 168 it has reached only 145 after 29 growths, and
        // the last one adds the other 23.
        for (int f = 0; f < 57; ++f) {
            Step();
            const int shown = std::stoi(label->getString());
            EXPECT_GE(shown, last);
            EXPECT_LE(shown, total);
            last = shown;
        }
        // This is step 119. Even a count that reached its total long ago stays green until the
        // thirtieth growth at step 120.
        EXPECT_EQ(label->getColor(), engine::Color3B::GREEN);
        Step();  // the thirtieth step, white, and the player's gold
        EXPECT_EQ(label->getString(), std::to_string(total));
        EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
        b->removeFromParent();
    }
}

TEST_F(Board, ARefreshDuringTheCountUpNeverTakesTheGoldBack) {
    const int total = Gold();
    GameResultPopup* b = Open(GameMode::Stage, {1, 0, 1, 0, 9000, 3000});
    engine::Label* label = b->GetGoldLabel();
    // Growths come at steps 62, 64 and so on, so about five of 100 are done and some 2500 gold is
    // still to be counted.
    Frames(70);
    const int midway = std::stoi(label->getString());
    ASSERT_LT(midway, total);
    b->OnRefresh(false);  // the shop closed, say
    EXPECT_EQ(label->getString(), std::to_string(total));
    // The interrupted count would have had some twenty more growths in this time. None may write
    // its smaller number over the total.
    for (int f = 0; f < 40; ++f) {
        Step();
        EXPECT_EQ(label->getString(), std::to_string(total));
    }

    // The reward video's gold ('y'): one step later the count starts again
    // from what is shown up to the new total.
    HostMessage('y');
    const int rewarded = Gold();
    // The video pays the board's earned gold a second time, here another 3000.
    ASSERT_EQ(rewarded, total + 3000);
    EXPECT_EQ(label->getString(), std::to_string(total));
    // One step for the message to be taken up and sixty for the pause before the number moves.
    Frames(61);
    EXPECT_EQ(label->getString(), std::to_string(total));
    Frames(2);
    EXPECT_EQ(label->getString(), std::to_string(total + 100));
    // Step 120 after the message: 29 growths of 100 are done, and the thirtieth falls on the next
    // step.
    Frames(57);
    EXPECT_EQ(label->getString(), std::to_string(total + 2900));
    Step();
    EXPECT_EQ(label->getString(), std::to_string(rewarded));
}

TEST_F(Board, RetryNextAndMenuCloseItAndTheBackKeyIsTheMenu) {
    struct Way {
        const char* what;
        int button;  // 0 retry A, 1 next, 2 menu, 3 retry B, -1 back key
        int outcome;
        // The first figure chooses which retry there is: a won stage shows retry A and next, a
        // lost one retry B.
        std::vector<int> data;
    } ways[] = {{"retry A", 0, 0, {1, 0, 7, 0, 10, 10}},
                {"next", 1, 1, {1, 0, 7, 0, 10, 10}},
                {"menu", 2, 2, {1, 0, 7, 0, 10, 10}},
                {"retry B", 3, 0, {0, 0, 7, 0, 10, 10}},
                {"back key", -1, 2, {0, 0, 7, 0, 10, 10}}};
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        // Resets the counts in place, so the callbacks made by Open still point at a live object.
        outcomes = Outcomes(3);
        GameResultPopup* b = Open(GameMode::Stage, w.data);
        // Does not keep the board alive, so it tells at the end whether the board was really
        // destroyed and not just hidden.
        engine::WeakRef<GameResultPopup> alive(b);
        Sounds();
        if (w.button < 0) {
            // Two presses before one step must still give a single menu outcome and a single click
            // sound.
            harness->keyPress(engine::KeyCode::BACK);
            harness->keyPress(engine::KeyCode::BACK);
            Step();
        } else {
            // The order has to match the numbering of Way::button.
            engine::Button* buttons[] = {b->GetRetryButtonA(), b->GetNextButton(), b->GetMenuButton(),
                                         b->GetRetryButtonB()};
            Tap(buttons[w.button]);
        }
        EXPECT_EQ(outcomes.runs, outcomes.Only(w.outcome));
        // The callback ran before the board was taken out of the scene, so it may still use the
        // board's parent.
        EXPECT_TRUE(outcomes.inParent);
        EXPECT_EQ(Sounds(), (Names{"snd05"}));
        EXPECT_EQ(alive.get(), nullptr);
    }
}

TEST_F(Board, LeaderboardShareAndTheRewardVideoLeaveTheBoardOpen) {
    host.clear();
    // Endless mode is used because its board has the leaderboard button beside share and reward.
    GameResultPopup* b = Open(GameMode::Infinity, {4, 10, 1000, 1200, 19});
    Sounds();
    Tap(b->GetLeaderButton());
    EXPECT_EQ(HostCalls(70), 1);
    EXPECT_EQ(Sounds(), (Names{"snd05"}));
    Tap(b->GetShareButton());
    EXPECT_EQ(HostCalls(92), 1);
    EXPECT_EQ(Sounds(), (Names{"snd05"}));

    // The video is offered by the board; a loaded one ('x') enables the
    // button at the next refresh, and a click disables it for good.
    EXPECT_FALSE(b->GetRewardButton()->isEnabled());
    HostMessage('x');
    // The message alone does not touch an open board; the button follows at the refresh below.
    EXPECT_FALSE(b->GetRewardButton()->isEnabled());
    b->OnRefresh(false);
    EXPECT_TRUE(b->GetRewardButton()->isEnabled());
    Tap(b->GetRewardButton());
    EXPECT_EQ(HostCalls(85), 1);
    // Unlike the other buttons here, the reward button makes no click sound.
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(b->GetRewardButton()->isEnabled());
    // A tap on the disabled button must not ask the host for a second video.
    Tap(b->GetRewardButton());
    EXPECT_EQ(HostCalls(85), 1);
    HostMessage('x');  // only the host's half comes back
    b->OnRefresh(false);
    EXPECT_FALSE(b->GetRewardButton()->isEnabled());
    // Neither the host calls nor the video close the board or run a callback.
    EXPECT_EQ(b->getParent(), scene);
    EXPECT_EQ(outcomes.runs, (std::vector<int>{0, 0, 0}));

    // An index outside the language table names the first language's image.
    MainManager::GetInstance()->languageCode = 40;
    EXPECT_EQ(FrameName(Open(GameMode::Stage, {})->GetRewardButton()), "ad_reward_result_ko.webp");
}

TEST_F(Board, TheShopLiesOverTheBoardAndReturnsToItWithTheGold) {
    GameResultPopup* b = Open(GameMode::Stage, {1, 0, 7, 0, 10, 3000});
    Sounds();
    b->OnClick_Shop(nullptr);
    EXPECT_EQ(Sounds(), (Names{"snd05"}));
    ShopPopup* shop = nullptr;
    // The shop is a child of the scene beside the board, not of the board itself.
    for (engine::Node* child : scene->getChildren())
        if (auto* s = dynamic_cast<ShopPopup*>(child)) shop = s;
    ASSERT_TRUE(shop);
    engine::WeakRef<ShopPopup> shopAlive(shop);
    EXPECT_FALSE(shop->IsFromGame());  // the full shop, with its items
    // The board's buttons must not hear touches while the shop lies over them.
    EXPECT_TRUE(engine::EventDispatcher::isPaused(b->GetMenuButton()));
    // No step has run since the board opened, so the count-up still stands at its start, 3000
    // below the player's gold.
    EXPECT_EQ(b->GetGoldLabel()->getString(), std::to_string(Gold() - 3000));
    shop->OnClick_Close(nullptr);
    Step();  // the release pool lets the closed shop go
    EXPECT_EQ(shopAlive.get(), nullptr);
    EXPECT_FALSE(engine::EventDispatcher::isPaused(b->GetMenuButton()));
    // Closing the shop refreshes the board, which shows the full gold at once instead of resuming
    // the count.
    EXPECT_EQ(b->GetGoldLabel()->getString(), std::to_string(Gold()));
    // A tap that works proves the listeners were resumed, not merely reported as such.
    Tap(b->GetMenuButton());
    EXPECT_EQ(outcomes.runs, outcomes.Only(2));

    // A versus board's shop button is disabled.
    b = Open(GameMode::Multi, {1, 3, 54});
    Tap(b->GetShopButton());
    EXPECT_EQ(b->getParent(), scene);
    for (engine::Node* child : scene->getChildren()) EXPECT_EQ(dynamic_cast<ShopPopup*>(child), nullptr);
}

TEST_F(Board, AVersusRetryAsksForTheRematchOnceAndTheBoardStays) {
    NetworkManager* network = NetworkManager::GetInstance();
    // The match starts again only when both sides have asked: code 27 goes out in either case,
    // code 29 only if the opponent asked first.
    struct Case {
        bool opponentAsked;
        int starts;  // code 29
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponentAsked);
        host.clear();
        // The tap sets this flag and the singleton keeps it, so the second case has to start with
        // it cleared.
        network->isMyRematch = false;
        network->isEnemyRematch = c.opponentAsked;
        GameResultPopup* b = Open(GameMode::Multi, {0, 2, 20});
        Sounds();
        Tap(b->GetRetryButtonB());
        EXPECT_EQ(Sounds(), (Names{"snd05"}));
        EXPECT_TRUE(network->isMyRematch);
        EXPECT_EQ(HostCalls(27), 1);
        EXPECT_EQ(HostCalls(29), c.starts);
        // The button stays in sight but is disabled, so the second tap below cannot send another
        // request.
        EXPECT_TRUE(b->GetRetryButtonB()->isVisible());
        EXPECT_FALSE(b->GetRetryButtonB()->isEnabled());
        Tap(b->GetRetryButtonB());
        EXPECT_EQ(HostCalls(27), 1);
        // Unlike in a stage, retry here neither closes the board nor runs the retry callback.
        EXPECT_EQ(b->getParent(), scene);
        EXPECT_EQ(outcomes.runs, (std::vector<int>{0, 0, 0}));
    }
}

TEST_F(Board, WhenTheOpponentLeavesAToastShowsAndSearchTakesRetrysPlace) {
    host.clear();
    GameResultPopup* b = Open(GameMode::Multi, {1, 5, 60});
    ASSERT_TRUE(b->GetRetryButtonB()->isVisible());
    HostMessage('u');
    EXPECT_EQ(HostCalls(93), 0);  // one step later
    EXPECT_TRUE(b->GetRetryButtonB()->isVisible());
    Step();
    ASSERT_EQ(HostCalls(93), 1);
    EXPECT_FALSE(b->GetRetryButtonB()->isVisible());
    EXPECT_TRUE(b->GetSearchButton()->isVisible());
    HostMessage('y');  // not a versus board's business
    HostMessage('j');  // the opponent is back
    Step();
    // Two in all, one for the leaving and one for the return; the reward message between them adds
    // none.
    EXPECT_EQ(HostCalls(93), 2);
    EXPECT_TRUE(b->GetRetryButtonB()->isVisible());
    EXPECT_FALSE(b->GetSearchButton()->isVisible());

    // Search: a new main menu after the fade and a new search; no callback runs.
    HostMessage('u');
    Step();
    Sounds();
    Tap(b->GetSearchButton());
    EXPECT_EQ(Sounds(), (Names{"snd05"}));
    // The tap asks the host for the search at once, before the fade has ended.
    EXPECT_EQ(HostCalls(20), 1);
    harness->keyPress(engine::KeyCode::BACK);  // too late: the board is leaving
    ASSERT_GT(FramesUntil([] { return AtMainMenu(); }, 30), 0);
    // The back key would normally run the menu callback; during the fade it must not, or two ways
    // out would run at once.
    EXPECT_EQ(outcomes.runs, (std::vector<int>{0, 0, 0}));
}

TEST_F(Board, OtherModesTakeOnlyTheRewardVideosGold) {
    host.clear();
    GameResultPopup* b = Open(GameMode::Time, {100, 100, 10});
    // Long enough for the whole count-up, a second of pause and a second of growth, so the label
    // is at rest when it is read.
    Frames(120);
    const std::string shown = b->GetGoldLabel()->getString();
    HostMessage('u');
    HostMessage('z', {0});  // a gold pack, credited by the bridge
    Frames(120);
    // Proves that the pack was credited, so the unchanged label below means the board ignored the
    // message.
    EXPECT_GT(Gold(), std::stoi(shown));
    EXPECT_EQ(b->GetGoldLabel()->getString(), shown);
    // The opponent's leaving matters to a versus board only: here retry stays, search stays hidden
    // and no toast is sent.
    EXPECT_TRUE(b->GetRetryButtonB()->isVisible());
    EXPECT_FALSE(b->GetSearchButton()->isVisible());
    EXPECT_EQ(HostCalls(93), 0);
}

}  // namespace
}  // namespace popuptest

// The main menu: what it shows and where, its double refresh and the pause
// pair inside it, the list's starting place, the platform messages, the
// buttons and the codes they send, the back key and the daily attendance.

#include <string>
#include <vector>

#include "core/TextManager.h"
#include "engine/actions/actions.h"
#include "engine/scene/event_dispatcher.h"
#include "frontend/EveryDayEventPopup.h"
#include "frontend/ExitGamePopup.h"
#include "frontend/GameCenterPopup.h"
#include "frontend/GameOptionPopup.h"
#include "frontend/ListItemDelegate.h"
#include "frontend/MessagePopup.h"
#include "frontend/RewardPopup.h"
#include "frontend/ShopPopup.h"
#include "frontend_fixture.h"
#include "gameplay/GameScene.h"

namespace fronttest {
namespace {

using engine::Vec2;

class MainMenu : public FrontTest {
protected:
    MainMenu() : FrontTest(LevelData::Generated) {}
    void SetUp() override {
        FrontTest::SetUp();
        WriteRecord(R"({"saveCount":1,"gold":1234,"starList":[3,2,1],"lastAccessEventTime":1700000000})");
    }
    static bool Paused(engine::Node* node) { return engine::EventDispatcher::isPaused(node); }
};

TEST_F(MainMenu, TheScreenShowsItsPartsWhereTheyBelongInThePlayersLanguage) {
    const struct {
        int language;
        const char *title, *modes;
    } cases[] = {{0, "title_kr.webp", "_kr.webp"}, {1, "title.webp", ".webp"}, {2, "title_jp.webp", "_jp.webp"}};
    for (const auto& c : cases) {
        MainManager::GetInstance()->languageCode = c.language;
        harness.reset();
        MainScene* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(Shows(menu->TitleSprite(), c.title)) << c.language;
        const struct {
            std::string frame;
            Vec2 centre;
        } buttons[] = {
            {"exit.webp", {674, 1121 + 110}},       // on the title, whose corner is at (0, 1121)
            {"menu_google.webp", {63, 1010 + 61}},  // on the top bar, corner (0, 1010)
            {"ad_reward_main.webp", {265, 1071}},
            {"menu_share.webp", {452, 1071}},
            {"menu_more.webp", {557, 1071}},
            {"menu_option.webp", {662, 1071}},
            {"gold_shop.webp", {128, 982}},
            {std::string("mode_shop") + c.modes, {360 - 264, 65}},
            {std::string("mode_infinity") + c.modes, {360 - 132, 65}},
            {std::string("mode_time") + c.modes, {360, 65}},
            {std::string("mode_minigame") + c.modes, {360 + 132, 65}},
            {std::string("mode_multi") + c.modes, {360 + 264, 65}},
        };
        for (const auto& b : buttons) {
            engine::Button* button = FindButton(menu, b.frame);
            ASSERT_NE(button, nullptr) << b.frame;
            EXPECT_EQ(Centre(button), b.centre) << b.frame;
            EXPECT_EQ(button->pressedImage()->getColor(), engine::Color3B::GRAY) << b.frame;
        }
        // The gold button and the stars lie over everything else; the list is
        // a bottom-up table of 720 x 842 at (0, 178) that does not bounce.
        EXPECT_EQ(FindButton(menu, "gold_shop.webp")->getLocalZOrder(), 10);
        EXPECT_EQ(menu->GoldLabel()->getAnchorPoint(), Vec2(1, 0.5f));
        EXPECT_EQ(menu->GoldLabel()->getPosition(), Vec2(195, 35));
        EXPECT_EQ(menu->StarLabel()->getParent()->getPosition(), Vec2(636, 982));
        EXPECT_EQ(menu->StarLabel()->getPosition(), Vec2(125, 35));
        engine::TableView* table = menu->StageTable();
        EXPECT_EQ(table->getPosition(), Vec2(0, 178));
        EXPECT_EQ(table->viewSize(), engine::Size(720, 842));
        EXPECT_EQ(table->fillOrder(), engine::TableView::FillOrder::BottomUp);
        EXPECT_FALSE(table->isBounce());
        EXPECT_EQ(table->dataSource(), menu->StageList());
        EXPECT_EQ(table->delegate(), menu->StageList());
        const std::vector<engine::Node*>& children = menu->getChildren();
        EXPECT_EQ(children.front()->getLocalZOrder(), -10);  // the background first
        EXPECT_EQ(children.back()->getLocalZOrder(), 10);
        EXPECT_LT(std::find(children.begin(), children.end(), table),
                  std::find(children.begin(), children.end(),
                            FindButton(menu, "mode_time" + std::string(c.modes))->getParent()));
    }
    // The title follows a language change at the next refresh; the mode buttons keep theirs.
    MainScene* menu = Running<MainScene>();
    MainManager::GetInstance()->languageCode = 0;
    menu->Refresh();
    EXPECT_TRUE(Shows(menu->TitleSprite(), "title_kr.webp"));
    EXPECT_NE(FindButton(menu, "mode_time_jp.webp"), nullptr);
}

TEST_F(MainMenu, ItRefreshesOnArrivalAndAgainAtTheEndOfTheFade) {
    Launch();
    MainManager* main = MainManager::GetInstance();
    engine::Director::instance().replaceScene(MainScene::createScene(), engine::Transition::fade(0.2f));
    Step();
    MainScene* menu = Running<MainScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GoldLabel()->getString(), "1234");
    EXPECT_EQ(menu->StarLabel()->getString(), "6");
    main->AddGold(10);
    Frames(3);
    EXPECT_EQ(menu->GoldLabel()->getString(), "1234");  // nothing refreshes during the fade
    SettleFade();
    EXPECT_EQ(menu->GoldLabel()->getString(), "1244");
    // The menu music, one step after each refresh, looping at full volume.
    bool looping = false;
    for (const engine::AudioCall& call : audio.calls())
        looping |= call.op == engine::AudioCall::Op::Play && call.loop && call.path.find("snd01") != std::string::npos;
    EXPECT_TRUE(looping);
    EXPECT_FLOAT_EQ(AudioManager::GetInstance()->getBgmVolume(), 1.f);
}

TEST_F(MainMenu, TheRefreshPauseAndResumeLeaveEveryTargetAsItWas) {
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    engine::Director& director = engine::Director::instance();
    auto* frozen = engine::Node::create();
    auto* held = engine::Node::create();
    auto* moving = engine::Node::create();
    auto* ticking = engine::Node::create();
    for (engine::Node* n : {frozen, held, moving, ticking}) menu->addChild(n);
    int ticks = 0, heldTicks = 0;
    // Another owner holds the first two: their action and timer stop.
    frozen->runAction(engine::MoveBy::create(10, {100, 0}));
    held->schedule([&](float) { ++heldTicks; }, "tick");
    Step();
    engine::ActionPauseSet otherActions = director.actionManager().pauseAllRunningActions();
    engine::SchedulerPauseSet otherTimers = director.scheduler().pauseAllTargetsWithMinPriority(-1);
    // The other two start after the hold and run.
    moving->runAction(engine::MoveBy::create(10, {100, 0}));
    ticking->schedule([&](float) { ++ticks; }, "tick");
    const Vec2 frozenAt = frozen->getPosition();
    const int heldBefore = heldTicks;

    HostMessage('r');  // the menu refreshes one step later: its pause and resume
    Step();
    const Vec2 movingAt = moving->getPosition();
    const int ticksAt = ticks;
    Frames(3);
    EXPECT_GT(moving->getPosition().x, movingAt.x);
    EXPECT_GT(ticks, ticksAt);
    EXPECT_EQ(frozen->getPosition(), frozenAt);  // still held by the other owner
    EXPECT_EQ(heldTicks, heldBefore);
    director.actionManager().resumeTargets(otherActions);
    director.scheduler().resumeTargets(otherTimers);
    Frames(2);
    EXPECT_GT(frozen->getPosition().x, frozenAt.x);
    EXPECT_GT(heldTicks, heldBefore);
}

// A star record of n cleared stages.
std::string Stars(int n) {
    std::string list = "[";
    for (int i = 0; i < n; ++i) list += i ? ",1" : "1";
    return list + "]";
}

TEST_F(MainMenu, TheListOpensAtTheRowOfTheNextStageToPlay) {
    const struct {
        int cleared;
        float offsetY;
    } cases[] = {
        {0, 0},                              // stages 1 to 5 show at the bottom
        {4, 0},                              // the next stage is 5, still on row 0
        {5, -181},                           // stage 6 on row 1
        {7, -181}, {3000, 842 - 300 * 362},  // near the end the last screen of rows shows
    };
    for (const auto& c : cases) {
        WriteRecord(R"({"saveCount":1,"starList":)" + Stars(c.cleared) + "}");
        harness.reset();
        MainScene* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->StageTable()->offset(), Vec2(0, c.offsetY)) << c.cleared;
        EXPECT_GE(menu->StageTable()->offset().y, menu->StageTable()->minOffset().y);
    }
}

TEST_F(MainMenu, RewardMessagesShowTheRewardOrTheNoRewardNotice) {
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const struct {
        std::vector<unsigned char> bytes;
        int reward;  // 0: the notice
    } cases[] = {{{0x00, 0x00, 0x01, 0xF4}, 500}, {{0xFF, 0xFF, 0xFF, 0xFF}, 0}, {{0, 0, 0, 0}, 0}};
    for (const auto& c : cases) {
        HostMessage('w', c.bytes);
        EXPECT_EQ(Over<RewardPopup>(), nullptr);  // one action step later
        Step();
        if (c.reward > 0) {
            ASSERT_NE(Over<RewardPopup>(), nullptr);
            EXPECT_EQ(Over<RewardPopup>()->GetGold(), c.reward);
            EXPECT_EQ(menu->GoldLabel()->getString(), "1234");
        } else {
            ASSERT_NE(Over<MessagePopup>(), nullptr);
            EXPECT_EQ(Over<MessagePopup>()->GetText(), TextManager::GetInstance()->GetText(14));
            EXPECT_EQ(Over<MessagePopup>()->GetBtnType(), MessagePopupBtnType::Ok);
        }
        EXPECT_TRUE(Paused(menu));
        // Each closes by its OK.
        if (MessagePopup* notice = Over<MessagePopup>()) TapNode(notice->GetOkButton());
        else TapNode(Over<RewardPopup>()->OkButton());
        EXPECT_EQ(Over<RewardPopup>(), nullptr);
        EXPECT_EQ(Over<MessagePopup>(), nullptr);
        EXPECT_FALSE(Paused(menu));
    }
    // The core credited the 500; the reward's OK refreshed the label.
    EXPECT_EQ(menu->GoldLabel()->getString(), "1734");

    // 'y' (the core adds the video's 3000) and 'r' refresh one step later;
    // other letters do nothing.
    MainManager::GetInstance()->AddGold(6);
    HostMessage('q');
    Step();
    EXPECT_EQ(menu->GoldLabel()->getString(), "1734");
    HostMessage('y');
    EXPECT_EQ(menu->GoldLabel()->getString(), "1734");
    Step();
    EXPECT_EQ(menu->GoldLabel()->getString(), "4740");
}

TEST_F(MainMenu, ButtonsSendTheirCodesOrOpenTheirPopups) {
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const struct {
        const char* frame;
        int code;
    } senders[] = {{"menu_share.webp", 92}, {"menu_more.webp", 103}, {"mode_multi_kr.webp", 20}};
    for (const auto& s : senders) {
        Effects();
        const int before = HostCalls(s.code);
        TapNode(FindButton(menu, s.frame));
        EXPECT_EQ(HostCalls(s.code), before + 1) << s.frame;
        EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"}) << s.frame;
    }
    // Kinds without a button send theirs all the same.
    const struct {
        ButtonKind kind;
        int code;
    } unbound[] = {{ButtonKind::Achievements, 71}, {ButtonKind::Leaderboards, 70}, {ButtonKind::Facebook, 90},
                   {ButtonKind::Youtube, 91},      {ButtonKind::Promo1, 102},      {ButtonKind::Promo4, 102}};
    for (const auto& u : unbound) {
        const int before = HostCalls(u.code);
        menu->OnClick_Btn(nullptr, u.kind);
        EXPECT_EQ(HostCalls(u.code), before + 1) << static_cast<int>(u.kind);
    }
    EXPECT_EQ(host.calls().back().args, (std::vector<engine::HostArg>{102, std::string("com.tarvelo.quorrel4")}));

    // Popups: each button opens its own over the scene; the menu's input is
    // paused while it is open, and resumed by its close (the shop by its
    // close button, the exit question by its No).
    const struct {
        const char* frame;
        bool (*isOver)();
    } popups[] = {
        {"gold_shop.webp", [] { return Over<ShopPopup>() != nullptr; }},
        {"mode_shop_kr.webp", [] { return Over<ShopPopup>() != nullptr; }},
        {"exit.webp", [] { return Over<ExitGamePopup>() != nullptr; }},
    };
    for (const auto& p : popups) {
        Effects();
        TapNode(FindButton(menu, p.frame));
        EXPECT_EQ(Effects().front(), "snd05") << p.frame;
        EXPECT_TRUE(p.isOver()) << p.frame;
        EXPECT_TRUE(Paused(menu)) << p.frame;
        if (ExitGamePopup* exit = Over<ExitGamePopup>()) TapNode(exit->NoButton());
        else Over<ShopPopup>()->OnClick_Close(nullptr);
        EXPECT_FALSE(p.isOver()) << p.frame;
        EXPECT_FALSE(Paused(menu)) << p.frame;
    }
    EXPECT_FALSE(harness->isEnded());  // the exit question was answered No

    // The reward video: offered once the host has one, then off until a new menu.
    engine::Button* reward = menu->RewardAdButton();
    EXPECT_FALSE(reward->isEnabled());
    HostMessage('x');
    HostMessage('r');
    Step();
    EXPECT_TRUE(reward->isEnabled());
    TapNode(reward);
    EXPECT_EQ(HostCalls(85), 1);
    EXPECT_FALSE(reward->isEnabled());
    HostMessage('x');
    HostMessage('r');
    Step();
    EXPECT_FALSE(reward->isEnabled());
    TapNode(reward);
    EXPECT_EQ(HostCalls(85), 1);
}

// The mode buttons that start a play, by their frame in language index 0.
struct ModeButton {
    const char* frame;
    GameMode mode;
};
const ModeButton kModeButtons[] = {{"mode_infinity_kr.webp", GameMode::Infinity},
                                   {"mode_minigame_kr.webp", GameMode::MiniGame},
                                   {"mode_time_kr.webp", GameMode::Time}};

TEST_F(MainMenu, ModeButtonsStartTheirPlayOnce) {
    for (const ModeButton& c : kModeButtons) {
        MainScene* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        engine::Button* button = FindButton(menu, c.frame);
        TapNode(button);
        ASSERT_NE(Running<GameScene>(), nullptr) << c.frame;
        EXPECT_EQ(Running<GameScene>()->gameMode, c.mode);
        GameScene* play = Running<GameScene>();
        // Another press on the leaving menu changes nothing.
        menu->OnClick_Btn(nullptr, ButtonKind::Time);
        SettleFade();
        EXPECT_EQ(Running<GameScene>(), play);
    }
}

TEST_F(MainMenu, TwoTapsOnAModeButtonInOneFrameBuildOnePlay) {
    for (const ModeButton& c : kModeButtons) {
        MainScene* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        const Vec2 at = Centre(FindButton(menu, c.frame));
        const int banners = HostCalls(82);
        // Both taps reach the button in the same frame's input step.
        for (int tap = 0; tap < 2; ++tap) {
            harness->touchDown(at.x, at.y);
            harness->touchUp(at.x, at.y);
        }
        Step();
        // Only the play that is shown asked the host for its banner.
        EXPECT_EQ(HostCalls(82) - banners, 1) << c.frame;
        SettleFade();
        ASSERT_NE(Running<GameScene>(), nullptr) << c.frame;
        EXPECT_EQ(Running<GameScene>()->gameMode, c.mode);
    }
}

TEST_F(MainMenu, TheBackKeyOpensTheExitPopupUnlessAPopupIsUp) {
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Effects();
    harness->keyUp(engine::KeyCode::BACK);
    Step();
    EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
    ASSERT_NE(Over<ExitGamePopup>(), nullptr);
    EXPECT_TRUE(Paused(menu));
    // The key again answers the question No.
    harness->keyUp(engine::KeyCode::BACK);
    Step();
    EXPECT_EQ(Over<ExitGamePopup>(), nullptr);
    EXPECT_FALSE(Paused(menu));
    EXPECT_FALSE(harness->isEnded());

    // With the online-services menu up, the key does not reach the menu.
    menu->OnClick_Btn(nullptr, ButtonKind::GameCenter);
    ASSERT_NE(Over<GameCenterPopup>(), nullptr);
    Effects();
    harness->keyUp(engine::KeyCode::BACK);
    Step();
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(Over<ExitGamePopup>(), nullptr);
}

TEST_F(MainMenu, TheAttendancePopupShowsOnTheFirstArrivalOfADay) {
    harness.reset();
    Launch();
    harness->clock().setUnixSeconds(1700000000 + 86400);  // the next day
    MainScene* menu = OpenMenu();                         // a step past the fade's end
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(Over<EveryDayEventPopup>(), nullptr);
    EXPECT_EQ(Over<EveryDayEventPopup>()->GetDayIndex(), 1);
    EXPECT_TRUE(Paused(menu));
    Advance(1.05);  // today's stamp lands
    TapNode(Over<EveryDayEventPopup>()->OkButton());
    EXPECT_EQ(Over<EveryDayEventPopup>(), nullptr);
    EXPECT_FALSE(Paused(menu));
    // A second arrival the same day: no popup.
    OpenMenu();
    Frames(3);
    EXPECT_EQ(Over<EveryDayEventPopup>(), nullptr);
}

}  // namespace
}  // namespace fronttest

// The main menu's notices, driven through the menu by touches, keys and host
// messages: the attendance card with its arriving stamp and its first second
// without input, the reward notice that only OK closes, and the exit
// question with its mid-screen ad and its three answers.

#include <string>
#include <vector>

#include "core/TextManager.h"
#include "engine/nodes/label.h"
#include "frontend/EveryDayEventPopup.h"
#include "frontend/ExitGamePopup.h"
#include "frontend/MoreScene.h"
#include "frontend/RewardPopup.h"
#include "frontend_fixture.h"
#include "promo_fixture.h"

namespace fronttest {
namespace {

using engine::Vec2;

// Times are in seconds. A visit three days ago is stored as 1700000000 - 3 * 86400 = 1699740800.
constexpr int64_t kToday = 1700000000;
constexpr int64_t kDay = 86400;

// Each test writes a record with Visited, opens the menu from it and reaches the popup over the
// menu with Over. Paused tells whether the menu below is shut off from input, which must hold
// exactly while a notice is open.
class Notices : public FrontTest {
protected:
    Notices() : FrontTest(LevelData::Generated) {}
    void SetUp() override {
        FrontTest::SetUp();
        MoreManager::closeInstance();
    }
    void TearDown() override {
        MoreManager::closeInstance();
        FrontTest::TearDown();
    }
    // A returning player whose last visit was `daysAgo` days ago, on day `day` of the week.
    void Visited(int daysAgo, int day) {
        // The gold of 100 is the starting sum that the reward test adds to.
        WriteRecord(R"({"saveCount":1,"gold":100,"everydayEventIndex":)" + std::to_string(day) +
                    R"(,"lastAccessEventTime":)" + std::to_string(kToday - daysAgo * kDay) + "}");
    }
    static bool Paused(engine::Node* node) { return engine::EventDispatcher::isPaused(node); }
};

TEST_F(Notices, TheAttendanceCardStampsTheWeekAndWaitsASecondForTodaysStamp) {
    struct Case {
        const char* name;
        int daysAgo, storedDay;
        int shown;  // today's place on the card
    };
    const Case cases[] = {
        {"the first visit after a gap", 3, 4, 0},  {"the next day", 1, 2, 3},
        {"the last day of the week", 1, 5, 6},     {"after the last day", 1, 6, 0},
        {"a damaged day in the record", 1, 40, 1},  // read as day 0, so today is day 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.reset();
        Visited(c.daysAgo, c.storedDay);
        MainScene* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        Step();
        EveryDayEventPopup* card = Over<EveryDayEventPopup>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->GetDayIndex(), c.shown);
        EXPECT_TRUE(Shows(card->Card(), "everyday_kr.webp"));
        EXPECT_EQ(Centre(card->Card()), Vec2(360, 640 - 94));
        EXPECT_TRUE(Shows(card->OkButton()->normalImage(), "everyday_ok_kr.webp"));
        EXPECT_EQ(card->OkButton()->getPosition(), Vec2(361, 100));
        for (int day = 0; day < EveryDayEventPopup::kDays; ++day) {
            EXPECT_EQ(card->Stamp(day)->isVisible(), day <= c.shown) << day;
            EXPECT_TRUE(Shows(card->Stamp(day), "gotit_kr.webp"));
        }
        engine::Sprite* today = card->Stamp(c.shown);
        EXPECT_LT(today->getOpacity(), 20) << "fading in from nothing";
        EXPECT_GT(today->getScale(), 1.9f) << "from twice its size";
        EXPECT_TRUE(Paused(menu));

        // Neither OK nor the back key answers during the first second.
        Effects();
        TapNode(card->OkButton());
        harness->keyPress(engine::KeyCode::BACK);
        Step();
        Advance(0.45);
        EXPECT_EQ(Over<EveryDayEventPopup>(), card);
        EXPECT_TRUE(Effects().empty());
        Advance(0.1);
        EXPECT_EQ(today->getOpacity(), 255);
        EXPECT_EQ(today->getScale(), 1.f);
        TapNode(card->OkButton());
        EXPECT_EQ(Over<EveryDayEventPopup>(), card) << "still resting";
        Advance(0.5);
        if (c.shown == 6) {
            harness->keyPress(engine::KeyCode::BACK);
            Step();
        } else {
            TapNode(card->OkButton());
        }
        EXPECT_EQ(Over<EveryDayEventPopup>(), nullptr);
        EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
        EXPECT_FALSE(Paused(menu));
    }
}

TEST_F(Notices, ADayOutsideTheWeekNeverReachesTheStamps) {
    Launch();
    // -1 and 7 lie just outside the valid 0 to 6. Such a day becomes 0 and is not moved to the
    // nearest end: 7 gives 0, not 6.
    for (int day : {-1, 7, 1000}) {
        EveryDayEventPopup* card = EveryDayEventPopup::CreateLayer(day, [] {});
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->GetDayIndex(), 0) << day;
        EXPECT_TRUE(card->Stamp(0)->isVisible());
        EXPECT_FALSE(card->Stamp(1)->isVisible());
    }
}

TEST_F(Notices, TheRewardNoticeShowsTheGoldAndOnlyOkClosesIt) {
    // The last visit is today, so no attendance card lies over the menu.
    Visited(0, 0);
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The sum comes as four bytes, highest first: 0x01F4 is 1 * 256 + 244 = 500.
    HostMessage('w', {0x00, 0x00, 0x01, 0xF4});
    Step();
    RewardPopup* reward = Over<RewardPopup>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->GoldLabel()->getString(), "x 500");
    EXPECT_EQ(reward->GoldLabel()->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(reward->GoldLabel()->getPosition(), Vec2(336, 223));
    EXPECT_EQ(reward->GoldIcon()->getScale(), 0.66f);
    EXPECT_EQ(reward->GoldIcon()->getPosition(), Vec2(251, 223));
    EXPECT_EQ(Centre(reward->OkButton()), Vec2(360 - 336.5f + 336, 591 - 207 + 100));
    EXPECT_TRUE(Paused(menu));
    harness->keyPress(engine::KeyCode::BACK);
    Frames(3);
    EXPECT_EQ(Over<RewardPopup>(), reward) << "the back key does nothing";
    Effects();
    TapNode(reward->OkButton());
    EXPECT_EQ(Over<RewardPopup>(), nullptr);
    EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
    EXPECT_FALSE(Paused(menu));
    // 100 from the record and 500 from the reward.
    EXPECT_EQ(menu->GoldLabel()->getString(), "600");
}

TEST_F(Notices, TheExitQuestionAsksForTheAdWhileItIsOpenAndAnswersThreeWays) {
    struct Case {
        const char* name;
        int answer;  // 0 no, 1 the back key, 2 yes, 3 more games (not ready), 4 more games (ready)
    };
    const Case cases[] = {{"no", 0}, {"the back key", 1}, {"yes", 2}, {"more games", 3}, {"more games, ready", 4}};
    // Declared outside the loop, so one server lasts through all the rounds.
    promotest::PromoServer promo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.reset();
        Visited(0, 0);
        MainScene* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        // Only this case loads a catalogue. In case 3 the same button finds none ready and sends
        // code 103 to the host instead.
        if (c.answer == 4) {
            const auto apps = promotest::PromoApps(12);
            promo.ServeFiles(apps);
            promo.Start(promo.Catalogue(apps));
            ASSERT_TRUE(harness->waitForHttp(20));
            MoreManager::getInstance()->isMoreViewOk();  // the launch chance is used
        }
        // The checks below compare with these counts, so calls made before the question opened do
        // not matter. Code 80 is expected once on opening and 81 once on closing.
        const int shown = HostCalls(80), hidden = HostCalls(81), more = HostCalls(103);
        TapNode(FindButton(menu, "exit.webp"));
        ExitGamePopup* exit = Over<ExitGamePopup>();
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(HostCalls(80), shown + 1);
        EXPECT_EQ(exit->Question()->getString(), TextManager::GetInstance()->GetText(ExitGamePopup::kQuestionText));
        // The three buttons share the height 379 - 207 + 90 = 262; their centres are at x = 155.5,
        // 361.5 and 562.5.
        EXPECT_EQ(Centre(exit->NoButton()), Vec2(360 - 336.5f + 132, 379 - 207 + 90));
        EXPECT_EQ(Centre(exit->MoreButton()), Vec2(360 - 336.5f + 338, 379 - 207 + 90));
        EXPECT_EQ(Centre(exit->YesButton()), Vec2(360 - 336.5f + 539, 379 - 207 + 90));
        EXPECT_TRUE(Paused(menu));
        Effects();
        switch (c.answer) {
            case 0: TapNode(exit->NoButton()); break;
            case 1:
                harness->keyPress(engine::KeyCode::BACK);
                Step();
                break;
            case 2: TapNode(exit->YesButton()); break;
            // Answers 3 and 4 tap the same button and differ only in whether the catalogue is
            // ready.
            default: TapNode(exit->MoreButton()); break;
        }
        Step();
        EXPECT_EQ(Over<ExitGamePopup>(), nullptr);
        EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
        EXPECT_EQ(HostCalls(80), shown + 1);
        EXPECT_EQ(HostCalls(81), hidden + 1);
        EXPECT_EQ(harness->isEnded(), c.answer == 2);
        EXPECT_EQ(HostCalls(103), more + (c.answer == 3 ? 1 : 0));
        if (c.answer == 4) {
            EXPECT_EQ(SceneName(), "MoreScene");
        } else if (c.answer != 2) {
            // Yes is left out because the game has ended, and answer 4 because another scene has
            // replaced the menu.
            EXPECT_FALSE(Paused(menu)) << "the menu answers again";
        }
    }
}

}  // namespace
}  // namespace fronttest

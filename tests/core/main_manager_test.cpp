/*
 * Drives the rules for the player record, gold, items, attendance, stars, scores, ads and
 * settings, and checks their effect in memory, in the JSON files and in the messages to the host.
 * Time comes from a manual clock, so recharge periods and day changes are set rather than waited
 * for. Most tests call load() first, because the manager has no record before it, then shape the
 * record directly through user() and call the manager. The save count read back from disk shows
 * how many writes a call made.
 */
#include <memory>

#include "core/AudioManager.h"
#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/TextManager.h"
#include "core_fixture.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "host_log.h"

namespace coretest {
namespace {

using Sent = std::vector<std::string>;

constexpr int64_t kDay = 86400;
// An hour past midnight, so the 901 seconds the recharge test first moves through stay within one
// UTC day.
constexpr int64_t kStart = 19700 * kDay + 3600;  // some morning, UTC

class MainManagerRules : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        clock.setUnixSeconds(kStart);
        engine::Clock::setSource(&clock);
    }
    void TearDown() override {
        // The clock is a member of this fixture, so the global source must let go of it before the
        // fixture is destroyed.
        engine::Clock::setSource(nullptr);
        CoreTest::TearDown();
    }
    // Reads the records as start-up does.
    void load() {
        mm->InitHardwareInfoFromFile();
        mm->InitUserInfoFromFile();
        // Drops whatever the two reads sent, so that later checks see the messages of the tested
        // calls alone.
        host.clear();
    }
    // Reads the count from the file and not from memory, so it shows what reached the disk; -1
    // means there is no readable record. A fresh record starts at 0 and each save adds one.
    int saved() {
        std::unique_ptr<UserInfo> info(TemplateSingleton<FileManager>::GetInstance()->ReadUserFile());
        return info ? info->saveCount : -1;
    }
    // Must not be called before load(), since GetUser() is null until then.
    UserInfo& user() { return *mm->GetUser(); }

    engine::ManualClock clock;
    HostLog host;
    // Taken after the base constructor has renewed the services and after host has become the
    // channel.
    MainManager* mm = TemplateSingleton<MainManager>::GetInstance();
};

TEST_F(MainManagerRules, FreshRecordSavesItsExactText) {
    load();
    // With both flags false the save stays local and the host hears nothing. The count is raised
    // before the text is made, so the first file already says 1.
    ASSERT_TRUE(mm->WriteUserInfo(false, false));
    EXPECT_EQ(get(writable / "userInfo.json"),
              R"({"saveCount":1,"gold":20000,"itemList":[2,2,2],"itemUseList":[0,0,0],"score":[0,0,0,0],)"
              R"("everydayEventIndex":0,"stageClearCount":0,"reviewCount":0,"autoItemChargeEndTime":0,)"
              R"("lastAccessEventTime":0,"goldStageClear":0,"starList":[]})");
    EXPECT_TRUE(host.sent().empty());
}

TEST_F(MainManagerRules, NothingTouchesTheRecordBeforeItIsRead) {
    // A stored record with values unlike the defaults: an early call that saved a default record
    // would overwrite it and show below.
    put(writable / "userInfo.json", R"({"saveCount":9,"gold":77})");
    const std::string before = get(writable / "userInfo.json");

    EXPECT_EQ(mm->GetUser(), nullptr);
    EXPECT_FALSE(mm->WriteUserInfo(true, true));
    EXPECT_FALSE(mm->UseGold(1));
    EXPECT_FALSE(mm->BuyGold(0));
    EXPECT_FALSE(mm->BuyItem(0, false));
    EXPECT_FALSE(mm->UseItem(0));
    EXPECT_EQ(mm->GetItem(1), 0);
    EXPECT_FALSE(mm->SetScore(0, 5));
    EXPECT_FALSE(mm->EventNewDay());
    mm->AddGold(5);
    mm->SetStar(3, 3);
    mm->SetData_NewDay();
    mm->setReview(true);
    mm->CheckAchievement();
    mm->CheckLeaderboard();
    mm->SetSound_Bgm(false);
    EXPECT_EQ(mm->GetGold(), 0);
    // -1 stands for no stage cleared, since 0 is already the index of the first stage.
    EXPECT_EQ(mm->GetStageClearIndex(), -1);
    EXPECT_FALSE(mm->CanAds());

    EXPECT_TRUE(host.sent().empty());
    EXPECT_EQ(get(writable / "userInfo.json"), before);
    EXPECT_FALSE(fs::exists(writable / "hardwareInfo.json"));

    load();
    // Still 77 and not 82, so the early AddGold(5) was dropped and not held back until the record
    // arrived.
    EXPECT_EQ(mm->GetGold(), 77);
    EXPECT_EQ(user().saveCount, 9);
}

TEST_F(MainManagerRules, FailedSaveKeepsTheFileAndTheRecordInMemory) {
    load();
    ASSERT_TRUE(mm->WriteUserInfo(false, false));
    const std::string before = get(writable / "userInfo.json");
    // 400 entries make the record's text longer than the saved file, so a limit of that file's
    // size makes the next save fail.
    user().starList.assign(400, 3);
    bool spent = withFileSizeLimit(before.size(), [&] { return mm->UseGold(500); });
    EXPECT_TRUE(spent);  // the record in memory stays authoritative
    EXPECT_EQ(mm->GetGold(), 19500);
    EXPECT_EQ(get(writable / "userInfo.json"), before);
    bool written = withFileSizeLimit(before.size(), [&] { return mm->WriteUserInfo(false, false); });
    EXPECT_FALSE(written);
    EXPECT_TRUE(mm->WriteUserInfo(false, false));
    // The count rises on failed saves too: the first save makes 1, the two failed ones 2 and 3,
    // and the last one 4.
    EXPECT_EQ(saved(), 4);
}

TEST_F(MainManagerRules, GoldPurchaseSavesUploadsAndReports) {
    load();
    // Gold bundles run from 0 to 5. An index outside them is refused before anything is saved or
    // sent.
    EXPECT_FALSE(mm->BuyGold(6));
    EXPECT_FALSE(mm->BuyGold(-1));
    EXPECT_TRUE(host.sent().empty());
    EXPECT_FALSE(fs::exists(writable / "userInfo.json"));

    user().itemUseList[0] = 4;
    user().itemUseList[1] = 5;
    user().itemUseList[2] = 6;
    user().score[1] = 700;
    user().score[2] = 800;
    user().score[3] = 500;
    user().starList.assign(400, 3);
    // The first -1 ends the count of cleared stages, so the 99 entries after it add nothing: 300
    // stages at 3 stars make 900.
    user().starList[300] = -1;  // 900 stars counted up to there
    // Bundle 5 adds 1500000, which brings the total to 100000000, one past 99999999: gold is not
    // held to eight digits.
    user().gold = 99999999 - 1500000 + 1;
    ASSERT_TRUE(mm->BuyGold(5));
    EXPECT_EQ(mm->GetGold(), 100000000);
    EXPECT_EQ(saved(), 1);
    const std::string record = get(writable / "userInfo.json");
    // The upload carries the very text just saved, followed by the 78 messages and then the 77
    // ones. The orders differ from the record's: 78 takes the item uses as items 0, 2 and 1,
    // giving 4, 6 and 5. 77 takes 300 cleared stages, then scores 3, 1 and 2, giving 500, 700 and
    // 800, and then the gold.
    EXPECT_EQ(host.sent(), (Sent{"42:" + record, "78 3 0 0", "78 4 0 0", "78 6 0 0", "78 7 4 0", "78 8 6 0", "78 9 5 0",
                                 "77 0 300 0", "77 1 500 0", "77 2 700 0", "77 3 800 0", "77 4 100000000 0"}));
    // The text message and the four-integer messages use different host signatures.
    EXPECT_EQ(host.calls()[0].signature, "(ILjava/lang/String;)V");
    EXPECT_EQ(host.calls()[1].signature, "(IIII)V");
}

TEST_F(MainManagerRules, GoldSpendingAndItemBundles) {
    load();
    // One more than the balance is refused without a save, while the exact balance below can be
    // spent down to 0.
    EXPECT_FALSE(mm->UseGold(20001));
    EXPECT_FALSE(fs::exists(writable / "userInfo.json"));
    EXPECT_TRUE(mm->UseGold(20000));
    EXPECT_EQ(mm->GetGold(), 0);
    EXPECT_EQ(saved(), 1);

    // Bundle 3 costs 75000 in the shop and half as much again in play.
    user().gold = 112499;
    // In play the price is 75000 * 3 / 2 = 112500, so this balance is one short.
    EXPECT_FALSE(mm->BuyItem(3, true));
    EXPECT_EQ(mm->GetGold(), 112499);
    EXPECT_EQ(saved(), 1);
    user().gold = 112500;
    EXPECT_TRUE(mm->BuyItem(3, true));
    EXPECT_EQ(mm->GetGold(), 0);
    // Bundle 3 adds four each of items 1 and 2 to the two a fresh record has, and leaves item 0
    // alone.
    EXPECT_EQ(mm->GetItem(0), 2);
    EXPECT_EQ(mm->GetItem(1), 6);
    EXPECT_EQ(mm->GetItem(2), 6);
    EXPECT_EQ(saved(), 2);
    user().gold = 75000;
    EXPECT_TRUE(mm->BuyItem(3, false));
    EXPECT_FALSE(mm->BuyItem(6, false));
    EXPECT_FALSE(mm->BuyItem(-1, false));
    // Items run from 0 to 2. Any other index counts as none held, and so cannot be used.
    EXPECT_EQ(mm->GetItem(3), 0);
    EXPECT_FALSE(mm->UseItem(3));
}

TEST_F(MainManagerRules, AutoWallRechargesOneUnitPerPeriod) {
    load();
    // A single unit, so that using it empties the count and starts the 900-second recharge.
    user().itemList[1] = 1;
    ASSERT_TRUE(mm->UseItem(1));
    EXPECT_EQ(user().itemUseList[1], 1);
    EXPECT_EQ(user().autoItemChargeEndTime, kStart + 900);
    EXPECT_EQ(saved(), 1);
    EXPECT_FALSE(mm->UseItem(1));

    clock.setUnixSeconds(kStart + 899);
    EXPECT_EQ(mm->GetItem(1), 0);
    EXPECT_EQ(mm->GetRemainAutoItem(), 1);
    clock.setUnixSeconds(kStart + 900);
    // At the end time itself the unit is still withheld; the clock has to be past it.
    EXPECT_EQ(mm->GetItem(1), 0);
    EXPECT_EQ(saved(), 1);
    clock.setUnixSeconds(kStart + 901);
    // The remaining time goes below zero once the recharge is due: 900 - 901 = -1.
    EXPECT_EQ(mm->GetRemainAutoItem(), -1);
    // Reading the count is what grants the unit. The call also clears the end time and saves, so
    // this getter changes the record.
    EXPECT_EQ(mm->GetItem(1), 1);
    EXPECT_EQ(user().autoItemChargeEndTime, 0);
    EXPECT_EQ(saved(), 2);

    // However long the player was away, one unit comes back; the next period
    // starts at the next look at an empty count.
    ASSERT_TRUE(mm->UseItem(1));
    clock.setUnixSeconds(kStart + 100 * kDay);
    EXPECT_EQ(mm->GetItem(1), 1);
    EXPECT_EQ(mm->GetItem(1), 1);
    user().itemList[1] = 0;
    user().autoItemChargeEndTime = 0;
    // An empty count with no recharge running: the look itself starts a period from the present
    // time.
    EXPECT_EQ(mm->GetItem(1), 0);
    EXPECT_EQ(user().autoItemChargeEndTime, kStart + 100 * kDay + 900);

    // The other items never recharge.
    user().itemList[0] = 0;
    clock.setUnixSeconds(kStart + 200 * kDay);
    EXPECT_EQ(mm->GetItem(0), 0);
}

TEST_F(MainManagerRules, AttendanceFollowsUtcDays) {
    load();
    // The last second of the UTC day that holds kStart: drop the seconds since midnight, then add
    // a day less one.
    const int64_t lastSecond = kStart - kStart % kDay + kDay - 1;
    clock.setUnixSeconds(lastSecond);
    ASSERT_TRUE(mm->GetIsNewDay());  // a fresh record
    ASSERT_TRUE(mm->EventNewDay());
    EXPECT_EQ(mm->GetEverydayEventIndex(), 0);
    // Day 0 of the week grants 5000 on top of the 20000 a fresh record has.
    EXPECT_EQ(mm->GetGold(), 25000);
    EXPECT_EQ(saved(), 2);  // a new day saves twice
    EXPECT_FALSE(mm->EventNewDay());

    clock.setUnixSeconds(lastSecond + 1);  // one second later is the next UTC day
    ASSERT_TRUE(mm->EventNewDay());
    EXPECT_EQ(mm->GetEverydayEventIndex(), 1);
    EXPECT_EQ(mm->GetItem(0), 3);
    // The record keeps the moment of the visit and not the start of its day, so days must be
    // compared after division and not by 24-hour distance.
    EXPECT_EQ(user().lastAccessEventTime, lastSecond + 1);

    clock.advance(2 * kDay);  // a day skipped
    ASSERT_TRUE(mm->EventNewDay());
    // A missed day breaks the run, and the week starts again from day 0 with its grant.
    EXPECT_EQ(mm->GetEverydayEventIndex(), 0);

    // Taken after the restart's own grant, so that the sum below covers just the eight days of the
    // loop.
    int gold = mm->GetGold();
    // The week has seven days, 0 to 6, and unbroken visits go from 6 back to 0.
    int expected[] = {1, 2, 3, 4, 5, 6, 0, 1};
    for (int day : expected) {
        clock.advance(kDay);
        ASSERT_TRUE(mm->EventNewDay());
        EXPECT_EQ(mm->GetEverydayEventIndex(), day);
    }
    // Over the loop three days grant 10000, 15000 and 20000, and the return to day 0 grants 5000.
    // The other days grant items: one each of items 1 and 2, and item 0 on both visits to day 1.
    EXPECT_EQ(mm->GetGold(), gold + 10000 + 15000 + 20000 + 5000);
    EXPECT_EQ(user().itemList[1], 2 + 1);
    EXPECT_EQ(user().itemList[2], 2 + 1);

    // A damaged day index starts the week again instead of reading past it.
    user().everydayEventIndex = 40;
    clock.advance(kDay);
    ASSERT_TRUE(mm->EventNewDay());
    EXPECT_EQ(mm->GetEverydayEventIndex(), 0);
}

// A damaged or crafted record may hold any count: every sum stops at the ends
// of the int range instead of wrapping round.
TEST_F(MainManagerRules, StoredCountersStopAtTheEndsOfTheIntRange) {
    constexpr int kMax = INT32_MAX;
    const std::string m = std::to_string(kMax);
    // Item 1 holds a single unit so that the recharge can be started further down; the other
    // counts are already at the maximum.
    put(writable / "userInfo.json", "{\"saveCount\":" + m + ",\"gold\":" + m + ",\"itemList\":[" + m + ",1," + m +
                                        "],\"itemUseList\":[" + m + "," + m + "," + m + "],\"score\":[0," + m +
                                        ",0,0],\"stageClearCount\":" + m + ",\"starList\":[" + m + "," + m + ",3]}");
    load();
    ASSERT_TRUE(mm->WriteUserInfo(false, false));
    EXPECT_EQ(user().saveCount, kMax);
    EXPECT_EQ(saved(), kMax);

    mm->AddItem(0, 5);
    EXPECT_EQ(user().itemList[0], kMax);
    ASSERT_TRUE(mm->BuyItem(4, false));  // 4 of items 0 and 2
    EXPECT_EQ(user().itemList[0], kMax);
    EXPECT_EQ(user().itemList[2], kMax);
    ASSERT_TRUE(mm->UseItem(2));
    EXPECT_EQ(user().itemUseList[2], kMax);
    // The use counter stays at its limit, but the unit is still taken from the stock.
    EXPECT_EQ(user().itemList[2], kMax - 1);

    // The stored list has three entries, so it grows to reach index 5, and the clear counter
    // cannot rise any further.
    mm->SetStar(5, 2);
    EXPECT_EQ(user().stageClearCount, kMax);
    // The sum of two maximum entries plus 3 and 2 would wrap round to a small number if it were
    // not held.
    EXPECT_EQ(mm->GetTotalStar(), kMax);
    // The held sum equals the stored score, and an equal score is no new best, so the call reports
    // false.
    EXPECT_FALSE(mm->AddScore(1, 5));
    EXPECT_EQ(mm->GetScore(1), kMax);

    // The attendance grant of day 1 (one side-shot item) on a full count.
    user().lastAccessEventTime = static_cast<int32_t>(kStart - kDay);
    user().everydayEventIndex = 0;
    ASSERT_TRUE(mm->EventNewDay());
    EXPECT_EQ(mm->GetEverydayEventIndex(), 1);
    EXPECT_EQ(user().itemList[0], kMax);

    // Recharge times: one set at the end of the range, one read from a record at its start.
    clock.setUnixSeconds(kMax - 100);
    ASSERT_TRUE(mm->UseItem(1));  // the last auto wall: its recharge starts
    // 900 seconds from here would pass the end of the range by 800, so the end time stops at the
    // maximum and 100 seconds remain.
    EXPECT_EQ(user().autoItemChargeEndTime, kMax);
    EXPECT_EQ(mm->GetRemainAutoItem(), 100);
    user().autoItemChargeEndTime = INT32_MIN;
    // The minimum less the present time lies below the int range, so the result stops at the
    // minimum.
    EXPECT_EQ(mm->GetRemainAutoItem(), INT32_MIN);
    EXPECT_EQ(mm->GetItem(1), 1);  // long due
}

TEST_F(MainManagerRules, StarsStagesAndScores) {
    load();
    mm->SetStar(9, 2);
    // Setting stage 9 on an empty list fills the stages before it with 0. They do not stop the
    // cleared index from being 9, as a -1 would.
    EXPECT_EQ(user().starList, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(mm->GetStageClearIndex(), 9);
    mm->SetStar(9, 1);  // a worse replay keeps the best, but counts as a clear
    mm->SetStar(0, 3);
    EXPECT_EQ(mm->GetStar(9), 2);
    EXPECT_EQ(mm->GetStar(10), 0);
    EXPECT_EQ(mm->GetTotalStar(), 5);
    EXPECT_EQ(user().stageClearCount, 3);
    EXPECT_EQ(saved(), 3);
    mm->SetStar(-1, 3);
    // A negative stage is ignored without a save.
    EXPECT_EQ(saved(), 3);

    user().starList[4] = -1;
    // The -1 at index 4 ends the count there: the 3 of stage 0 remains and the 2 of stage 9 no
    // longer counts. The cleared index becomes 3 for the same reason.
    EXPECT_EQ(mm->GetTotalStar(), 3);
    EXPECT_EQ(mm->GetStageClearIndex(), 3);

    ASSERT_TRUE(mm->SetScore(1, 500));
    // A score has to beat the stored one; an equal or lower one is refused and not saved.
    EXPECT_FALSE(mm->SetScore(1, 500));
    EXPECT_FALSE(mm->SetScore(1, 499));
    EXPECT_EQ(saved(), 4);
    EXPECT_TRUE(mm->AddScore(3, 1));
    EXPECT_EQ(mm->GetScore(3), 1);
    // Score kinds run from 0 to 3. Writing another is refused, and reading one gives 0.
    EXPECT_FALSE(mm->SetScore(4, 1));
    EXPECT_EQ(mm->GetScore(-1), 0);

    mm->SetGoldStageClear(56);
    EXPECT_EQ(mm->GetGoldStageClear(), 56);
    EXPECT_EQ(saved(), 5);  // the caller saves
}

TEST_F(MainManagerRules, StageListsAndRandomMaps) {
    // Returns one fixed value, so that the lowest and highest random numbers show both ends of the
    // range a pick can reach.
    struct Fixed : engine::RandomSource {
        uint32_t value = 0;
        uint32_t next() override { return value; }
    } fixed;
    engine::random::setSource(&fixed);
    EXPECT_EQ(mm->GetStageSize(), 3000);
    // Gold stages start at 16 and come every 40: the last of the 75 is 16 + 74 * 40 = 2976, within
    // the 3000 stages.
    const std::vector<int> gold = mm->GetGoldStageList();
    ASSERT_EQ(gold.size(), 75u);
    EXPECT_EQ(gold.front(), 16);
    EXPECT_EQ(gold[1], 56);
    EXPECT_EQ(gold.back(), 2976);
    EXPECT_EQ(mm->GetNormalMapRandomNum(), 1);
    EXPECT_EQ(mm->GetGoldMapRandomNum(), 16);
    fixed.value = 0xFFFFFFFFu;
    // The highest random number must give the last map, 566, and not one past it.
    EXPECT_EQ(mm->GetNormalMapRandomNum(), 566);
    EXPECT_EQ(mm->GetGoldMapRandomNum(), 2976);
    // The source is a local object, so it is taken out before it goes out of scope.
    engine::random::setSource(nullptr);
}

TEST_F(MainManagerRules, ReviewPromptAndFullScreenAds) {
    load();
    // Well above each kind's threshold, so the review count of 0 is what holds the ads back.
    for (int& count : mm->adsCount) count = 10;
    EXPECT_FALSE(mm->CanAds());  // never before the first review prompt

    user().stageClearCount = 9;
    EXPECT_FALSE(mm->canReview());
    mm->setReview(false);  // not due: only the ad counters reset
    EXPECT_EQ(mm->adsCount[0], 0);
    EXPECT_EQ(user().reviewCount, 0);
    EXPECT_FALSE(fs::exists(writable / "userInfo.json"));

    user().stageClearCount = 10;
    ASSERT_TRUE(mm->canReview());
    mm->setReview(false);
    EXPECT_EQ(user().reviewCount, 1);
    // Answering a due prompt starts the clear count again, so the next threshold is counted from
    // here.
    EXPECT_EQ(user().stageClearCount, 0);
    EXPECT_EQ(saved(), 1);
    EXPECT_TRUE(host.sent().empty());

    // Thresholds per kind: 1, 1, 2, 1, 1.
    mm->AddAdsCount(2, 1);
    EXPECT_FALSE(mm->CanAds());
    mm->AddAdsCount(2, 1);
    // One kind at its threshold is enough; the other counters are still 0.
    EXPECT_TRUE(mm->CanAds());
    mm->AddAdsCount(7, 1);  // no such kind
    std::vector<std::string> lines;
    auto sink = engine::setLogSink([&](const engine::LogLine& l) { lines.push_back(l.text); });
    mm->SetAds();
    engine::setLogSink(sink);
    // Playing an ad resets the counters, so the next one has to be earned again.
    EXPECT_FALSE(mm->CanAds());
    EXPECT_EQ(host.sent(), (Sent{"84 0 0 0"}));
    EXPECT_EQ(lines.front(), "AdsPlay");

    user().stageClearCount = 4;
    EXPECT_FALSE(mm->canReview());
    // The first prompt is due after 10 clears, the second after 5.
    user().stageClearCount = 5;
    ASSERT_TRUE(mm->canReview());
    mm->setReview(true);
    // Accepting adds 2 and declining adds 1. From 1 this gives 3, and from 0 it gives 2; at either
    // value no further prompt is due, however many stages are cleared.
    EXPECT_EQ(user().reviewCount, 3);
    EXPECT_FALSE(mm->canReview());
    EXPECT_EQ(host.sent().back(), "102:com.tarvelo.pellastra");

    // A first prompt accepted ends the prompts at once.
    user().reviewCount = 0;
    user().stageClearCount = 10;
    mm->setReview(true);
    EXPECT_EQ(user().reviewCount, 2);
    user().stageClearCount = 1000;
    EXPECT_FALSE(mm->canReview());
    user().reviewCount = -3;  // a damaged count reads the first threshold
    user().stageClearCount = 10;
    EXPECT_TRUE(mm->canReview());
}

TEST_F(MainManagerRules, RewardFlagsAndSocialValues) {
    EXPECT_FALSE(mm->GetReadyRewardAds());
    mm->SetRewardAds(true, 1);
    EXPECT_TRUE(mm->GetReadyRewardAds());
    mm->SetRewardAds(false, 2);
    EXPECT_TRUE(mm->GetReadyRewardAds());
    // Clearing with 2 left the flag set under 1 in place, while clearing with 0 drops it as well.
    mm->SetRewardAds(false, 0);
    EXPECT_FALSE(mm->GetReadyRewardAds());

    // Index 0 goes to 3 and then 2, index 1 to 1 and then 0. An index without a stored value, such
    // as 5, is returned as it is.
    mm->ChangeSocialMedia(0);
    EXPECT_EQ(mm->GetSocialMedia(0), 3);
    mm->ChangeSocialMedia(0);
    EXPECT_EQ(mm->GetSocialMedia(0), 2);
    mm->ChangeSocialMedia(1);
    EXPECT_EQ(mm->GetSocialMedia(1), 1);
    mm->ChangeSocialMedia(1);
    EXPECT_EQ(mm->GetSocialMedia(1), 0);
    mm->ChangeSocialMedia(5);
    EXPECT_EQ(mm->GetSocialMedia(5), 5);
}

TEST_F(MainManagerRules, SoundSwitchesAreAppliedAndSaved) {
    put(writable / "hardwareInfo.json", R"({"sound_eff":false})");
    load();
    AudioManager* audio = TemplateSingleton<AudioManager>::GetInstance();
    // The file has no entry for the music switch, and a missing switch reads as on.
    EXPECT_TRUE(audio->bgmOn);
    EXPECT_FALSE(audio->effOn);
    mm->SetSound_Bgm(false);
    EXPECT_FALSE(audio->bgmOn);
    EXPECT_FALSE(mm->GetSound_Bgm());
    // Changing one switch writes the whole settings file, including the push entry the earlier
    // file did not have.
    EXPECT_EQ(get(writable / "hardwareInfo.json"), R"({"sound_bgm":false,"sound_eff":false,"push":true})");
    mm->SetSound_Eff(true);
    EXPECT_TRUE(audio->effOn);
    EXPECT_EQ(get(writable / "hardwareInfo.json"), R"({"sound_bgm":false,"sound_eff":true,"push":true})");
}

TEST_F(MainManagerRules, LanguageOutsideTheTableReadsTheFirstLanguage) {
    // The first three bytes are a UTF-8 byte order mark, which the reader has to skip before the
    // JSON starts.
    put(assets / "GameData/text.json", "\xEF\xBB\xBF{\"ko\":[\"k\"],\"en\":[\"e\"],\"hi\":[\"h\"]}");
    TextManager* texts = TemplateSingleton<TextManager>::GetInstance();
    const struct {
        int index;
        const char* text;
    } cases[] = {{1, "e"}, {15, "h"}, {16, "k"}, {-1, "k"}, {1000, "k"}};
    for (const auto& c : cases) {
        mm->languageCode = c.index;
        mm->InitTextFromFile();
        EXPECT_EQ(texts->GetText(0), c.text) << c.index;
        // The fallback affects which text is loaded; the stored language code keeps its value,
        // even outside the table.
        EXPECT_EQ(mm->languageCode, c.index);
    }
}

}  // namespace
}  // namespace coretest

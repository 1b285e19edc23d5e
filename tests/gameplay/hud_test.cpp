// The in-play display on real plays: the panels of each mode, the star
// gauge and its marks, the time gauge with the danger pulse and the warning
// beeps, the versus panel's flags and names, the life icons and the pay-item
// counts.

#include <cstdint>
#include <fstream>
#include <string>

#include "core/AudioManager.h"
#include "core/MetaInfo.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/clock.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/nodes/label.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/sprite.h"
#include "play_fixture.h"

namespace playtest {
namespace {

// A 2 x 2 RGBA image.
const std::string kTinyPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00"
    "\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x05\x0c\x30\x06\x00\x8f\x82\x0f"
    "\xf1\x3c\xa5\x56\x51\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    71);

// Fixture for plays whose sounds are recorded. It owns the backend that the audio engine points
// at, so the backend is installed after the base setup and withdrawn before the fixture is
// destroyed.
class Hud : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The two sounds the tests count are the star burst, snd41, and the time warning, snd40.
        // Both are written to the path that AudioManager builds, so a change to EffPath is
        // followed here.
        for (const char* sound : {"snd40", "snd41"}) Put(AudioManager::GetInstance()->EffPath(sound), TinyWav());
        engine::AudioEngine::setBackend(&audio);
    }
    void TearDown() override {
        // The engine holds a pointer to the `audio` member, which dies with the fixture. Clearing
        // it first also keeps the base teardown from reaching the recorder.
        engine::AudioEngine::setBackend(nullptr);
        PlayTest::TearDown();
    }
    // Writes a file below the test's asset folder and replaces one of the same name. The folders
    // are made first because a stream does not create them, and binary mode keeps image and sound
    // bytes from being translated. The stream is a temporary, so the file is closed when the call
    // returns.
    void Put(const std::string& relative, const std::string& bytes) {
        const fs::path path = base / "assets" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The count runs since the recorder was last cleared, not since the play started. Tests that
    // start several plays clear it themselves.
    int Played(const char* sound) const { return TimesPlayed(audio, sound); }
    static bool Shown(const engine::Node* node) { return node->isVisible(); }
    static engine::Node* PanelOf(const engine::Node* label) { return label->getParent(); }
    // A flag sits two levels below the versus panel, while the labels passed to PanelOf sit one
    // level below theirs. A change to the nesting of these nodes has to be followed in both
    // helpers.
    static engine::Node* VersusPanel(GameScene* play) { return play->vsFlags[0]->getParent()->getParent(); }

    engine::RecordingAudioBackend audio;
};

// Covers the gauge, the marks and the one-time burst with its sound. Time is held still with
// Refresh_UI(0), so only the score changes between checks.
TEST_F(Hud, TheStarGaugeFillsToTheTopThresholdAndLightsReachedStars) {
    WriteOpenMapStage(1, 1000, 2000, 3000);
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    // The marks are placed by the gauge's width, so a width of 300 gives whole numbers to compare.
    play->starGauge->setContentSize({300, 20});
    play->playScore = 2500;
    play->Refresh_UI(0);
    // A mark stands at its threshold's share of the top one: 1000 / 3000 of 300 is 100, then 200,
    // and the top star is at the right end.
    const float xs[] = {100, 200, 300};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        engine::Sprite* mark = play->starMarks[k];
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->getColor(), k < 2 ? engine::Color3B::WHITE : engine::Color3B::GRAY);
        EXPECT_NEAR(mark->getPositionX(), xs[k], 1e-3);
        EXPECT_NEAR(mark->getPositionY(), 10, 1e-3);
        EXPECT_EQ(mark->getChildrenCount(), k < 2 ? 1u : 0u);  // the burst of a star just reached
    }
    // 2500 of 3000 is 83.33 percent, and the star gauge shows the whole percent, 83.
    EXPECT_FLOAT_EQ(play->starGauge->getPercentage(), 83);
    // Two stars were passed in a single refresh, and both sound.
    EXPECT_EQ(Played("snd41"), 2);
    EXPECT_EQ(play->scoreLabel->getString(), "2500");
    EXPECT_EQ(play->stageLabel->getString(), "1");
    EXPECT_NEAR(PanelOf(play->scoreLabel)->getPositionY(), 44, 1e-3);

    // Once lit a star does not burst again; the burst is gone after its second.
    Frames(61);
    EXPECT_EQ(play->starMarks[0]->getChildrenCount(), 0u);
    EXPECT_EQ(Played("snd41"), 2);
    // The score equals the threshold exactly, which already counts as reached. Only the third star
    // is new, so one more sound is added to the two.
    play->playScore = 3000;
    play->Refresh_UI(0);
    EXPECT_EQ(Played("snd41"), 3);
    EXPECT_FLOAT_EQ(play->starGauge->getPercentage(), 100);
}

TEST_F(Hud, ZeroThresholdsFillTheGaugeFromTheFirstPointWithoutBursts) {
    WriteOpenMapStage(1, 0, 0, 0);
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    play->starGauge->setContentSize({300, 20});
    // With score and top threshold both 0 the share would be 0 / 0; the gauge has to read empty
    // here, not full or undefined.
    play->Refresh_UI(0);
    EXPECT_FLOAT_EQ(play->starGauge->getPercentage(), 0);
    play->playScore = 1;
    play->Refresh_UI(0);
    EXPECT_FLOAT_EQ(play->starGauge->getPercentage(), 100);
    // The marks count as lit and gather at the left end, yet a threshold of 0 gives neither a
    // burst node nor a sound.
    for (engine::Sprite* mark : play->starMarks) {
        EXPECT_EQ(mark->getColor(), engine::Color3B::WHITE);
        EXPECT_NEAR(mark->getPositionX(), 0, 1e-3);
        EXPECT_EQ(mark->getChildrenCount(), 0u);
    }
    EXPECT_EQ(Played("snd41"), 0);
}

TEST_F(Hud, EachModeShowsItsOwnPanels) {
    WriteOpenMapStage(1, 1000, 2000, 3000);
    for (int n = 1; n <= 30; ++n) WriteMap(MapType::Normal, n, 0, {{0, 17, Normal(0, 9)}});
    for (int n : MainManager::GetInstance()->GetGoldStageList()) WriteMap(MapType::Gold, n, 0, {{0, 17, kGold}});
    MainManager::GetInstance()->normalMapCount = 1;
    // One row per mode, with the flags in the order of the panel checks below. The Multi row, for
    // example, has only the last two set: the time gauge and the versus panel. Positions of hidden
    // panels are fillers and are not compared.
    struct Case {
        GameMode mode;
        int number;
        bool score, gold, wave, stage, time, stars, timeGauge, versus;
        engine::Vec2 scoreAt;  // when shown
        float timeY;           // when shown
    } cases[] = {
        {GameMode::Stage, 1, true, false, false, true, true, true, false, false, {162, 44}, 44},
        {GameMode::GoldStage, 16, false, true, false, false, true, false, false, false, {}, 57},
        {GameMode::Infinity, 0, true, false, true, false, true, false, false, false, {162, 57}, 57},
        {GameMode::MiniGame, 0, false, true, false, false, true, false, false, false, {}, 57},
        {GameMode::Time, 0, true, false, false, false, false, false, true, false, {360, 75}, 0},
        {GameMode::Multi, 5, false, false, false, false, false, false, true, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameScene* play = Start(c.mode, c.number);
        ASSERT_TRUE(play);
        // The same values go into every mode, so the differences between rows come from the mode
        // alone.
        play->playScore = 1234;
        play->goldEarned = 56;
        play->waveIndex = 2;
        play->playTime = 75.5f;
        play->Refresh_UI(0);
        EXPECT_EQ(Shown(PanelOf(play->scoreLabel)), c.score);
        EXPECT_EQ(Shown(PanelOf(play->goldLabel)), c.gold);
        EXPECT_EQ(Shown(PanelOf(play->waveLabel)), c.wave);
        EXPECT_EQ(Shown(PanelOf(play->stageLabel)), c.stage);
        EXPECT_EQ(Shown(PanelOf(play->playTimeLabel)), c.time);
        EXPECT_EQ(Shown(play->starGauge), c.stars);
        EXPECT_EQ(Shown(play->timeGauge), c.timeGauge);
        // The danger overlay is visible whenever the time gauge is, even with plenty of time left;
        // its opacity carries the warning.
        EXPECT_EQ(Shown(play->dangerOverlay), c.timeGauge);
        EXPECT_EQ(Shown(VersusPanel(play)), c.versus);
        if (c.score) {
            EXPECT_EQ(play->scoreLabel->getString(), "1234");
            EXPECT_EQ(PanelOf(play->scoreLabel)->getPosition(), c.scoreAt);
        }
        if (c.gold) {
            EXPECT_EQ(play->goldLabel->getString(), "56");
        }
        if (c.wave) {
            // The wave index counts from 0 and the label from 1, so index 2 reads 3.
            EXPECT_EQ(play->waveLabel->getString(), "3");
        }
        if (c.time) {
            // Minutes, seconds and hundredths: 75.5 s is 1 minute, 15 seconds and 50 hundredths.
            EXPECT_EQ(play->playTimeLabel->getString(), "01:15:50");
            EXPECT_NEAR(PanelOf(play->playTimeLabel)->getPositionY(), c.timeY, 1e-3);
        }
    }
}

TEST_F(Hud, TheTimeGaugePulsesAndBeepsInItsLastSeconds) {
    WriteMap(MapType::Normal, 1, 0, {{0, 17, Normal(0, 9)}});
    MainManager::GetInstance()->normalMapCount = 1;
    // `pulse` is the overlay's opacity at the peak of a pulse, which is lower in Time than in
    // Multi.
    struct Case {
        GameMode mode;
        float pulse;
    } cases[] = {{GameMode::Time, 204}, {GameMode::Multi, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The recorder outlives the play of the previous mode, whose beep would otherwise be
        // counted here.
        audio.clearCalls();
        GameScene* play = Start(c.mode, 1);
        ASSERT_TRUE(play);
        play->playTime = 60 - 9.3f;
        play->Refresh_UI(0);
        // 9.3 s left of 60 is 15.5 percent; unlike the star gauge, this one keeps the fraction.
        EXPECT_NEAR(play->timeGauge->getPercentage(), 15.5f, 1e-3);
        // The pulse follows the part of the second still left, 0.3 of 9.3 s: about 61 in Time and
        // 76 in Multi. The tolerance of 1 allows for a whole-number opacity.
        EXPECT_NEAR(play->dangerOverlay->getOpacity(), 0.3f * c.pulse, 1.f);
        // Above the warning time the overlay is left alone.
        play->dangerOverlay->setOpacity(0);
        play->playTime = 40;
        play->Refresh_UI(0);
        EXPECT_EQ(play->dangerOverlay->getOpacity(), 0);
        EXPECT_EQ(Played("snd40"), 0);

        // The beep for 9 s sounds in the frame in which the time left passes it.
        play->playTime = 50.98f;
        // A frame is about 0.0167 s. The first takes the clock to 50.997, still just over 9 s
        // left, and the second to 51.013, which passes the mark.
        Step();
        EXPECT_EQ(Played("snd40"), 0);
        Step();
        EXPECT_EQ(Played("snd40"), 1);
        // Ten frames bring the clock to about 51.18, well short of the 8 s mark at 52, so a second
        // beep would be a repeat.
        Frames(10);
        EXPECT_EQ(Played("snd40"), 1);
        play->Refresh_UI(0);  // no time passed: no beep
        EXPECT_EQ(Played("snd40"), 1);
    }
}

// The beeps count the play clock that the limit counts, so the pay-item
// menu's slow motion keeps one beep per second; the frame the limit ends
// shows the gauge empty under the result.
TEST_F(Hud, EachLastSecondBeepsOnceInSlowMotionAndTheEndShowsNoTimeLeft) {
    WriteMap(MapType::Normal, 1, 0, {{0, 17, Normal(0, 9)}});
    MainManager::GetInstance()->normalMapCount = 1;
    for (GameMode mode : {GameMode::Time, GameMode::Multi}) {
        SCOPED_TRACE(static_cast<int>(mode));
        GameScene* play = Start(mode, 1, "kr|a|jp|b");
        ASSERT_TRUE(play);
        audio.clearCalls();
        play->playTime = 60 - 10.5f;
        play->isPayItemShown = true;
        play->timeScale = MetaInfo::GetInstance()->slowMotionMinScale;
        // The remaining 10.5 s are about 630 frames at 60 a second. The lower bound shows that the
        // play ran them out and did not end early, and the checks below need the result to be
        // reached.
        ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Result; }, 1000), 600);
        // A start at 10.5 s left passes the whole seconds 10 down to 1 before the limit, which
        // makes ten.
        EXPECT_EQ(Played("snd40"), 10);
        // Compared exactly, since a sliver left over from the frame before the end would still be
        // seen under the result.
        EXPECT_EQ(play->timeGauge->getPercentage(), 0.f);
    }
}

TEST_F(Hud, TheVersusPanelShowsFlagsNamesAndCounts) {
    WriteMap(MapType::Normal, 5, 0, {{0, 0, Normal(0, 1)}, {2, 0, Normal(0, 1)}});
    // Files exist for k1 and abcd too, so when those flags stay empty it is the code that was
    // refused, not an image that was absent.
    for (const char* flag : {"kr", "jp", "k1", "abcd"}) Put(std::string("flag/") + flag + ".webp", kTinyPng);
    GameScene* play = Start(GameMode::Multi, 5, "kr|Ann|jp|Bo");
    ASSERT_TRUE(play);
    Step();
    EXPECT_TRUE(play->vsFlags[0]->hasImage());
    EXPECT_TRUE(play->vsFlags[1]->hasImage());
    EXPECT_EQ(play->vsNameLabels[0]->getString(), "Ann");
    EXPECT_EQ(play->vsNameLabels[1]->getString(), "Bo");
    EXPECT_EQ(play->vsCountLabels[0]->getString(), "2");
    EXPECT_EQ(play->vsCountLabels[1]->getString(), "2");  // the opponent's count starts as ours

    // The rows run in order on one play, so they also test the change from the row before. The
    // bare "kr" must clear the second flag and read its absent fields as empty, and the last row
    // must bring both flags back, swapped.
    struct Case {
        const char* text;
        bool flag0, flag1;
        const char* name0;
        const char* name1;
    } cases[] = {
        {"kr||jp|", true, true, "", ""},
        {"kr", true, false, "", ""},
        {"k1|Ann|abcd|Bo", false, false, "Ann", "Bo"},  // a code is two or three letters
        {"|Ann|../kr|Bo", false, false, "Ann", "Bo"},
        {"jp|Ann|kr|Bo", true, true, "Ann", "Bo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        play->matchInfo = c.text;
        play->Refresh_UI(0);
        EXPECT_EQ(play->vsFlags[0]->hasImage(), c.flag0);
        EXPECT_EQ(play->vsFlags[1]->hasImage(), c.flag1);
        EXPECT_EQ(play->vsNameLabels[0]->getString(), c.name0);
        EXPECT_EQ(play->vsNameLabels[1]->getString(), c.name1);
    }

    // Outside play the counts keep their last text.
    play->enemyRemainBlockCount = 7;
    // The opponent's count was changed to 7 just before, but the play has left the playing state,
    // so the refresh must not write it to the label.
    play->RunGameAction(GameAction::Result, 0);
    play->Refresh_UI(0);
    EXPECT_EQ(play->vsCountLabels[1]->getString(), "2");
}

TEST_F(Hud, LifeIconsFollowTheLivesAndPayItemsTheirCounts) {
    WriteOpenMapStage(1, 1000, 2000, 3000);
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    play->lives = 3;
    play->Refresh_UI(0);
    ASSERT_EQ(play->lifeIcons.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Icons start at x 63 and follow every 88 pixels: 63, 151 and 239.
        EXPECT_EQ(play->lifeIcons[k]->getPosition(), engine::Vec2(63.f + 88.f * k, 33));
        EXPECT_EQ(play->lifeIcons[k]->getContentSize(), engine::Size(70, 16));
        EXPECT_EQ(play->lifeIcons[k]->getParent(), play->uiLayer);
    }
    // A weak reference tells a destroyed icon from one merely taken out of the list: it turns null
    // only when nothing else holds the sprite.
    engine::WeakRef<engine::Sprite> third(play->lifeIcons[2]);
    play->lives = 2;
    Step();
    EXPECT_EQ(play->lifeIcons.size(), 2u);
    EXPECT_EQ(third.get(), nullptr);
    // Two icons are left for no lives, so it takes two refreshes to empty the list.
    play->lives = 0;
    play->Refresh_UI(0);  // one surplus icon per refresh
    EXPECT_EQ(play->lifeIcons.size(), 1u);
    play->Refresh_UI(0);
    EXPECT_TRUE(play->lifeIcons.empty());

    UserInfo* user = MainManager::GetInstance()->GetUser();
    user->itemList[0] = 0;
    user->itemList[1] = 0;
    user->itemList[2] = 5;
    // A full recharge lasts 900 s, so an end 450 s ahead puts the gauge at half. The tolerance of
    // 0.5 percent is worth 4.5 s, enough for the clock to tick on between here and the refresh.
    user->autoItemChargeEndTime = static_cast<int32_t>(engine::Clock::unixSeconds()) + 450;
    play->Refresh_UI(0);
    // An item with none in stock shows a plus sign instead of 0.
    EXPECT_EQ(play->payItemCountLabels[0]->getString(), "+");
    EXPECT_EQ(play->payItemCountLabels[1]->getString(), "+");
    EXPECT_EQ(play->payItemCountLabels[2]->getString(), "5");
    EXPECT_TRUE(play->autoItemGauge->getParent()->isVisible());
    EXPECT_NEAR(play->autoItemGauge->getPercentage(), 50, 0.5f);
    // The recharge moves the gauge by the second, not by the whole percent.
    user->autoItemChargeEndTime = static_cast<int32_t>(engine::Clock::unixSeconds()) + 898;
    play->Refresh_UI(0);
    // 898 s to go means 2 of 900 s have passed, 0.22 percent; a gauge in whole percents would
    // still show 0.
    EXPECT_NEAR(play->autoItemGauge->getPercentage(), 200.f / 900.f, 1e-4);
    user->itemList[1] = 1;
    play->Refresh_UI(0);
    EXPECT_EQ(play->payItemCountLabels[1]->getString(), "1");
    // The recharge end still lies ahead, but one item in stock is enough to hide the gauge's
    // panel.
    EXPECT_FALSE(play->autoItemGauge->getParent()->isVisible());
}

}  // namespace
}  // namespace playtest

// The in-play display: the top bar's panels for score, gold, wave, stage and
// play time, the star and time gauges with the danger pulse and warning
// beeps, the versus panel, the life icons and the pay-item counts. Refresh_UI
// shows the panels of the current mode and fills them from the play.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/MyUtil.h"
#include "engine/actions/actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/sprite.h"
#include "gameplay/GameScene.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr char kScoreFont[] = "fonts/score.fnt";
// Anchored at its right edge, a number grows to the left and keeps its place in the panel as
// digits are added.
const Vec2 kMiddleRight{1, 0.5f};
const Vec2 kMiddleLeft{0, 0.5f};

// A child's position counts from its parent's lower left corner, so half the size is the middle:
// 200 by 60 gives (100, 30).
Vec2 CentreOf(const engine::Node* node) {
    const Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

engine::Sprite* AddPanel(engine::Node* parent, const char* frame, Vec2 at) {
    engine::Sprite* panel = engine::Sprite::createFromFrame(frame);
    panel->setPosition(at);
    parent->addChild(panel);
    return panel;
}

// The template returns the label with its own type, so one helper serves bitmap and system labels
// alike. The offset counts from the parent's centre, so the parent must have its size by now.
template <class L>
L* Place(L* label, engine::Node* parent, Vec2 offset, Vec2 anchor, int z = 0) {
    label->setAnchorPoint(anchor);
    label->setPosition(CentreOf(parent) + offset);
    parent->addChild(label, z);
    return label;
}

// A horizontal bar over `bar` that fills from the left, framed by `frame`.
engine::ProgressTimer* AddGauge(engine::Node* parent, const char* bar, const char* frame, Vec2 at) {
    engine::ProgressTimer* gauge = engine::ProgressTimer::create(engine::Sprite::createFromFrame(bar));
    gauge->setType(engine::ProgressTimer::Type::Bar);
    gauge->setMidpoint(Vec2{0, 0});
    // The percentage changes only the width; the height stays full.
    gauge->setBarRate(Vec2{1, 0});
    gauge->setPosition(at);
    parent->addChild(gauge);
    engine::Sprite* back = engine::Sprite::createFromFrame(frame);
    back->setPosition(CentreOf(gauge));
    // A child normally draws over its parent; the negative order puts the frame behind the bar.
    gauge->addChild(back, -1);
    return gauge;
}

// The fields of a match text, split at "|": empty fields between two
// separators count, a separator at the very end adds none.
std::vector<std::string> SplitMatchInfo(const std::string& text) {
    std::vector<std::string> fields;
    std::string::size_type from = 0;
    // The test also drops the empty rest after a final separator: in "a|b|" the start reaches 4,
    // the text's length, and the result is just "a" and "b". "a||b" gives three fields, the middle
    // one empty.
    while (from < text.size()) {
        const std::string::size_type bar = text.find('|', from);
        if (bar == std::string::npos) {
            fields.push_back(text.substr(from));
            break;
        }
        fields.push_back(text.substr(from, bar - from));
        from = bar + 1;
    }
    return fields;
}

// A country code names a flag image only when it is two or three ASCII letters.
bool IsCountryCode(const std::string& code) {
    // The code becomes part of an image path, so text of another length, or with dots or slashes,
    // must not get through.
    if (code.size() < 2 || code.size() > 3) return false;
    // Plain ranges keep the test independent of the locale and avoid isalpha, which is undefined
    // for negative char values.
    return std::all_of(code.begin(), code.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Plays the warning beep for each whole second the time left has just passed below.
void WarningBeeps(float left, float limit, float dt) {
    // A beep needs the time left to be below s now and at or above it one dt ago: 2.98 with a dt
    // of 0.05 was 3.03, so second 3 sounds. With a dt of 0 both cannot hold, so such a refresh is
    // silent. A long frame that passes two seconds beeps twice.
    for (int s = 1; s <= static_cast<int>(limit); ++s)
        if (left < static_cast<float>(s) && left + dt >= static_cast<float>(s))
            AudioManager::GetInstance()->playEffect("snd40");
}

std::string TimerText(float seconds) { return MyUtil::FloatToTimer(seconds > 0 ? seconds : 0.f); }

}  // namespace

// It has to run before the first refresh, which uses these members without checking them. Labels
// start empty and get their text from Refresh_UI.
void GameScene::BuildHud(engine::Node* topBar) {
    const MetaInfo* meta = MetaInfo::GetInstance();

    scorePanel = AddPanel(topBar, "ui_score.webp", {162, 44});
    scoreLabel = Place(engine::Label::createBitmap(kScoreFont, ""), scorePanel, {90, -8}, kMiddleRight);
    goldPanel = AddPanel(topBar, "ui_gold.webp", {124, 59});
    goldLabel = Place(engine::Label::createSystem("", "", 30), goldPanel, {60, 0}, kMiddleRight);
    wavePanel = AddPanel(topBar, "ui_wave.webp", {340, 75});
    waveLabel = Place(engine::Label::createSystem("", "", 30), wavePanel, {0, -30}, Vec2{0.5f, 0.5f});
    stagePanel = AddPanel(topBar, "ui_stage.webp", {322, 44});
    stageLabel = Place(engine::Label::createBitmap(kScoreFont, ""), stagePanel, {70, -8}, kMiddleRight);
    timePanel = AddPanel(topBar, "ui_playtime.webp", {512, 44});
    playTimeLabel = Place(engine::Label::createBitmap(kScoreFont, ""), timePanel, {90, -8}, kMiddleRight);

    starGauge = AddGauge(topBar, "gage_02.webp", "gage_01.webp", {335, 85});
    for (engine::Sprite*& mark : starMarks) {
        mark = engine::Sprite::createFromFrame("gage_star.webp");
        // The marks have no position yet; RefreshStars places them by the score thresholds and
        // then shows them.
        mark->setVisible(false);
        starGauge->addChild(mark);
    }
    timeGauge = AddGauge(topBar, "timegage_02.webp", "timegage_01.webp", {351, 45});
    engine::Sprite* clock = engine::Sprite::createFromFrame("timegage_03.webp");
    clock->setPosition(Vec2{-17, 8});
    timeGauge->addChild(clock, 1);

    versusPanel = AddPanel(topBar, "ui_vs.webp", {337, 75});
    // Side 0 is the left plate and side 1 the right. The same index picks the flag, name and
    // count, and the pair of fields in the match text.
    for (int side = 0; side < 2; ++side) {
        engine::Sprite* plate = engine::Sprite::createFromFrame("ui_userinfo.webp");
        plate->setPosition(CentreOf(versusPanel) + Vec2{side == 0 ? -155.f : 155.f, 7});
        versusPanel->addChild(plate);
        // The sprite has no image until RefreshMatchInfo finds a valid country code.
        vsFlags[side] = engine::Sprite::create();
        vsFlags[side]->setPosition(CentreOf(plate) + Vec2{-95, 0});
        plate->addChild(vsFlags[side]);
        vsNameLabels[side] =
            Place(engine::Label::createSystem("", "", 20, Size{130, 28}, engine::HAlign::Left, engine::VAlign::Top),
                  plate, {-70, 0}, kMiddleLeft, 20);
        vsCountLabels[side] = Place(engine::Label::createSystem("", "", 20), plate, {110, 0}, kMiddleRight, 20);
    }

    engine::Sprite* sliderBar = engine::Sprite::createFromFrame("slide_bar.webp");
    sliderBar->setPosition(Vec2{360, 104});
    uiLayer->addChild(sliderBar, 1);
    paddleSliderKnob = engine::Sprite::createFromFrame("slide_btn.webp");
    paddleSliderKnob->setPosition(Vec2{360, 104});
    uiLayer->addChild(paddleSliderKnob, 2);
    const Size field = meta->fieldSize;
    dangerOverlay = engine::Sprite::createFromFrame("danger.webp");
    dangerOverlay->setContentSize(field);
    dangerOverlay->setPosition(Vec2{field.width / 2, field.height / 2});
    // Invisible until the time left falls under the warning time, and drawn above the slider,
    // which sits at orders 1 and 2 of the same layer.
    dangerOverlay->setOpacity(0);
    uiLayer->addChild(dangerOverlay, 30);
}

// For changes outside the frame update: no time has passed, so no warning beep can sound.
void GameScene::Refresh() { Refresh_UI(0); }

// Hiding everything first lets each mode name only what it shows. `dt` serves the beeps alone and
// should be the time by which playTime has grown since the last refresh, or a beep is missed or
// repeated.
void GameScene::Refresh_UI(float dt) {
    const MetaInfo* meta = MetaInfo::GetInstance();

    // Everything that depends on the mode starts hidden.
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             starGauge, timeGauge, dangerOverlay, stagePanel, scorePanel, goldPanel, wavePanel, versusPanel, timePanel})
        node->setVisible(false);

    // The panels of the mode shown and filled.
    auto showTime = [this](float y) {
        timePanel->setVisible(true);
        // Frames are kept by name until exit: once found, the panel's frame stays the same.
        if (!timePanel->frame()) timePanel->setFrame("ui_playtime.webp");
        timePanel->setPositionY(y);
        playTimeLabel->setString(TimerText(playTime));
    };
    // `limit` is a divisor and must be above 0; `pulse` is the peak opacity and must not exceed
    // 255, the most a byte holds.
    auto showTimeLeft = [this, dt](float limit, float warnTime, float pulse) {
        timeGauge->setVisible(true);
        dangerOverlay->setVisible(true);
        const float left = std::max(0.f, limit - playTime);
        // With a limit of 60 and 45 played, 15 are left and the gauge shows 25 percent.
        timeGauge->setPercentage(left * 100 / limit);
        // The fraction of the current second drives the pulse: 3.75 left with a pulse of 255 gives
        // 191, fading to 0 and jumping back as the next second begins. Above the warning time the
        // opacity is left as it was.
        if (left < warnTime) dangerOverlay->setOpacity(static_cast<uint8_t>((left - std::floor(left)) * pulse));
        WarningBeeps(left, warnTime, dt);
    };
    switch (gameMode) {
        case GameMode::Stage:
            starGauge->setVisible(true);
            stagePanel->setVisible(true);
            scorePanel->setVisible(true);
            RefreshStars();
            scoreLabel->setString(std::to_string(playScore));
            scorePanel->setPositionY(44);
            stageLabel->setString(std::to_string(stageNumber));
            showTime(44);
            break;
        case GameMode::Multi:
            versusPanel->setVisible(true);
            RefreshMatchInfo();
            // In the other phases the labels keep the last counts they were given.
            if (playState == PlayState::Playing) {
                vsCountLabels[0]->setString(std::to_string(remainBlockCount));
                vsCountLabels[1]->setString(std::to_string(enemyRemainBlockCount));
            }
            showTimeLeft(meta->multiTimeLimit, meta->multiWarnTime, 255);
            break;
        case GameMode::GoldStage:
        case GameMode::MiniGame:
            goldPanel->setVisible(true);
            goldLabel->setString(std::to_string(goldEarned));
            showTime(57);
            break;
        case GameMode::Time:
            scorePanel->setVisible(true);
            scoreLabel->setString(std::to_string(playScore));
            // This mode moves the panel sideways too; the others set only its height and rely on
            // the x from BuildHud.
            scorePanel->setPosition(Vec2{360, 75});
            showTimeLeft(meta->timeModeLimit, meta->timeModeWarnTime, 204);
            break;
        case GameMode::Infinity:
            scorePanel->setVisible(true);
            wavePanel->setVisible(true);
            scoreLabel->setString(std::to_string(playScore));
            scorePanel->setPositionY(57);
            // waveIndex counts from 0, the display from 1.
            waveLabel->setString(std::to_string(waveIndex + 1));
            showTime(57);
            break;
    }

    // The pay-item counts and the life icons.
    RefreshPayItems();
    RefreshLives();
}

// Each mark sits at its threshold's share of the highest one: 1000, 2000 and 4000 on a gauge 200
// wide stand at 50, 100 and 200.
void GameScene::RefreshStars() {
    // The 1 keeps the divisions below from dividing by zero when no threshold is set.
    const int top = std::max({1, starScores[0], starScores[1], starScores[2]});
    const Size gauge = starGauge->getContentSize();
    for (int k = 0; k < 3; ++k) {
        engine::Sprite* mark = starMarks[k];
        mark->setVisible(true);
        if (playScore < starScores[k]) {
            // Gray also serves as memory: a mark that is gray while its score is reached has not
            // had its burst yet. Tinting marks gray elsewhere would set off the burst again.
            mark->setColor(engine::Color3B::GRAY);
        } else if (mark->getColor() == engine::Color3B::GRAY) {
            // Reached since the last refresh: a burst, then the star lights.
            AudioManager::GetInstance()->playEffect("snd41");
            engine::Sprite* burst = engine::Sprite::createFromFrame(mark->frame());
            burst->setPosition(CentreOf(mark));
            mark->addChild(burst);
            burst->runAction(engine::Spawn::create(engine::ScaleTo::create(1.f, 4.f), engine::FadeOut::create(1.f)));
            // It runs beside the scaling and fading and removes the burst when they end, after the
            // same one second.
            burst->runAction(engine::Sequence::create(engine::Delay::create(1.f), engine::RemoveSelf::create()));
            // The change to white ends the gray state, so the burst and its sound come once per
            // star.
            mark->setColor(engine::Color3B::WHITE);
        }
        mark->setPosition(
            Vec2{static_cast<float>(starScores[k]) / static_cast<float>(top) * gauge.width, gauge.height / 2});
    }
    // The product is taken in 64 bits, since 32 would overflow above a score of 21,474,836. The
    // integer division shows whole percents: 1999 of 4000 gives 49.
    starGauge->setPercentage(static_cast<float>(static_cast<long long>(playScore) * 100 / top));
}

void GameScene::RefreshMatchInfo() {
    // The text changes only with a new match: flags and names are set once for it.
    if (isMatchInfoShown && shownMatchInfo == matchInfo) return;
    // The flag makes the first call fill the panel even if the match text equals what
    // shownMatchInfo starts with.
    isMatchInfoShown = true;
    shownMatchInfo = matchInfo;
    const std::vector<std::string> fields = SplitMatchInfo(matchInfo);
    // A text with too few fields reads as empty ones, which leaves a blank name and no flag.
    auto field = [&fields](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    for (int side = 0; side < 2; ++side) {
        // The text holds a code and a name per side: side 0 reads fields 0 and 1, side 1 fields 2
        // and 3.
        const std::string code = field(2 * static_cast<size_t>(side));
        // An invalid code clears the frame, so a flag from an earlier match does not stay beside
        // the new name.
        if (IsCountryCode(code)) vsFlags[side]->setImage("flag/" + code + ".webp");
        else vsFlags[side]->setFrame(static_cast<engine::SpriteFrame*>(nullptr));
        vsNameLabels[side]->setString(field(2 * static_cast<size_t>(side) + 1));
    }
}

void GameScene::RefreshPayItems() {
    const MetaInfo* meta = MetaInfo::GetInstance();
    MainManager* manager = MainManager::GetInstance();
    engine::Node* holder = autoItemGauge->getParent();
    // Hidden on each refresh and shown again below only while the auto wall is used up, so the
    // charge gauge disappears once there is one in stock.
    if (holder) holder->setVisible(false);
    for (int i = 0; i < 3; ++i) {
        // The loop index is at once the item number for the manager, the label's slot and the
        // PayItemKind value.
        const int count = manager->GetItem(i);
        payItemCountLabels[i]->setString(count == 0 ? "+" : std::to_string(count));
        if (i == static_cast<int>(PayItemKind::AutoWall) && count == 0) {
            if (holder) holder->setVisible(true);
            // At least 1, as it divides below.
            const float charge = static_cast<float>(std::max(1, meta->autoItemChargeTime));
            const float remain = static_cast<float>(manager->GetRemainAutoItem());
            // The gauge fills as the wait runs down: a charge time of 600 with 150 remaining shows
            // 75 percent.
            autoItemGauge->setPercentage((charge - remain) * 100 / charge);
        }
    }
}

// Missing icons are all added in one call, while surplus ones go one at a time, so a larger drop
// in lives takes several refreshes to show.
void GameScene::RefreshLives() {
    for (int k = 0; k < lives; ++k) {
        // k rises by one from 0, so a new icon always lands in slot k; existing icons are reused.
        if (static_cast<size_t>(k) >= lifeIcons.size()) {
            engine::Sprite* icon = engine::Sprite::createFromFrame("player.webp");
            icon->setContentSize(Size{70, 16});
            uiLayer->addChild(icon);
            lifeIcons.push_back(icon);
        }
        // Icons are 70 wide and 88 apart, which leaves a gap of 18; the third stands at 63 + 176 =
        // 239.
        lifeIcons[static_cast<size_t>(k)]->setPosition(Vec2{63.f + 88.f * static_cast<float>(k), 33});
    }
    // One surplus icon goes per refresh.
    if (lifeIcons.size() > static_cast<size_t>(std::max(lives, 0))) {
        // The test above counts negative lives as 0; cast directly, -1 would become a huge size
        // and the icons would stay.
        lifeIcons.back()->removeFromParent();
        lifeIcons.pop_back();
    }
}

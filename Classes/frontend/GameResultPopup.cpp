/*
 * Shows the result board for every game mode from one set of nodes and a list of numbers whose
 * meaning depends on the mode. OnSetNodes builds the parts for all modes before the mode is known;
 * OnRefresh then hides them and shows what the mode needs, so it can be repeated whenever
 * something changes. Repeats come from host messages, the shop, the rematch and the reward video.
 * The gold label runs beside this: it keeps the number it last showed, so a later count goes on
 * from there.
 */
#include "frontend/GameResultPopup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/label.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "frontend/MainScene.h"
#include "frontend/PopupUtil.h"
#include "frontend/ShopPopup.h"

using engine::Vec2;

namespace {

constexpr uint8_t kBoardDimOpacity = 235;
constexpr GlobalTextList kTextVersusEnded = 10;
constexpr GlobalTextList kTextBest = 15;
constexpr GlobalTextList kTextScore = 16;
constexpr GlobalTextList kTextGold = 17;
// Both the number of steps and the steps per second, so the count takes one second whatever its
// value.
constexpr int kGoldSteps = 30;
const engine::Color3B kBestColour(250, 244, 95);

// Tags of a box's children.
constexpr int kLeftTop = 1;   // the caption (of the upper line)
// SetValue looks up the numbers by these tags, so a tag may be used only once within a box.
constexpr int kRightTop = 2;  // the value (of the upper line)
constexpr int kLeftLow = 3;   // the lower line's caption; the gold box's icon
constexpr int kRightLow = 4;

std::string Text(GlobalTextList id) { return TextManager::GetInstance()->GetText(id); }

// Adds one text to a box. A left text begins 180 left of the box's centre and a right one ends 180
// right of it, so both grow inwards as they get longer. The y is an offset from the middle: 27 and
// -27 for two lines, 0 for a single one.
engine::Label* Line(engine::Sprite* box, int tag, bool left, float y, const std::string& text,
                    const engine::Color3B& colour = engine::Color3B::WHITE) {
    engine::Label* label = engine::Label::createSystem(text, "", 30);
    label->setAnchorPoint(left ? Vec2(0.f, 0.5f) : Vec2(1.f, 0.5f));
    const engine::Size size = box->getContentSize();
    label->setPosition(size.width / 2 + (left ? -180.f : 180.f), size.height / 2 + y);
    label->setColor(colour);
    box->addChild(label, 1, tag);
    return label;
}

// The cast is unchecked, so the tag must belong to a label made by Line. In the gold box kLeftLow
// is a sprite and must not be asked for here.
engine::Label* Value(engine::Sprite* box, int tag) { return static_cast<engine::Label*>(box->getChildByTag(tag)); }

void SetValue(engine::Sprite* box, int tag, int value) { Value(box, tag)->setString(std::to_string(value)); }

// One beat lasts a second: half a second up to 1.05 and half a second back. Only the normal image
// is scaled, so the button's own size and its other images stay as they are.
void Pulse(engine::Button* button) {
    button->normalImage()->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseInOut::create(engine::ScaleTo::create(0.5f, 1.05f), 2.f),
                                 engine::EaseInOut::create(engine::ScaleTo::create(0.5f, 1.f), 2.f))));
}

}  // namespace

GameResultPopup::GameResultPopup() {
    // The lambda holds a bare pointer to the board, so the destructor has to remove the entry
    // under the same key.
    NetworkManager::GetInstance()->PushRefreshCallback(this, [this](signed char* m) { OnReceiveMessage(m); });
}

GameResultPopup::~GameResultPopup() { NetworkManager::GetInstance()->PopRefreshCallback(this); }

GameResultPopup* GameResultPopup::create() { return engine::createRef<GameResultPopup>(); }

GameResultPopup* GameResultPopup::CreateLayer(GameMode mode, std::vector<int> data, std::function<void()>&& onRetry,
                                              std::function<void()>&& onNext, std::function<void()>&& onMenu) {
    GameResultPopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    // Mode and data must be in place before OnRefresh, which reads both; init has already run
    // without them.
    popup->mode = mode;
    popup->data = std::move(data);
    popup->retryCallback = std::move(onRetry);
    popup->nextCallback = std::move(onNext);
    popup->menuCallback = std::move(onMenu);
    popup->OnRefresh(true);
    // Only in these two modes is the first number a win or a loss. Elsewhere it is a wave, a score
    // or gold, and 0 there does not mean lost. Empty data counts as lost here, because Figure then
    // gives 0.
    const bool lost = (mode == GameMode::Stage || mode == GameMode::Multi) && popup->Figure(0) == 0;
    AudioManager::GetInstance()->playEffect(lost ? "snd11" : "snd10");
    return popup;
}

bool GameResultPopup::init() {
    if (!engine::Layer::init()) return false;
    MainManager::GetInstance()->SetRewardAds(true, 0);  // this screen offers the reward video
    OnSetNodes();
    return true;
}

void GameResultPopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, kBoardDimOpacity);
    engine::Sprite* board = PopupUtil::AddSprite(root, "result_board.webp", {359, 525}, -1);

    shopButton = engine::Button::create("gold_shop.webp", "gold_shop.webp", "gold_shop2.webp");
    shopButton->pressedImage()->setColor(engine::Color3B::GRAY);
    shopButton->onClick([this](engine::Ref*) { OnClick_Shop(nullptr); });
    shopButton->setPosition(184, 808);
    board->addChild(shopButton);
    goldLabel = engine::Label::createSystem("", "", 25);
    // Anchored at its right edge, so the number grows to the left and its last digit stays put
    // while it counts.
    goldLabel->setAnchorPoint({1.f, 0.5f});
    goldLabel->setPosition(195, 35);
    shopButton->addChild(goldLabel, 10);

    stageLabel = engine::Label::createBitmap("fonts/stage_num.fnt", "");
    stageLabel->setAnchorPoint({0.f, 0.5f});
    stageLabel->setPosition(347, 720);
    board->addChild(stageLabel);
    // The caption is a child of the number, so hiding stageLabel hides both.
    PopupUtil::AddSprite(stageLabel, "text_stage.webp", {-57, 18});

    titleImage = PopupUtil::AddSprite(board, "text_infinity.webp", {314, 722});

    starHolder = engine::Node::create();
    board->addChild(starHolder);
    for (size_t i = 0; i < starAnimations.size(); ++i) {
        // The stars stand 151 apart: the first at x = 164, the second at 315. An empty star lies
        // under each animation, which stays hidden until ShowStars plays it.
        const Vec2 at(164.f + 151.f * static_cast<float>(i), 534.f);
        PopupUtil::AddSprite(starHolder, "star0.webp", at, 1);
        engine::SkeletonNode* star = engine::SkeletonNode::create("spine/result.json", "spine/result.atlas", 1.f);
        star->setPosition(at);
        star->setVisible(false);
        starHolder->addChild(star, 2);
        starAnimations[i] = star;
    }

    winImage = PopupUtil::AddSprite(board, "win.webp", {312, 529});
    const engine::Size winSize = winImage->getContentSize();
    // OnRefresh finds the shines as children 1 and 2 of winImage and hides them on a loss, so
    // these last two arguments must agree with it.
    PopupUtil::AddShines(winImage, {winSize.width / 2, winSize.height / 2}, -1, 1, 2);

    // A sprite without an image that only groups the gold display. OnRefresh reaches it as
    // goldGameLabel's parent, so the label must stay its direct child.
    engine::Sprite* goldGame = engine::Sprite::create();
    goldGame->setPosition(314, 290);
    board->addChild(goldGame);
    goldGameLabel = engine::Label::createSystem("", "", 50);
    goldGameLabel->setPosition(0, 0);
    goldGame->addChild(goldGameLabel);
    engine::Label* goldCaption = engine::Label::createSystem(Text(kTextGold), "", 30);
    goldCaption->setPosition(0, 300);
    goldGame->addChild(goldCaption);
    PopupUtil::AddSprite(goldGame, "gold_minigame.webp", {0, 150}, 10);
    PopupUtil::AddShines(goldGame, {0, 150}, 5);

    waveBox = PopupUtil::AddSprite(board, "box2.webp", {320, 562});
    scoreBox = PopupUtil::AddSprite(board, "box2.webp", {320, 432});
    singleBox = PopupUtil::AddSprite(board, "box.webp", {320, 362});
    goldBox = PopupUtil::AddSprite(board, "box.webp", {320, 272});
    // Only fills the labels until OnRefresh writes the real values for the boxes it shows.
    const std::string placeholder = "2500";
    Line(waveBox, kLeftTop, true, 27, "WAVE");
    Line(waveBox, kRightTop, false, 27, placeholder);
    Line(waveBox, kLeftLow, true, -27, "BEST", kBestColour);
    Line(waveBox, kRightLow, false, -27, placeholder, kBestColour);
    Line(scoreBox, kLeftTop, true, 27, Text(kTextScore));
    Line(scoreBox, kRightTop, false, 27, placeholder);
    Line(scoreBox, kLeftLow, true, -27, Text(kTextBest), kBestColour);
    Line(scoreBox, kRightLow, false, -27, placeholder, kBestColour);
    Line(singleBox, kLeftTop, true, 0, Text(kTextScore));
    Line(singleBox, kRightTop, false, 0, placeholder);
    Line(goldBox, kLeftTop, true, 0, Text(kTextGold));
    Line(goldBox, kRightTop, false, 0, placeholder);
    const engine::Size goldBoxSize = goldBox->getContentSize();
    // The gold box has a single line, which leaves the kLeftLow tag free for the icon.
    goldBox->addChild(engine::Sprite::createFromFrame("gold.webp"), 1, kLeftLow);
    goldBox->getChildByTag(kLeftLow)->setPosition(goldBoxSize.width / 2 + 80, goldBoxSize.height / 2);

    auto button = [this](const std::string& frame, Vec2 at, PopupUtil::Callback handler) {
        engine::Button* b = PopupUtil::MakeButton(frame, std::move(handler));
        b->setPosition(at);
        root->addChild(b, 1);
        return b;
    };
    // Several buttons share a place: retry A and the leaderboard at x = 292; next, retry B and
    // search at 489. OnRefresh shows at most one at each, and a new mode has to keep to that.
    menuButton = button("button_menu.webp", {182, 229}, [this] { OnClick_Cancle(nullptr); });
    retryButtonA = button("button_retry_a.webp", {292, 229}, [this] { OnClick_Retry(nullptr); });
    leaderButton = button("button_leader.webp", {292, 229}, [this] { OnClick_Leader(nullptr); });
    nextButton = button("button_next.webp", {489, 229}, [this] { OnClick_Next(nullptr); });
    Pulse(nextButton);
    retryButtonB = button("button_retry_b.webp", {489, 229}, [this] { OnClick_Retry(nullptr); });
    retryButtonB->setDisabledImage("button_retry_b2.webp");
    Pulse(retryButtonB);
    searchButton = button("button_search.webp", {489, 229}, [this] { OnClick_Search(nullptr); });
    // The disabled state has the same image, so search looks no different if it is ever disabled.
    searchButton->setDisabledImage("button_search.webp");
    Pulse(searchButton);
    shareButton = button("share.webp", {119, 817}, [this] { OnClick_Share(nullptr); });
    const MetaInfo* meta = MetaInfo::GetInstance();
    // The image's file name contains the key of the current language, so each language key needs a
    // matching image.
    rewardButton = button("ad_reward_result_" + meta->languageKeys[PopupUtil::LanguageIndex()] + ".webp", {360, 70},
                          [this] { OnClick_RewardAds(nullptr); });
}

// A position past the end reads as 0, so a short list shows zeros instead of reading out of
// bounds: with three numbers, Figure(5) is 0.
int GameResultPopup::Figure(size_t index) const { return index < data.size() ? data[index] : 0; }

// The gold stands at a different position in each mode's list. These positions must agree with the
// ones OnRefresh uses for the other numbers.
int GameResultPopup::GoldEarned() const {
    switch (mode) {
        case GameMode::Stage: return Figure(5);
        case GameMode::Infinity: return Figure(4);
        case GameMode::Time:
        case GameMode::Multi: return Figure(2);
        case GameMode::GoldStage:
        case GameMode::MiniGame:
        default: return Figure(0);
    }
}

// Everything that depends on the mode is hidden first, so each case below only names what it shows
// and nothing is left over from an earlier refresh. With animateGold the gold label counts up to
// the player's gold; without it the label jumps there.
void GameResultPopup::OnRefresh(bool animateGold) {
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             stageLabel, titleImage, shareButton, starHolder, goldGameLabel->getParent(), winImage, waveBox, scoreBox,
             singleBox, goldBox, retryButtonA, leaderButton, nextButton, retryButtonB, searchButton})
        node->setVisible(false);
    rewardButton->setVisible(mode != GameMode::Multi);
    // Asked again on every refresh, so the button follows the manager's state for the reward
    // video.
    rewardButton->setEnabled(MainManager::GetInstance()->GetReadyRewardAds());

    const int gold = GoldEarned();
    shopButton->setEnabled(mode != GameMode::Multi);
    switch (mode) {
        case GameMode::Stage: {
            // The list holds cleared, a flag that withholds the next button, stage number, stars,
            // score and gold. With {1, 0, 12, 3, 4500, 80} the board shows stage 12, three stars,
            // a score of 4500 and 80 gold, with retry A and next.
            const bool cleared = Figure(0) != 0;
            stageLabel->setVisible(true);
            stageLabel->setString(std::to_string(Figure(2)));
            shareButton->setVisible(true);
            starHolder->setVisible(true);
            singleBox->setVisible(true);
            goldBox->setVisible(true);
            retryButtonA->setVisible(cleared);
            nextButton->setVisible(cleared && Figure(1) == 0);
            // After a loss this is the only one of the three that shows, in the place where next
            // would be.
            retryButtonB->setVisible(!cleared);
            SetValue(singleBox, kRightTop, Figure(4));
            SetValue(goldBox, kRightTop, gold);
            ShowStars(Figure(3));
            break;
        }
        case GameMode::GoldStage:
        case GameMode::MiniGame:
            titleImage->setVisible(true);
            titleImage->setFrame("text_mini.webp");
            shareButton->setVisible(true);
            // Shows the whole group, caption, image and shines included, not just the number.
            goldGameLabel->getParent()->setVisible(true);
            goldGameLabel->setString(std::to_string(gold));
            // The gold stage offers the next stage, the mini game another game.
            if (mode == GameMode::GoldStage) nextButton->setVisible(true);
            else retryButtonB->setVisible(true);
            break;
        case GameMode::Infinity:
            titleImage->setVisible(true);
            titleImage->setFrame("text_infinity.webp");
            shareButton->setVisible(true);
            waveBox->setVisible(true);
            scoreBox->setVisible(true);
            goldBox->setVisible(true);
            leaderButton->setVisible(true);
            retryButtonB->setVisible(true);
            // The list holds wave, best wave, score, best score and gold.
            SetValue(waveBox, kRightTop, Figure(0));
            SetValue(waveBox, kRightLow, Figure(1));
            SetValue(scoreBox, kRightTop, Figure(2));
            SetValue(scoreBox, kRightLow, Figure(3));
            SetValue(goldBox, kRightTop, gold);
            break;
        case GameMode::Time:
            titleImage->setVisible(true);
            titleImage->setFrame("text_timeattack.webp");
            shareButton->setVisible(true);
            scoreBox->setVisible(true);
            // Without the wave box above it, the score box moves up by 100 from where it was
            // built.
            scoreBox->setPosition(320, 532);
            goldBox->setVisible(true);
            leaderButton->setVisible(true);
            retryButtonB->setVisible(true);
            // The list holds score, best score and gold.
            SetValue(scoreBox, kRightTop, Figure(0));
            SetValue(scoreBox, kRightLow, Figure(1));
            SetValue(goldBox, kRightTop, gold);
            break;
        case GameMode::Multi: {
            const NetworkManager* network = NetworkManager::GetInstance();
            // The list holds won or lost, the number of wins and gold.
            const bool won = Figure(0) != 0;
            titleImage->setVisible(true);
            titleImage->setFrame("text_multi.webp");
            winImage->setVisible(true);
            winImage->setFrame(won ? "win.webp" : "lose.webp");
            winImage->getChildByTag(1)->setVisible(won);
            winImage->getChildByTag(2)->setVisible(won);
            singleBox->setVisible(true);
            goldBox->setVisible(true);
            // The single box was built with the score caption; here the same box carries the win
            // count.
            Value(singleBox, kLeftTop)->setString("WIN");
            SetValue(singleBox, kRightTop, Figure(1));
            SetValue(goldBox, kRightTop, gold);
            // Rematch and search exclude each other. While the opponent is connected the rematch
            // shows, disabled once this player has asked for it; after a disconnect only search is
            // left.
            retryButtonB->setVisible(!network->isDisconnected);
            retryButtonB->setEnabled(!network->isMyRematch);
            searchButton->setVisible(network->isDisconnected);
            break;
        }
    }
    // Has to follow SetValue, since it measures the number just written. The number ends 180 right
    // of the centre, so the icon's centre falls 30 left of its first digit: at a width of 60 the
    // number starts at +120 and the icon sits at +90. The two modes left out do not show this box.
    if (mode == GameMode::Stage || mode == GameMode::Infinity || mode == GameMode::Time || mode == GameMode::Multi) {
        const engine::Size size = goldBox->getContentSize();
        const float width = Value(goldBox, kRightTop)->getContentSize().width;
        goldBox->getChildByTag(kLeftLow)->setPositionX(size.width / 2 - width + 150);
    }

    if (!animateGold) {
        // If a count is still running, its next steps stay at this value, because none goes past
        // the player's gold.
        ShowGold(MainManager::GetInstance()->GetGold());
        return;
    }
    // Only on the first refresh is the label empty. The player's gold already includes what was
    // earned, so that is taken off for the start: with 1080 in hand and 80 earned, the label
    // starts at 1000 and counts to 1080. Later counts start from the number on show.
    if (goldLabel->getString().empty()) ShowGold(MainManager::GetInstance()->GetGold() - gold);
    CountGoldUp();
}

// Plays the earned stars one after another, 0.2 seconds apart: for 2 stars the first starts at
// once and the second after 0.2. Later refreshes add only stars not yet queued, so none plays
// twice.
void GameResultPopup::ShowStars(int stars) {
    for (size_t i = 0; i < starAnimations.size(); ++i) {
        if (starScheduled[i] || static_cast<int>(i) >= stars) continue;
        // Marked when queued, so a refresh within the delay does not queue it again.
        starScheduled[i] = true;
        engine::SkeletonNode* star = starAnimations[i];
        star->runAction(
            engine::Sequence::create(engine::Delay::create(0.2f * static_cast<float>(i)), engine::Call::create([star] {
                                         AudioManager::GetInstance()->playEffect("snd12");
                                         star->setVisible(true);
                                         star->setAnimation(0, "play", false);
                                     })));
    }
}

void GameResultPopup::ShowGold(int value) {
    // The label and goldShown change together here; the count adds to goldShown, so writing the
    // label alone would make it jump.
    goldShown = value;
    goldLabel->setString(std::to_string(value));
}

// After a second the label turns green and, in 30 steps of 1/30 s, adds to
// the number it shows, never past the player's gold; then it turns white and
// shows the gold.
void GameResultPopup::CountGoldUp() {
    // The start is fixed for the whole count, while the player's gold is read at every step, so
    // gold that arrives meanwhile is counted too.
    const int start = goldShown;
    auto step = [this, start] {
        const int gold = MainManager::GetInstance()->GetGold();
        // From 1000 to 1100 each step adds trunc(100 / 30) = 3, which makes 1090 after 30 steps;
        // the final call sets 1100. From 1000 to 1010 the quotient is 0 and becomes 1, so 1010 is
        // reached after ten steps and held. If the gold is below the start, the first step drops
        // straight to it.
        int increment = static_cast<int>(std::trunc(static_cast<float>(gold - start) / kGoldSteps));
        if (increment < 1) increment = 1;
        ShowGold(std::min(goldShown + increment, gold));
    };
    // A count still under way is stopped first; otherwise both would add to the same number.
    goldLabel->stopAllActions();
    goldLabel->runAction(engine::Sequence::create(
        engine::Delay::create(1.f), engine::TintTo::create(0.f, engine::Color3B::GREEN),
        engine::Repeat::create(
            engine::Sequence::create(engine::Delay::create(1.f / kGoldSteps), engine::Call::create(step)), kGoldSteps),
        engine::TintTo::create(0.f, engine::Color3B::WHITE),
        engine::Call::create([this] { ShowGold(MainManager::GetInstance()->GetGold()); })));
}

void GameResultPopup::OnClick_Retry(engine::Ref*) {
    if (closed) return;
    if (mode != GameMode::Multi) {
        PopupUtil::Close(this, closed, retryCallback);
        return;
    }
    // The board stays for the rematch, which the host starts.
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    NetworkManager* network = NetworkManager::GetInstance();
    // Set before OnRefresh, which reads it to disable the retry button, so the request cannot be
    // tapped a second time.
    network->isMyRematch = true;
    network->SendGameRematch();
    OnRefresh(false);
    // If the opponent had already asked, both sides now agree and the start can be requested.
    // Otherwise only this player's request has gone out.
    if (network->isEnemyRematch) network->SendGameStartRematch();
}

void GameResultPopup::OnClick_Next(engine::Ref*) { PopupUtil::Close(this, closed, nextCallback); }

void GameResultPopup::OnClick_Cancle(engine::Ref*) { PopupUtil::Close(this, closed, menuCallback); }

// Neither this nor sharing closes the board, so both can be used again and the other buttons
// remain.
void GameResultPopup::OnClick_Leader(engine::Ref*) {
    if (closed) return;
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    NetworkManager::GetInstance()->SendLeaderboards();
}

void GameResultPopup::OnClick_Share(engine::Ref*) {
    if (closed) return;
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    NetworkManager::GetInstance()->SendShare();
}

void GameResultPopup::OnClick_Shop(engine::Ref*) {
    if (closed) return;
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    engine::EventDispatcher& dispatcher = engine::Director::instance().dispatcher();
    // The shop is added beside the board, not under it, so pausing the board and its children
    // leaves the shop's input alone.
    dispatcher.pauseListeners(this, true);
    // The shop's callback may come after the board has gone; it then finds null and does nothing.
    engine::WeakRef<GameResultPopup> board(this);
    ShopPopup* shop = ShopPopup::CreateLayer(false, [board] {
        GameResultPopup* self = board.get();
        if (!self) return;
        engine::Director::instance().dispatcher().resumeListeners(self, true);
        // Gold may have changed in the shop, so the label shows the new amount at once, without
        // counting.
        self->OnRefresh(false);
    });
    if (shop && getParent()) getParent()->addChild(shop);
}

// The board leaves with the scene; it runs none of its callbacks.
void GameResultPopup::OnClick_Search(engine::Ref*) {
    if (closed) return;
    // Set by hand, because this way out does not go through PopupUtil::Close. During the fade it
    // keeps the other buttons and host messages from acting on the board.
    closed = true;
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    engine::Director::instance().replaceScene(MainScene::createScene(), engine::Transition::fade(0.2f));
    NetworkManager::GetInstance()->SendMultiplay();
}

void GameResultPopup::OnClick_RewardAds(engine::Ref*) {
    if (closed) return;
    MainManager* manager = MainManager::GetInstance();
    // Both entries are cleared before the request, and the refresh below then sets the button from
    // the new state. The board stays open, and a later message 'y' counts the gold up from the
    // number on show.
    manager->SetRewardAds(false, 0);
    manager->SetRewardAds(false, 1);
    NetworkManager::GetInstance()->SendRewardAd();
    OnRefresh(false);
}

void GameResultPopup::OnReceiveMessage(signed char* message) {
    // A board that has been left ignores messages, as its nodes may be on their way out.
    if (!message || closed) return;
    // The letter is copied now, so the actions queued below do not depend on the message buffer
    // afterwards.
    const char letter = static_cast<char>(message[0]);
    if (mode == GameMode::Multi) {
        // A versus board answers only these two letters. In the other modes only 'y' has an
        // effect, so the same letter can be ignored by one board and used by another.
        if (letter != 'j' && letter != 'u') return;
        runAction(engine::Call::create([this] {
            NetworkManager::GetInstance()->SendToastMessage(Text(kTextVersusEnded));
            OnRefresh(false);
        }));
    } else if (letter == 'y') {
        // Counts on from the number on show; stars already queued are not played again.
        runAction(engine::Call::create([this] { OnRefresh(true); }));
    }
}

void GameResultPopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    // The back key does the same as the menu button.
    PopupUtil::DeferBackKey(this, code, [this] { OnClick_Cancle(nullptr); });
}

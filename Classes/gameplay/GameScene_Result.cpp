// The end of a play and the ways out of the scene: the result with its gold,
// stars and best values saved into the player's record, the result board,
// retry, next stage and home with the review question and the full-screen
// ad count, and the platform messages the play takes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/AudioManager.h"
#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MapFileData.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "frontend/GameResultPopup.h"
#include "frontend/MainScene.h"
#include "frontend/MessagePopup.h"
#include "gameplay/GameScene.h"

namespace {

constexpr GlobalTextList kTextReview = 6;
constexpr GlobalTextList kTextVersusEnded = 10;
constexpr int kPopupTag = 1;
constexpr float kSceneFade = 0.2f;

// Full-screen ad counters.
constexpr int kAdRetry = 0;
constexpr int kAdHome = 1;

// The ad counter of a move on to stage n.
int NextStageAdCounter(int n) {
    // Stage 50 counts on 2, stages 51 and 600 on 3, and stage 601 on 4. Numbers above 99999 fall
    // back to 2.
    if (n >= 51 && n <= 600) return 3;
    if (n >= 601 && n <= 99999) return 4;
    return 2;
}

// The scheduler belongs to the director and outlives the scene, so a changed time scale would
// carry over into the next one. The result and each way out therefore set it back to 1.
void SetGlobalTimeScale(float scale) { engine::Director::instance().scheduler().setTimeScale(scale); }

}  // namespace

// Each unit of play time costs 5 points before the rate is applied, and the payout is never below
// 10. A score of 3030 after 100 gives 2530, which pays 50 at 0.02 and 25 at 0.01; a score of 300
// after 100 is negative and pays 10.
int GameScene::RewardGold(float rate) const {
    const float gold = (static_cast<float>(playScore) - playTime * 5.f) * rate;
    // Truncated toward zero; a figure beyond an int's range is held inside it.
    const float held = std::clamp(gold, -2.0e9f, 2.0e9f);
    return std::max(10, static_cast<int>(std::trunc(held)));
}

// Ends the play once: stops music and time effects, works out the gold, writes it with the stars
// or scores to the player's record, then opens the board. The record is written before the board
// appears, so leaving from the board loses nothing.
void GameScene::RunResult(bool won) {
    // One result per play: a later request (the clock, a message) is ignored.
    if (playState == PlayState::Result) return;
    MainManager* manager = MainManager::GetInstance();
    AudioManager::GetInstance()->stopBackgroundMusic();
    NetworkManager::GetInstance()->SendHideBarAd();

    const int last = stageNumber >= manager->GetStageSize() ? 1 : 0;
    HidePayItem();
    // Set before any gold is paid, so that a second request stops at the check above and cannot
    // pay twice.
    playState = PlayState::Result;
    SetGlobalTimeScale(1.f);

    int stars = 0;
    std::vector<int> data;
    switch (gameMode) {
        case GameMode::Stage:
            if (won) {
                // One star for each threshold reached: with 100, 200 and 300, a score of 250 earns
                // two. Stars are stored under a zero-based index. A lost stage skips this and
                // leaves the stored stars as they are.
                for (int threshold : starScores) stars += playScore >= threshold ? 1 : 0;
                manager->SetStar(stageNumber - 1, stars);
            }
            goldEarned = RewardGold(won ? 0.02f : 0.01f);
            manager->AddGold(goldEarned);
            manager->WriteUserInfo(true, true);
            // The values are passed by position, and each mode has its own layout, so a change in
            // the order or number of entries must be matched in GameResultPopup.
            data = {won ? 1 : 0, last, stageNumber, stars, playScore, goldEarned};
            break;
        case GameMode::GoldStage:
            // Played once, won or lost; the gold collected is paid as it is.
            manager->SetGoldStageClear(stageNumber);
            manager->AddGold(goldEarned);
            manager->WriteUserInfo(true, true);
            data = {goldEarned};
            break;
        case GameMode::MiniGame:
            // The gold collected during play is paid directly, without RewardGold, but with the
            // same minimum of 10.
            goldEarned = std::max(goldEarned, 10);
            manager->AddGold(goldEarned);
            manager->WriteUserInfo(true, true);
            data = {goldEarned};
            break;
        case GameMode::Infinity:
            goldEarned = RewardGold(0.02f);
            manager->AddGold(goldEarned);
            // The wave is stored as a zero-based index and raised by one only for display, so
            // ending on index 4 shows as wave 5. The stored scores are read back after saving, so
            // the board shows them with this play taken into account.
            manager->SetScore(0, waveIndex);
            manager->SetScore(1, playScore);
            manager->WriteUserInfo(true, true);
            data = {waveIndex + 1, manager->GetScore(0) + 1, playScore, manager->GetScore(1), goldEarned};
            break;
        case GameMode::Time:
            goldEarned = RewardGold(0.02f);
            manager->AddGold(goldEarned);
            manager->SetScore(2, playScore);
            manager->WriteUserInfo(true, true);
            data = {playScore, manager->GetScore(2), goldEarned};
            break;
        case GameMode::Multi:
            goldEarned = RewardGold(won ? 0.02f : 0.01f);
            manager->AddGold(goldEarned);
            // Slot 3 is a running count of versus wins, not a score, so a loss leaves it
            // unchanged.
            if (won) manager->AddScore(3, 1);
            manager->WriteUserInfo(true, true);
            data = {won ? 1 : 0, manager->GetScore(3), goldEarned};
            break;
    }
    resultWon = won;
    resultGold = goldEarned;
    resultStars = stars;

    OnPause();
    engine::Node* scene = PopupParent();
    // The pause popup, the quit question or the buy box gives way to the board.
    scene->removeChildByTag(kPopupTag);
    scene->addChild(GameResultPopup::CreateLayer(
        gameMode, data, [this] { RunGameAction(GameAction::Retry, 0); },
        [this] { RunGameAction(GameAction::NextStage, 0); }, [this] { RunGameAction(GameAction::GoHome, 0); }));
}

// Returns true when the review question has taken over, and the caller must then stop. Either
// answer is recorded and runs the same exit again, which goes through once canReview no longer
// holds.
bool GameScene::AskReview(GameAction exit) {
    MainManager* manager = MainManager::GetInstance();
    if (!manager->canReview()) return false;
    isReviewAsked = true;
    PopupParent()->addChild(MessagePopup::CreateLayer(
        TextManager::GetInstance()->GetText(kTextReview), MessagePopupBtnType::YesNo,
        [this, exit] {
            MainManager::GetInstance()->setReview(true);
            RunGameAction(exit, 0);
        },
        [this, exit] {
            MainManager::GetInstance()->setReview(false);
            RunGameAction(exit, 0);
        }));
    return true;
}

// The count goes up even when no ad is shown, so a visit on which a review was asked still counts
// toward a later one.
void GameScene::CountTowardAd(int counter) {
    MainManager* manager = MainManager::GetInstance();
    manager->AddAdsCount(counter, 1);
    // A scene that asked for a review shows no full-screen ad.
    if (manager->CanAds() && !isReviewAsked) manager->SetAds();
}

// Takes a factory instead of a finished scene, so the next scene is built only after the delay,
// right before it replaces this one. The callers hand over plain copies of the mode and number for
// that later moment.
void GameScene::ChangeSceneLater(std::function<engine::Scene*()> next) {
    isLeaving = true;
    runAction(engine::Sequence::create(engine::Delay::create(MetaInfo::GetInstance()->sceneChangeDelay),
                                       engine::Call::create([next = std::move(next)] {
                                           engine::Director::instance().replaceScene(
                                               next(), engine::Transition::fade(kSceneFade));
                                       })));
}

void GameScene::RunRetry() {
    // A versus board asks the opponent for the rematch itself.
    if (gameMode == GameMode::Multi) return;
    OnPause();
    SetGlobalTimeScale(1.f);
    if (AskReview(GameAction::Retry)) return;
    int number = stageNumber;
    // These two modes choose their map themselves in SetStage, so the old number means nothing to
    // them.
    if (gameMode == GameMode::Infinity || gameMode == GameMode::Time) number = 0;
    if (gameMode == GameMode::MiniGame) number = MainManager::GetInstance()->GetGoldMapRandomNum();
    // Comes after AskReview, so an exit that is interrupted by the question and then run again is
    // counted once.
    CountTowardAd(kAdRetry);
    const GameMode mode = gameMode;
    ChangeSceneLater([mode, number] { return GameScene::createScene(mode, number, ""); });
}

void GameScene::RunNextStage() {
    OnPause();
    SetGlobalTimeScale(1.f);
    if (AskReview(GameAction::NextStage)) return;
    const int n = stageNumber + 1;
    CountTowardAd(NextStageAdCounter(n));
    const GameMode mode = gameMode;
    const int number = stageNumber;
    ChangeSceneLater([mode, number, n]() -> engine::Scene* {
        // Leaving stage 10 makes n 11. If gold stage 11 has not been played and its map can be
        // read, it comes first, otherwise stage 11 starts. The map is read here just to learn
        // whether it exists.
        if (mode == GameMode::Stage && MainManager::GetInstance()->GetGoldStageClear() < n) {
            // The gold stage that stands before stage n, when there is one.
            std::unique_ptr<MapFileData> gold(FileManager::GetInstance()->ReadMapFile(MapType::Gold, n));
            if (gold) return GameScene::createScene(GameMode::GoldStage, n, "");
        }
        // A gold stage carries the number of the stage it stands before, so gold stage 11 leads to
        // stage 11, not to 12.
        if (mode == GameMode::GoldStage) return GameScene::createScene(GameMode::Stage, number, "");
        return GameScene::createScene(mode, n, "");
    });
}

void GameScene::RunGoHome() {
    if (gameMode == GameMode::Multi) {
        // The opponent is told before the review question can hold up the exit, so the other side
        // does not wait for an answer.
        NetworkManager* network = NetworkManager::GetInstance();
        network->isMyRematch = false;
        network->SendGameExit();
    }
    OnPause();
    HidePayItem();
    SetGlobalTimeScale(1.f);
    if (AskReview(GameAction::GoHome)) return;
    CountTowardAd(kAdHome);
    ChangeSceneLater([] { return MainScene::createScene(); });
}

// The first byte selects the message. Outside versus play only 't' has an effect, and it opens the
// pause. In versus play 't' and 'u' end the game, 'e' brings the opponent's remaining blocks and
// 'j' shows a notice.
void GameScene::ReceiveMessage(signed char* message) {
    if (!message) return;
    const char letter = static_cast<char>(message[0]);
    if (gameMode != GameMode::Multi) {
        if (letter == 't') runAction(engine::Call::create([this] { OnClick_Pause(nullptr); }));
        return;
    }
    auto toast = [] {
        NetworkManager::GetInstance()->SendToastMessage(TextManager::GetInstance()->GetText(kTextVersusEnded));
    };
    switch (letter) {
        case 'e': {
            // Four bytes, big-endian, each read as 0..255.
            uint32_t count = 0;
            // The message must hold at least five bytes. The cast matters because the bytes are
            // signed and a value such as 0x80 would otherwise extend its sign over the higher
            // bits. Bytes 0, 0, 1, 2 give 258.
            for (int k = 1; k <= 4; ++k) count = count << 8 | static_cast<unsigned char>(message[k]);
            enemyRemainBlockCount = static_cast<int>(count);
            runAction(engine::Call::create([this] { Refresh_UI(0); }));
            break;
        }
        case 'j': runAction(engine::Call::create(toast)); break;
        case 't':
            runAction(engine::Call::create([this] {
                // Checked when the action runs, not when the message arrives, since the play may
                // have ended in between.
                if (playState != PlayState::Result) RunGameAction(GameAction::Result, 0);
            }));
            break;
        case 'u':
            runAction(engine::Call::create([this, toast] {
                if (playState != PlayState::Result) RunGameAction(GameAction::Result, 1);
                // Outside the check, so the notice appears even when the result is already on
                // screen.
                toast();
            }));
            break;
        default: break;
    }
}

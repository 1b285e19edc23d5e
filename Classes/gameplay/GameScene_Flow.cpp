// The game flow between the phases of a play: the opening, each life, the
// launch, a lost last ball, the change of wave, the continue offer, and
// clearing the field between lives and waves. Every step that must happen
// later is an action, a popup callback or an animation's end, which calls
// RunGameAction again.

#include <algorithm>
#include <memory>
#include <utility>

#include <box2d/box2d.h>

#include "core/AudioManager.h"
#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MapFileData.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "engine/actions/actions.h"
#include "engine/base/random.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/particle_emitter.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "frontend/ContinuePopup.h"
#include "frontend/CountDownPopup.h"
#include "frontend/MessagePopup.h"
#include "frontend/ShopPopup.h"
#include "frontend/WaveNoticePopup.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/EnemyStatus.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerStatus.h"

using engine::Vec2;

namespace {

// Normal maps are numbered from 1 up to this count, which is both the upper bound of the endless
// draw and the point where its search wraps round.
constexpr int kNormalMapCount = 566;
// The drawing window moves up by this much per wave: wave 0 draws between 1 and 30, wave 1 between
// 30 and 60.
constexpr int kEndlessMapSpan = 30;
constexpr int kAllEnemies = 31;
constexpr int kUnlimitedEnemies = 65535;
constexpr int kMaskBits = 32;  // the bits of an int
constexpr GlobalTextList kTextShopQuestion = 4;
// ShowWaveNotice parks the block layer here while the notice is up, then slides it back to its
// resting place at (0, 0).
const Vec2 kBlocksAway{0, 2000};

// An index outside the list yields a shared default WaveData, so callers need no bounds check of
// their own. Otherwise the result refers into the vector and must not be kept while waves are
// added.
const WaveData& WaveAt(const std::vector<WaveData>& waves, int index) {
    static const WaveData none;
    return index >= 0 && static_cast<size_t>(index) < waves.size() ? waves[static_cast<size_t>(index)] : none;
}

// This acts on the director's scheduler and so reaches beyond this scene; it is separate from the
// timeScale member that StageStart resets.
void SetGlobalTimeScale(float scale) { engine::Director::instance().scheduler().setTimeScale(scale); }

}  // namespace

// Bit w is set when wave w has a boss with hit points: bosses in waves 0 and 2 give 1 + 4 = 5. The
// popups use it together with the wave count.
int GameScene::BossWaveMask() const {
    unsigned mask = 0;
    // Shifting a 32-bit value by 32 or more is undefined, and endless play can go past that many
    // waves, so later waves are left out.
    for (size_t w = 0; w < waveDatas.size() && w < kMaskBits; ++w)
        if (waveDatas[w].BossHp > 0) mask |= 1u << w;
    // A boss in wave 31 makes the result negative; the bits are still right, so test them with a
    // mask and never compare the value.
    return static_cast<int>(mask);
}

// It reads waveIndex, so call it after the index has moved to the new wave.
void GameScene::SetWaveVolume() const {
    AudioManager::GetInstance()->setBgmVolume(WaveAt(waveDatas, waveIndex).BossHp > 0 ? 1.f : 0.4f);
}

// This is called for waves without a boss too, with BossHp as it stands. The next phase starts
// only from `done`, so the flow stops here unless SetBoss sees that it runs.
void GameScene::BossEntry(std::function<void()> done) {
    const WaveData& wave = WaveAt(waveDatas, waveIndex);
    SetBoss(MetaInfo::GetInstance()->bossPosition, static_cast<EnemyKind>(wave.BossKind), wave.BossHp, std::move(done));
}

engine::Node* GameScene::PopupParent() { return getParent() ? getParent() : this; }

// Control runs from the popup's callback to the slide of the blocks, then to BossEntry and last to
// `done`. The callers choose what `done` starts: StageStart at the opening, Launch between waves.
void GameScene::ShowWaveNotice(std::function<void()> done, bool centreKnob) {
    const int mask = BossWaveMask();
    // The matching OnResume is in the popup's callback, so play stands still until the notice
    // closes.
    OnPause();
    blockLayer->setPosition(kBlocksAway);
    // The lambda is mutable because it gives `done` away to the delayed call below. It can
    // therefore serve only once; a second run would pass on a moved-from function.
    auto onNotice = [this, centreKnob, done = std::move(done)]() mutable {
        OnResume();
        // Only a wave change asks for this. At the opening StageStart centres the knob itself.
        if (centreKnob) {
            const float x = MetaInfo::GetInstance()->paddlePosition.x;
            paddleSliderKnob->runAction(engine::MoveTo::create(0.3f, Vec2{x, paddleSliderKnob->getPositionY()}));
        }
        // This has to come before the two runAction calls: the delayed boss entry runs on the same
        // layer and would be cancelled with the rest.
        blockLayer->stopAllActions();
        blockLayer->runAction(engine::EaseOut::create(engine::MoveTo::create(1.f, Vec2{0, 0}), 10.f));
        // The delay equals the slide's one second, so the boss enters when the blocks have
        // arrived. Stopping this layer's actions before then would also lose `done`.
        blockLayer->runAction(engine::Sequence::create(
            engine::Delay::create(1.f), engine::Call::create([this, done = std::move(done)] { BossEntry(done); })));
    };
    PopupParent()->addChild(WaveNoticePopup::CreateLayer(
        gameMode, stageNumber, waveIndex, static_cast<int>(waveDatas.size()), mask, std::move(onNotice)));
}

// The window is clamped to the existing maps, a number is drawn from it, and the first readable
// map from there on becomes the wave. For wave 18 the window is 540 to 566.
bool GameScene::AddEndlessWave(int wave) {
    int lo = kEndlessMapSpan * wave;
    // Wave 0 gives 0 here, but map numbers start at 1.
    if (lo <= 0) lo = 1;
    if (lo > kNormalMapCount) lo = kNormalMapCount;
    int hi = kEndlessMapSpan * (wave + 1);
    if (hi > kNormalMapCount) hi = kNormalMapCount;
    // From wave 19 on both ends are clamped to 566. Stepping the low end back to 536 keeps a
    // choice of maps instead of the last one each time.
    if (lo == hi) lo -= kEndlessMapSpan;
    const int drawn = engine::random::integer(lo, hi);
    // A map that cannot be read gives way to the next readable number.
    FileManager* files = FileManager::GetInstance();
    for (int k = 0; k < kNormalMapCount; ++k) {
        // The sum is taken from zero so that it wraps inside 1 to 566: with 566 drawn, k = 1 gives
        // 566 % 566 + 1 = 1. Over the whole loop each number is tried once.
        const int number = (drawn - 1 + k) % kNormalMapCount + 1;
        // The map is owned here and freed at the end of the pass, so SetWaveData gets a pointer
        // that is good only during the call.
        std::unique_ptr<MapFileData> map(files->ReadMapFile(MapType::Normal, number));
        if (!map) continue;
        SetWaveData(wave, map.get(), static_cast<float>(MetaInfo::GetInstance()->infinityBallSpeed), kAllEnemies,
                    kUnlimitedEnemies);
        return true;
    }
    // Reached only when not one of the maps could be read; WaveClear then ends the play.
    return false;
}

// Some cases call this method again directly, so a nested action finishes before the outer case
// goes on. That is why a break follows such calls: the code below them belongs to a phase that has
// been left.
void GameScene::RunGameAction(GameAction action, int value) {
    // Popup callbacks, delayed actions and animation ends can still arrive while the scene is
    // being left; they are dropped here, before they reach the log.
    if (isLeaving) return;
    const MetaInfo* meta = MetaInfo::GetInstance();
    AudioManager* audio = AudioManager::GetInstance();
    // The oldest entry makes room first, so the log never grows past its size. Nested actions are
    // logged too, in the order they begin.
    if (gameActionLog.size() >= kGameActionLogSize) gameActionLog.pop_front();
    gameActionLog.emplace_back(action, value);

    switch (action) {
        case GameAction::Ready:
            audio->playBackgroundMusic("snd02");
            SetWaveVolume();
            HidePayItem();
            SetWave(waveIndex);
            playState = PlayState::Ready;
            SetGlobalTimeScale(1.f);
            // These modes go from the countdown straight to StageStart, without a boss entry.
            if (gameMode == GameMode::Time || gameMode == GameMode::Multi) {
                PopupParent()->addChild(
                    CountDownPopup::CreateLayer([this] { RunGameAction(GameAction::StageStart, 0); }));
            } else if (waveDatas.size() >= 2 || gameMode == GameMode::Infinity) {
                ShowWaveNotice([this] { RunGameAction(GameAction::StageStart, 0); }, false);
            } else {
                // A single wave gets no notice, only a short pause before the boss entry.
                runAction(engine::Sequence::create(engine::Delay::create(0.5f), engine::Call::create([this] {
                                                       BossEntry([this] { RunGameAction(GameAction::StageStart, 0); });
                                                   })));
            }
            break;

        case GameAction::StageStart: {
            HidePayItem();
            // `lives` counts those not yet started. With 1 left the play goes on and the count
            // drops to 0; the next loss arrives here with 0 and leads to the continue offer or the
            // result.
            if (lives <= 0) {
                if (gameMode == GameMode::Stage || gameMode == GameMode::Infinity)
                    RunGameAction(GameAction::Continue, 0);
                else RunGameAction(GameAction::Result, 0);
                break;
            }
            lives -= 1;
            ballSpeedFactor = 1.f;
            isPayItemShown = false;
            timeScale = 1.f;
            autoWallTimer = -1.f;
            // The new speed is the mean of the current speed and the wave's, so each life moves it
            // halfway towards the wave's: 600 and 801 add up to 1401, which becomes 1400 and then
            // 700.
            float s = ballSpeed + WaveAt(waveDatas, waveIndex).ballSpeed;
            // Dropping an odd sum by one lets a whole number halve without a fraction.
            if (static_cast<long long>(s) % 2 != 0) s -= 1;
            ballSpeed = s * 0.5f;
            enemySpawnTimer = meta->enemySpawnInterval;
            speedUpTimer = meta->speedUpInterval;
            waveClearTimer = meta->waveClearWait;
            paddleSliderKnob->runAction(
                engine::MoveTo::create(0.3f, Vec2{meta->paddlePosition.x, paddleSliderKnob->getPositionY()}));
            itemActionNode->stopAllActions();
            subActionNode->stopAllActions();
            // This follows the spending of the life because RefreshLives takes away one surplus
            // icon per call.
            Refresh_UI(0);
            audio->playEffect("snd15");
            engine::SkeletonNode* start =
                engine::SkeletonNode::create("spine/stage_start.json", "spine/stage_start.atlas", 1);
            start->setPosition(Vec2{360, -34});
            // The ball is launched only when the animation ends, so this listener is the sole link
            // from StageStart to Launch.
            start->setEndListener([this, start](int, const std::string&) {
                RunGameAction(GameAction::Launch, 0);
                start->removeFromParent();
            });
            start->setAnimation(0, "animation", false);
            // The tag lets ClearObject sweep this node away with the other one-shot effects.
            addChild(start, 0, effectTag);
            break;
        }

        case GameAction::Launch: {
            playState = PlayState::Playing;
            SetGlobalTimeScale(1.f);
            // After a lost life or a wave change ClearObject has nulled the paddle, so it is built
            // anew with its shadow. A paddle that still stands is only set back to aiming.
            if (!player) {
                SetPlayer();
                SetShadow();
            } else if (auto* status = BodyRecord<PlayerStatus>(player)) {
                status->isAiming = true;
            }
            // SetPlayer may have left no paddle; its size and position are needed below.
            if (!player) break;
            // Half the paddle's height plus the ball's radius puts the ball exactly on the top
            // edge: a height of 20 and a radius of 8 give 18.
            const float up = player->getContentSize().height / 2 + meta->ballRadius;
            SetBall(player->getPosition() + Vec2{0, up}, Vec2{0, 1}, 1.f, false, 1, true);
            break;
        }

        case GameAction::PlayerDie:
            HidePayItem();
            playState = PlayState::Dying;
            SetGlobalTimeScale(1.f);
            if (player) {
                audio->playEffect("snd16");
                engine::SkeletonNode* death =
                    engine::SkeletonNode::create("spine/player_die.json", "spine/player_die.atlas", 1);
                // The paddle's position must be read before ClearObject below removes it.
                death->setPosition(player->getPosition());
                death->setAnimation(0, "animation", false);
                death->setEndListener([this, death](int, const std::string&) {
                    death->removeFromParent();
                    RunGameAction(GameAction::StageStart, 0);
                });
                // No effectTag here: ClearObject runs a few lines down and would remove the node,
                // and with it the listener that starts the next life.
                addChild(death, 0);
            } else {
                // Queued as an action so that StageStart comes after the clearing below; called
                // directly, its start animation would be swept away at once.
                runAction(engine::Call::create([this] { RunGameAction(GameAction::StageStart, 0); }));
            }
            ClearObject(false);
            ClearAutoWall();
            break;

        case GameAction::WaveClear:
            HidePayItem();
            // The index moves first because the map draw, SetWave and the volume all work on the
            // new wave.
            waveIndex += 1;
            if (gameMode == GameMode::Infinity) {
                Refresh_UI(0);
                if (!AddEndlessWave(waveIndex)) {
                    // No map left to play: the play ends on the wave it last played.
                    waveIndex -= 1;
                    RunGameAction(GameAction::Result, 0);
                    break;
                }
            }
            // No wave is left, so the value 1 reports a win; the other ways to Result in this
            // method pass 0.
            if (static_cast<size_t>(waveIndex) >= waveDatas.size()) {
                RunGameAction(GameAction::Result, 1);
                break;
            }
            playState = PlayState::WaveBreak;
            SetGlobalTimeScale(1.f);
            // The old field has to go before SetWave below, or the new wave's blocks would be
            // removed with it.
            ClearObject(true);
            ClearAutoWall();
            ballSpeedFactor = 1.f;
            itemActionNode->stopAllActions();
            subActionNode->stopAllActions();
            SetWave(waveIndex);
            SetWaveVolume();
            // No life is spent between waves: the boss entry leads to the launch.
            ShowWaveNotice([this] { RunGameAction(GameAction::Launch, 0); }, true);
            break;

        // The offer comes back after a failed payment, whether or not the shop was visited. Only a
        // purchase or a refusal ends it.
        case GameAction::Continue: {
            NetworkManager::GetInstance()->SendHideBarAd();
            const int mask = BossWaveMask();
            OnPause();
            // Ten prices are used, index 0 to 9; from the tenth continue on the last one repeats.
            const int price = meta->continuePrices[std::clamp(continueCount, 0, 9)];
            // The price is captured, so the amount charged is the one the popup showed.
            auto onYes = [this, price] {
                OnResume();
                if (MainManager::GetInstance()->UseGold(price)) {
                    continueCount = std::min(continueCount + 1, 9);
                    // StageStart spends this life at once, so `lives` is back at 0 and the next
                    // loss brings the offer again.
                    lives += 1;
                    if (gameMode != GameMode::Multi) NetworkManager::GetInstance()->SendShowBarAd();
                    AudioManager::GetInstance()->playEffect("snd14");
                    RunGameAction(GameAction::StageStart, 0);
                    return;
                }
                PopupParent()->addChild(MessagePopup::CreateLayer(
                    TextManager::GetInstance()->GetText(kTextShopQuestion), MessagePopupBtnType::YesNo,
                    [this] {
                        PopupParent()->addChild(ShopPopup::CreateLayer(true, [this] {
                            Refresh();
                            RunGameAction(GameAction::Continue, 0);
                        }));
                    },
                    [this] { RunGameAction(GameAction::Continue, 0); }));
            };
            auto onNo = [this] {
                OnResume();
                RunGameAction(GameAction::Result, 0);
            };
            PopupParent()->addChild(ContinuePopup::CreateLayer(gameMode, stageNumber, waveIndex,
                                                               static_cast<int>(waveDatas.size()), mask, price,
                                                               std::move(onYes), std::move(onNo)));
            break;
        }

        case GameAction::ItemEffect: RunItemEffect(value); break;
        case GameAction::PayItem: RunPayItem(value); break;
        case GameAction::Result: RunResult(value == 1); break;
        case GameAction::Retry: RunRetry(); break;
        case GameAction::NextStage: RunNextStage(); break;
        case GameAction::GoHome: RunGoHome(); break;
        default: break;
    }
}

// With `all` false, for a lost life, resting blocks, obstacles and bosses stay; with true the
// field is emptied for a new wave. Box2D forbids destroying bodies during a world step, so do not
// call this from a contact callback.
void GameScene::ClearObject(bool all) {
    // Blocks: all of them, or only those running an action (a burning bomb).
    for (size_t i = 0; i < blocks.size();) {
        engine::BodySprite* block = blocks[i];
        if (all || block->runningActionCount() > 0) {
            block->stopAllActions();
            // The call takes the block out of the list and the next one moves into slot i, so i
            // must not advance.
            RemoveBlockAt(i);
            continue;
        }
        ++i;
    }
    // The paddle, and the look changes queued for it.
    if (player) {
        player->stopAllActions();
        RemoveBodySprite(player);
        // The null tells Launch to build a new paddle.
        player = nullptr;
    }
    deferredActions.clear();
    // The shadow paddles.
    for (engine::BodySprite*& shadow : shadowPlayers) {
        RemoveBodySprite(shadow);
        // The slots stay in place and are only nulled, unlike the lists below, which are emptied.
        shadow = nullptr;
    }
    // The balls, their loop sounds and their trails.
    for (engine::BodySprite* ball : balls) RemoveBodySprite(ball);
    balls.clear();
    AudioManager::GetInstance()->stopLoopEffect(-1);
    for (engine::ParticleEmitter* trail : ballTrails) trail->removeFromParent();
    ballTrails.clear();
    // Items and bullets.
    for (engine::BodySprite* item : items) RemoveBodySprite(item);
    items.clear();
    for (engine::BodySprite* bullet : bullets) RemoveBodySprite(bullet);
    bullets.clear();
    // Rockets, with their joints and anchors, and their trails.
    for (engine::BodySprite* rocket : rockets) RemoveRocket(rocket);
    rockets.clear();
    for (engine::ParticleEmitter* trail : rocketTrails) trail->removeFromParent();
    rocketTrails.clear();
    // Obstacles and bosses go only with everything; otherwise each boss stops
    // and its spin eases back to the steady one.
    if (all) {
        for (engine::BodySprite* enemy : enemies) RemoveBodySprite(enemy);
        enemies.clear();
        for (engine::BodySprite* boss : bosses) RemoveBodySprite(boss);
        bosses.clear();
        for (engine::ProgressTimer* gauge : bossGauges) gauge->removeFromParent();
        bossGauges.clear();
    } else {
        for (engine::BodySprite* boss : bosses) {
            if (auto* status = BodyRecord<BossStatus>(boss)) status->targetSpin = 1.f;
            boss->stopAllActions();
        }
    }
    // The side-shot guns.
    for (engine::BodySprite* gun : sideGuns) {
        gun->stopAllActions();
        RemoveBodySprite(gun);
    }
    sideGuns.clear();
    // The rocket targets.
    for (b2Body* target : rocketTargets) DestroyBodyAndRecord(target);
    // Targets are bare bodies without a sprite, which is why they go through DestroyBodyAndRecord.
    rocketTargets.clear();
    // The one-shot effects.
    while (engine::Node* effect = getChildByTag(effectTag)) effect->removeFromParent();
}

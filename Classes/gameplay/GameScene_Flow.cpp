// The game flow between lives and waves, and the parts of the play that are
// still minimal: a short sequencer that keeps a play going from Ready through
// lives and waves to its result, with no popups; no items, weapons,
// obstacles or bosses yet; no display, pause or platform messages.

#include <box2d/box2d.h>

#include "core/AudioManager.h"
#include "core/MetaInfo.h"
#include "engine/actions.h"
#include "engine/body_sprite.h"
#include "engine/director.h"
#include "engine/particle_emitter.h"
#include "engine/progress_timer.h"
#include "engine/skeleton_node.h"
#include "frontend/MainScene.h"
#include "gameplay/EnemyStatus.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerStatus.h"

using engine::Vec2;

namespace {

const WaveData& WaveAt(const std::vector<WaveData>& waves, int index) {
    static const WaveData none;
    return index >= 0 && static_cast<size_t>(index) < waves.size() ? waves[static_cast<size_t>(index)] : none;
}

void SetGlobalTimeScale(float scale) { engine::Director::instance().scheduler().setTimeScale(scale); }

}  // namespace

void GameScene::RunGameAction(GameAction action, int value) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    AudioManager* audio = AudioManager::GetInstance();
    gameActionLog.emplace_back(action, value);

    // The boss entry of the current wave, then `done`.
    auto bossEntry = [this, meta](std::function<void()> done) {
        const WaveData& wave = WaveAt(waveDatas, waveIndex);
        SetBoss(meta->bossPosition, static_cast<EnemyKind>(wave.BossKind), wave.BossHp, std::move(done));
    };

    switch (action) {
        case GameAction::Ready:
            audio->playBackgroundMusic("snd02");
            audio->setBgmVolume(WaveAt(waveDatas, waveIndex).BossHp > 0 ? 1.f : 0.4f);
            HidePayItem();
            SetWave(waveIndex);
            playState = PlayState::Ready;
            SetGlobalTimeScale(1.f);
            runAction(engine::Sequence::create(
                engine::Delay::create(0.5f), engine::Call::create([this, bossEntry] {
                    bossEntry([this] { RunGameAction(GameAction::StageStart, 0); });
                })));
            break;

        case GameAction::StageStart: {
            HidePayItem();
            if (lives <= 0) {
                RunGameAction(GameAction::Result, 0);
                break;
            }
            lives -= 1;
            ballSpeedFactor = 1.f;
            isPayItemShown = false;
            timeScale = 1.f;
            autoWallTimer = -1.f;
            float s = ballSpeed + WaveAt(waveDatas, waveIndex).ballSpeed;
            if (static_cast<long long>(s) % 2 != 0) s -= 1;
            ballSpeed = s * 0.5f;
            enemySpawnTimer = meta->enemySpawnInterval;
            speedUpTimer = meta->speedUpInterval;
            waveClearTimer = meta->waveClearWait;
            if (paddleSliderKnob)
                paddleSliderKnob->runAction(
                    engine::MoveTo::create(0.3f, Vec2{meta->paddlePosition.x, paddleSliderKnob->getPositionY()}));
            itemActionNode->stopAllActions();
            subActionNode->stopAllActions();
            Refresh_UI(0);
            audio->playEffect("snd15");
            engine::SkeletonNode* start =
                engine::SkeletonNode::create("spine/stage_start.json", "spine/stage_start.atlas", 1);
            start->setPosition(Vec2{360, -34});
            start->setEndListener([this, start](int, const std::string&) {
                RunGameAction(GameAction::Launch, 0);
                start->removeFromParent();
            });
            start->setAnimation(0, "animation", false);
            addChild(start, 0, effectTag);
            break;
        }

        case GameAction::Launch: {
            playState = PlayState::Playing;
            SetGlobalTimeScale(1.f);
            if (!player) {
                SetPlayer();
                SetShadow();
            } else if (auto* status = reinterpret_cast<PlayerStatus*>(player->body()->GetUserData().pointer)) {
                status->isAiming = true;
            }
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
                death->setPosition(player->getPosition());
                death->setAnimation(0, "animation", false);
                death->setEndListener([this, death](int, const std::string&) {
                    death->removeFromParent();
                    RunGameAction(GameAction::StageStart, 0);
                });
                addChild(death, 0);
            } else {
                runAction(engine::Call::create([this] { RunGameAction(GameAction::StageStart, 0); }));
            }
            ClearObject(false);
            ClearAutoWall();
            break;

        case GameAction::WaveClear:
            HidePayItem();
            waveIndex += 1;
            if (static_cast<size_t>(waveIndex) >= waveDatas.size()) {
                RunGameAction(GameAction::Result, 1);
                break;
            }
            playState = PlayState::WaveBreak;
            SetGlobalTimeScale(1.f);
            ClearObject(true);
            ClearAutoWall();
            ballSpeedFactor = 1.f;
            itemActionNode->stopAllActions();
            subActionNode->stopAllActions();
            SetWave(waveIndex);
            audio->setBgmVolume(WaveAt(waveDatas, waveIndex).BossHp > 0 ? 1.f : 0.4f);
            // The next wave starts one action step later, without a notice.
            runAction(engine::Call::create([this, bossEntry] {
                bossEntry([this] { RunGameAction(GameAction::Launch, 0); });
            }));
            break;

        case GameAction::Continue:
            // No continue offer yet: the play ends.
            RunGameAction(GameAction::Result, 0);
            break;

        case GameAction::Result:
            if (playState == PlayState::Result) break;  // once per play
            HidePayItem();
            playState = PlayState::Result;
            SetGlobalTimeScale(1.f);
            break;

        case GameAction::Retry:
            engine::Director::instance().replaceScene(GameScene::createScene(gameMode, stageNumber, matchInfo),
                                                      engine::Transition::fade(0.2f));
            break;
        case GameAction::NextStage:
            engine::Director::instance().replaceScene(GameScene::createScene(gameMode, stageNumber + 1, matchInfo),
                                                      engine::Transition::fade(0.2f));
            break;
        case GameAction::GoHome:
            HidePayItem();
            engine::Director::instance().replaceScene(MainScene::createScene(), engine::Transition::fade(0.2f));
            break;

        case GameAction::ItemEffect:
        case GameAction::PayItem:
        default:
            break;
    }
}

void GameScene::ClearObject(bool all) {
    // 1. Blocks: all of them, or only those running an action (a burning bomb).
    for (size_t i = 0; i < blocks.size();) {
        engine::BodySprite* block = blocks[i];
        if (all || block->runningActionCount() > 0) {
            block->stopAllActions();
            blocks.erase(blocks.begin() + static_cast<long>(i));
            RemoveBodySprite(block);
            continue;
        }
        ++i;
    }
    // 2.
    if (player) {
        player->stopAllActions();
        RemoveBodySprite(player);
        player = nullptr;
    }
    deferredActions.clear();
    // 3.
    for (engine::BodySprite*& shadow : shadowPlayers) {
        RemoveBodySprite(shadow);
        shadow = nullptr;
    }
    // 4.
    for (engine::BodySprite* ball : balls) RemoveBodySprite(ball);
    balls.clear();
    AudioManager::GetInstance()->stopLoopEffect(-1);
    for (engine::ParticleEmitter* trail : ballTrails) trail->removeFromParent();
    ballTrails.clear();
    // 5.
    for (engine::BodySprite* item : items) RemoveBodySprite(item);
    items.clear();
    for (engine::BodySprite* bullet : bullets) RemoveBodySprite(bullet);
    bullets.clear();
    // 6.
    for (engine::BodySprite* rocket : rockets) {
        b2Body* body = rocket->body();
        rocket->setBody(nullptr);
        rocket->removeFromParent();
        if (!body) continue;
        while (b2JointEdge* edge = body->GetJointList()) {
            b2Body* anchor = edge->other;
            world->DestroyJoint(edge->joint);
            if (anchor != body) DestroyBodyAndRecord(anchor);
        }
        DestroyBodyAndRecord(body);
    }
    rockets.clear();
    for (engine::ParticleEmitter* trail : rocketTrails) trail->removeFromParent();
    rocketTrails.clear();
    // 7.
    if (all) {
        for (engine::BodySprite* enemy : enemies) RemoveBodySprite(enemy);
        enemies.clear();
        for (engine::BodySprite* boss : bosses) RemoveBodySprite(boss);
        bosses.clear();
        for (engine::ProgressTimer* gauge : bossGauges) gauge->removeFromParent();
        bossGauges.clear();
    } else {
        for (engine::BodySprite* boss : bosses) {
            if (auto* status = reinterpret_cast<BossStatus*>(boss->body()->GetUserData().pointer))
                status->targetSpin = 1.f;
            boss->stopAllActions();
        }
    }
    // 8.
    for (engine::BodySprite* gun : sideGuns) {
        gun->stopAllActions();
        RemoveBodySprite(gun);
    }
    sideGuns.clear();
    // 9.
    for (b2Body* target : rocketTargets) DestroyBodyAndRecord(target);
    rocketTargets.clear();
    // 10.
    while (engine::Node* effect = getChildByTag(effectTag)) effect->removeFromParent();
}

// ---- Not built yet: these keep the flow going and change nothing else. ----

bool GameScene::SetItem(Vec2, bool, ItemKind, float) { return false; }

bool GameScene::SetBullet(Vec2, bool, bool, int, bool) { return false; }

bool GameScene::SetRocket(Vec2) { return false; }

bool GameScene::SetAutoWall() { return false; }

bool GameScene::SetSideShot() { return false; }

bool GameScene::SetForceShot() { return false; }

void GameScene::ClearAutoWall() {}

bool GameScene::SetEnemy(float, EnemyKind) { return false; }

bool GameScene::SetBoss(Vec2, EnemyKind, int, std::function<void()> onShown) {
    // No boss appears yet: the flow goes on at once, as for a wave without one.
    if (onShown) onShown();
    return false;
}

bool GameScene::HitBoss(engine::BodySprite*, int) { return false; }

void GameScene::Refresh_UI(float) {}

void GameScene::Refresh() {}

void GameScene::ShowPayItem() {
    if (playState != PlayState::Playing) return;
    isPayItemShown = true;
}

void GameScene::HidePayItem() { isPayItemShown = false; }

void GameScene::OnClick_Item(engine::Ref*, int index) { RunGameAction(GameAction::PayItem, index); }

void GameScene::OnClick_Pause(engine::Ref*) {}

void GameScene::OnPause() {}

void GameScene::OnResume() {}

void GameScene::ReceiveMessage(signed char*) {}

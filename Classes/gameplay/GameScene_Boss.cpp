// Bosses: the appearance with its hit-point gauge, the hits with their guard
// time, blink and death, the five phases that spin the boss up and make it
// throw obstacles, and the throw itself.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <box2d/box2d.h>

#include "core/AudioManager.h"
#include "core/MetaInfo.h"
#include "engine/actions/actions.h"
#include "engine/base/crt.h"
#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/EnemyShape.h"
#include "gameplay/EnemyStatus.h"
#include "gameplay/GameScene.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr int kPhaseTag = 1;       // the running phase sequence on the boss
constexpr int kGaugeBarTag = 1;    // the gauge's visible bar
constexpr float kSpinDown = -5.f;  // rad/s: the wind-up before a phase's throws
constexpr float kSpinUp = 100.f;
constexpr float kSpinSteady = 1.f;
constexpr float kPhaseWait = 0.5f;
constexpr float kSmallestBossWidth = 120.f;  // the death animation's own size
constexpr float kBlinkPeriod = 0.1f;
constexpr float kFlashFadeIn = 0.25f;
constexpr float kFlashLife = 0.5f;
constexpr float kFlashAlphaThreshold = 0.1f;

// A bar of the gauge: "bossgage_01.webp" filling from the left.
engine::ProgressTimer* GaugeBar() {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::createFromFrame("bossgage_01.webp"));
    bar->setType(engine::ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2{0, 0});
    bar->setBarRate(Vec2{1, 0});
    bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    bar->setContentSize(Size{10, 10});
    bar->setPercentage(0);
    return bar;
}

// A copy of the boss's image at its size, centred on a parent of that size.
engine::Sprite* CopyOfImage(engine::BodySprite* boss) {
    engine::Sprite* copy = engine::Sprite::createFromFrame(boss->frame());
    copy->setContentSize(boss->getContentSize());
    return copy;
}

}  // namespace

bool GameScene::SetBoss(Vec2 position, EnemyKind kind, int hp, std::function<void()> onShown) {
    // No hit points, or a number that names no shape: no boss, and the flow goes on.
    if (hp < 1 || !EnemyShape::IsKind(static_cast<int>(kind))) {
        if (onShown) onShown();
        return false;
    }
    const MetaInfo* meta = MetaInfo::GetInstance();
    AudioManager::GetInstance()->playEffect("snd36");

    // The body, its record and the sprite.
    auto* status = new BossStatus();
    status->isDead = false;
    status->kind = kind;
    status->maxHp = hp;
    status->hp = hp;
    status->pendingDamage = 0;
    status->phase = 0;
    status->moveRight = true;
    status->guardTime = 0;
    status->targetSpin = kSpinSteady;
    status->scoreValue = meta->bossScore;
    const Size size = meta->bossSizes[static_cast<int>(kind)];
    b2Body* body =
        EnemyShape::CreateBody(*world, position, kind, size, 1.f, BodyGroup::Boss, reinterpret_cast<uintptr_t>(status));
    const std::string name = EnemyShape::BossName(kind);
    engine::BodySprite* boss = engine::BodySprite::createFromFrame(name + ".webp");
    boss->setContentSize(size);
    addChild(boss, 1);
    boss->setBody(body);
    boss->setPosition(position);
    bosses.push_back(boss);

    // The hit-point gauge over the top left of the field: a holder with
    // the frame behind and the visible bar.
    engine::ProgressTimer* gauge = GaugeBar();
    gauge->setPosition(Vec2{5, meta->fieldSize.height - 5});
    engine::Sprite* frame = engine::Sprite::createFromFrame("bossgage_02.webp");
    frame->setAnchorPoint(Vec2{0, 0});
    frame->setPosition(Vec2{-1, -1});
    gauge->addChild(frame, -2);
    engine::ProgressTimer* bar = GaugeBar();
    bar->setPosition(gauge->anchorInPoints());
    gauge->addChild(bar, -1, kGaugeBarTag);
    addChild(gauge, 2);
    bossGauges.push_back(gauge);

    // Hidden until its appearance has played.
    boss->setVisible(false);
    engine::SkeletonNode* appear =
        engine::SkeletonNode::create("spine/" + name + ".json", "spine/" + name + ".atlas", 1);
    appear->setPosition(position);
    appear->setAnimation(0, "appear", false);
    appear->setEndListener([appear, shown = engine::WeakRef<engine::BodySprite>(boss), onShown = std::move(onShown)](
                               int, const std::string&) {
        if (engine::BodySprite* sprite = shown.get()) sprite->setVisible(true);
        if (onShown) onShown();
        appear->removeFromParent();
    });
    addChild(appear, 0, effectTag);
    return true;
}

bool GameScene::HitBoss(engine::BodySprite* boss, int damage) {
    BossStatus* status = BodyRecord<BossStatus>(boss);
    if (!status) return false;
    // Guarded: the hit is lost.
    if (status->guardTime > 0) return false;

    // The hit counts: hit points down, and a new guard.
    const MetaInfo* meta = MetaInfo::GetInstance();
    status->guardTime = meta->bossGuardTime;
    status->hp -= damage;
    AudioManager::GetInstance()->playEffect("snd37");

    // The death effect; the frame loop removes the boss.
    const Size size = boss->getContentSize();
    if (status->hp < 1) {
        status->isDead = true;
        PlayEffect("boss", size.width / kSmallestBossWidth, "die", boss->getPosition(), 3, effectTag);
        engine::ClippingNode* flash = engine::ClippingNode::create(CopyOfImage(boss));
        flash->setAlphaThreshold(kFlashAlphaThreshold);
        flash->setPosition(boss->getPosition());
        flash->setRotation(boss->getRotation());
        engine::Sprite* white = engine::Sprite::createFromFrame("clip_01.webp");
        white->setContentSize(size);
        white->setOpacity(0);
        white->runAction(engine::FadeIn::create(kFlashFadeIn));
        flash->addChild(white);
        flash->runAction(engine::Sequence::create(engine::Delay::create(kFlashLife), engine::RemoveSelf::create()));
        addChild(flash, 2);
    }

    // A new phase when the hit points fall under its threshold: at most one
    // threshold per hit, compared in float as the table is.
    const float left = static_cast<float>(status->hp) / static_cast<float>(status->maxHp);
    for (int row = std::max(status->phase, 0); row < 5; ++row) {
        if (!(left < meta->bossPhases[row][0])) continue;
        status->phase = row + 1;
        // A sequence still running takes the new phase as it is: no second
        // sequence, and the guard of this hit stays.
        if (!boss->actionByTag(kPhaseTag)) StartBossPhase(boss, row);
        break;
    }

    // The blink lasts the guard.
    engine::Sprite* blink = CopyOfImage(boss);
    blink->setPosition(Vec2{size.width / 2, size.height / 2});
    blink->setBlend(engine::Blend::Additive);
    const auto blinks = static_cast<unsigned>(std::max(0.f, status->guardTime / kBlinkPeriod));
    blink->runAction(engine::Sequence::create(
        engine::Repeat::create(engine::Sequence::create(engine::FadeOut::create(kBlinkPeriod / 2),
                                                        engine::FadeIn::create(kBlinkPeriod / 2)),
                               blinks),
        engine::RemoveSelf::create()));
    boss->addChild(blink, 1);
    return true;
}

void GameScene::StartBossPhase(engine::BodySprite* boss, int row) {
    BossStatus* status = BodyRecord<BossStatus>(boss);
    if (!status) return;
    const MetaInfo* meta = MetaInfo::GetInstance();
    const int throws =
        engine::random::integer(static_cast<int>(meta->bossPhases[row][1]), static_cast<int>(meta->bossPhases[row][2]));
    const float u = meta->bossSpawnStepTime;
    auto spin = [boss](float target) {
        return engine::Call::create([boss, target] {
            if (BossStatus* s = BodyRecord<BossStatus>(boss)) s->targetSpin = target;
        });
    };

    std::vector<engine::Action*> steps{spin(kSpinDown), engine::Delay::create(kPhaseWait), spin(kSpinUp),
                                       engine::Delay::create(kPhaseWait)};
    for (int k = 0; k < throws; ++k) {
        steps.push_back(engine::EaseIn::create(engine::ScaleTo::create(u * 0.3f, 0.8f), 2));
        steps.push_back(engine::Call::create([this, boss] { RegenBossEnemy(boss); }));
        steps.push_back(engine::EaseOut::create(engine::ScaleTo::create(u * 0.3f, 1.f), 2));
        steps.push_back(engine::Delay::create(u * 0.4f));
    }
    steps.push_back(spin(kSpinSteady));
    steps.push_back(engine::Delay::create(kPhaseWait));

    // The sway stops too; the frame loop starts it again once the boss runs nothing.
    boss->stopAllActions();
    engine::Action* sequence = engine::Sequence::create(steps);
    sequence->setTag(kPhaseTag);
    boss->runAction(sequence);
    // The boss ignores hits while it throws.
    status->guardTime = static_cast<float>(throws) * u * 1.5f;
}

bool GameScene::RegenBossEnemy(engine::BodySprite* boss) {
    if (!boss) return false;
    std::vector<int> allowed;
    for (int k = 0; k < EnemyShape::kKinds; ++k)
        if (enemyKinds[k]) allowed.push_back(k);
    if (allowed.empty()) return false;
    std::shuffle(allowed.begin(), allowed.end(), engine::crt::RandEngine{});
    const auto kind = static_cast<EnemyKind>(allowed.front());

    // Beyond the spawn's limits: no count, no budget, no check below.
    AudioManager::GetInstance()->playEffect("snd38");
    const MetaInfo* meta = MetaInfo::GetInstance();
    const Vec2 at = boss->getPosition();
    b2Body* body = CreateEnemyBody(at, kind);
    if (!body) return false;
    engine::BodySprite* enemy = AddEnemySprite(body, kind, at);

    // Thrown out of the boss, away from a side wall it would cross, then it walks.
    const float angle = engine::random::real(0.f, 2 * std::numbers::pi_v<float>);
    const float half = meta->enemySize.width / 2;
    Vec2 d = Vec2{std::cos(angle), std::sin(angle)} * (half + boss->getContentSize().width / 2);
    if (at.x + d.x - half < 0 || at.x + d.x + half > meta->fieldSize.width) d.x = -d.x;
    enemy->runAction(engine::Sequence::create(engine::EaseOut::create(engine::MoveBy::create(1.f, d), 5),
                                              engine::Call::create([this, enemy] { MoveEnemy(enemy); })));
    return true;
}

// Obstacles: the spawn above the field, and the walk over the board in whole
// cell steps that a look-ahead keeps clear of blocks, bosses, the walls, the
// ceiling and the board's bottom line.

#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "core/MetaInfo.h"
#include "engine/actions/actions.h"
#include "engine/base/random.h"
#include "engine/nodes/body_sprite.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/EnemyMoveRayCastCallBack.h"
#include "gameplay/EnemyShape.h"
#include "gameplay/EnemyStatus.h"
#include "gameplay/GameScene.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr float kPtm = 32.f;
constexpr size_t kMostSpawned = 10;
constexpr float kBlockedWait = 0.5f;
constexpr float kSpawnProbeLift = 0.0001f;  // metres: the probe starts just inside the bottom edge

b2Vec2 Metres(Vec2 pixels) { return b2Vec2(pixels.x / kPtm, pixels.y / kPtm); }

// Whether the ray from `from` to `to` (pixels) meets what stops an obstacle.
bool Blocked(b2World& world, EnemyMoveRayCastCallBack& probe, Vec2 from, Vec2 to) {
    world.RayCast(&probe, Metres(from), Metres(to));
    return probe.fixture != nullptr;
}

}  // namespace

b2Body* GameScene::CreateEnemyBody(Vec2 position, EnemyKind kind) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    auto* status = new EnemyStatus();
    status->isDead = false;
    status->kind = kind;
    status->direction = {0, 0};
    status->stepsLeft = 0;
    status->scoreValue = meta->enemyScore;
    b2Body* body = EnemyShape::CreateBody(*world, position, kind, meta->enemySize, 0.f, BodyGroup::Obstacle,
                                          reinterpret_cast<uintptr_t>(status));
    if (!body) delete status;
    return body;
}

engine::BodySprite* GameScene::AddEnemySprite(b2Body* body, EnemyKind kind, Vec2 position) {
    engine::BodySprite* enemy = engine::BodySprite::createFromFrame(EnemyShape::ObstacleImage(kind));
    enemy->setContentSize(MetaInfo::GetInstance()->enemySize);
    addChild(enemy, 0);
    enemy->setBody(body);
    enemy->setPosition(position);
    enemies.push_back(enemy);
    return enemy;
}

bool GameScene::SetEnemy(float x, EnemyKind kind) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    const Size size = meta->enemySize;
    if (!EnemyShape::IsKind(static_cast<int>(kind))) return false;
    if (enemyBudget < 1) return false;
    if (x < 0 || x + size.width > meta->fieldSize.width) return false;
    if (enemies.size() >= kMostSpawned) return false;

    const Vec2 p{x, meta->fieldSize.height + size.height / 2};
    b2Body* body = CreateEnemyBody(p, kind);
    if (!body) return false;
    // Nothing may stand right under the entry: one ray down from its right
    // edge, its centre and its left edge, over one obstacle height.
    for (float dx : {size.width / 2, 0.f, -size.width / 2}) {
        EnemyMoveRayCastCallBack probe;
        const b2Vec2 from = Metres(p + Vec2{dx, -size.height / 2}) + b2Vec2(0, kSpawnProbeLift);
        world->RayCast(&probe, from, from - b2Vec2(0, size.height / kPtm));
        if (probe.fixture) {
            DestroyBodyAndRecord(body);
            return false;
        }
    }

    engine::BodySprite* enemy = AddEnemySprite(body, kind, p);
    enemy->runAction(engine::Sequence::create(engine::MoveBy::create(meta->enemyStepTime, Vec2{0, -size.height}),
                                              engine::Call::create([this, enemy] { MoveEnemy(enemy); })));
    enemyBudget -= 1;
    return true;
}

void GameScene::MoveEnemy(engine::BodySprite* enemy) {
    auto* status = BodyRecord<EnemyStatus>(enemy);
    if (!status) return;
    b2Body* body = enemy->body();
    const MetaInfo* meta = MetaInfo::GetInstance();
    const Size size = meta->enemySize;
    constexpr float kPi = std::numbers::pi_v<float>;

    // A new run, or one step less of this one.
    if (status->stepsLeft < 1) {
        const float angle = engine::random::real(0.f, 2 * kPi);
        status->direction = {std::cos(angle), std::sin(angle)};
        status->stepsLeft = engine::random::integer(0, meta->enemyMaxSteps);
    } else {
        status->stepsLeft -= 1;
    }
    const Vec2 d = status->direction;

    // Blocked when something lies two cells ahead of its left side, front or
    // right side, or else of its leading corner.
    const Vec2 at{body->GetPosition().x * kPtm, body->GetPosition().y * kPtm};
    const Vec2 ahead{d.x * cellSize.width * 2, d.y * cellSize.height * 2};
    const float heading = std::atan2(d.y, d.x);
    EnemyMoveRayCastCallBack probe;
    bool blocked = false;
    for (int i = 0; i < 3 && !blocked; ++i) {
        const float a = heading + static_cast<float>(1 - i) * kPi / 2;
        const Vec2 from = at + Vec2{std::cos(a) * size.width / 2, std::sin(a) * size.height / 2};
        blocked = Blocked(*world, probe, from, from + ahead);
    }
    if (!blocked) {
        const Vec2 corner =
            at + Vec2{d.x > 0 ? size.width / 2 : -size.width / 2, d.y > 0 ? size.height / 2 : -size.height / 2};
        blocked = Blocked(*world, probe, corner, corner + ahead);
    }

    // One cell along the run, or a wait and a new direction.
    engine::Action* next = engine::Call::create([this, enemy] { MoveEnemy(enemy); });
    if (!blocked) {
        const Vec2 step{d.x * cellSize.width, d.y * cellSize.height};
        enemy->runAction(engine::Sequence::create(engine::MoveBy::create(meta->enemyStepTime, step), next));
    } else {
        status->stepsLeft = 0;
        enemy->runAction(engine::Sequence::create(engine::Delay::create(kBlockedWait), next));
    }
}

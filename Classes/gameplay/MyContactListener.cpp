/*
 * Decides for a touching pair whether Box2D resolves the collision or lets the bodies pass, and
 * notes the outcome in the records attached to them. PreSolve tries the pair in both orders
 * through Rule, which picks a rule by the first fixture's group; that rule sets flags, damage and
 * score factors and returns a Decision. Box2D locks the world during these callbacks, so bodies
 * are only marked here, not destroyed. PostSolve then flags balls whose contact was really solved.
 */
#include "gameplay/MyContactListener.h"

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "core/AudioManager.h"
#include "core/MetaInfo.h"
#include "gameplay/AimAngle.h"
#include "gameplay/BlockStatus.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/EnemyStatus.h"
#include "gameplay/GameTypes.h"
#include "gameplay/ItemStatus.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/PlayerStatus.h"
#include "gameplay/WeaponStatus.h"

namespace {

// None means that the rule has no say, so the other ordering's answer stands. If both orderings
// give None, the contact is switched off just as for PassThrough.
enum class Decision { None, PassThrough, Bounce };

BodyGroup GroupOf(const b2Fixture* fixture) { return PhysicsUtil::GroupOf(fixture); }

// Overwrites the charge either way, so a caller that doubles a score for a charged ball must read
// isCharged before calling this.
void MarkTouch(BallStatus* ball, bool charged) {
    ball->comboReset = true;
    ball->isCharged = charged;
}

// A block hit leaves comboReset alone, whereas walls, obstacles and bosses set it through
// MarkTouch.
Decision BallBlock(b2Contact* contact, b2Fixture* ballFixture, b2Fixture* blockFixture) {
    auto* ball = BodyRecord<BallStatus>(ballFixture->GetBody());
    auto* block = BodyRecord<BlockStatus>(blockFixture->GetBody());
    if (!ball || !block) return Decision::None;

    block->pendingDamage = ball->power;

    // PreSolve runs before the solver reads the manifold, so rewriting localNormal below changes
    // the bounce itself. A corner normal of (0.6, 0.8) becomes (0, 1); a tie also takes the
    // vertical axis.
    b2Manifold* manifold = contact->GetManifold();
    const b2Vec2 v = ballFixture->GetBody()->GetLinearVelocity();
    const b2Vec2 n = manifold->localNormal;
    // Taken before the normal is flattened, so a corner hit pushes on both axes. The sign flips
    // make the push follow the ball's travel: v (3, 4) against n (-0.6, -0.8) gives (-1.8, -3.2),
    // then (1.8, 3.2).
    engine::Vec2 hit{v.x * n.x, v.y * n.y};
    if (v.x > 0) hit.x = -hit.x;
    if (v.y > 0) hit.y = -hit.y;
    block->hitVector = hit;

    if (ball->isCharged) {
        block->scoreValue *= 2;
        // Spent at once, because PreSolve comes again in each step that the pair stays in touch
        // and would double the score again.
        ball->isCharged = false;
    }

    // Bounce as off a flat face, corners included.
    if (n.x * n.x > n.y * n.y) manifold->localNormal.Set(n.x > 0 ? 1.f : -1.f, 0.f);
    else manifold->localNormal.Set(0.f, n.y > 0 ? 1.f : -1.f);

    const bool gold = block->kind == BlockKind::Gold;
    // Gold lets any ball through. A penetrating ball also passes the other kinds except
    // Invincibility, which bounces it and gets its plain power as damage.
    if (gold || (ball->isPenetrate && block->kind != BlockKind::Invincibility)) {
        block->pendingDamage = 999;
        block->isBounced = false;
        return Decision::PassThrough;
    }
    block->isBounced = true;
    return Decision::Bounce;
}

Decision BallPaddle(b2Fixture* ballFixture, b2Fixture* paddleFixture) {
    auto* ball = BodyRecord<BallStatus>(ballFixture->GetBody());
    b2Body* paddleBody = paddleFixture->GetBody();
    b2Body* ballBody = ballFixture->GetBody();
    if (!ball || paddleFixture->GetShape()->GetType() != b2Shape::e_polygon) return Decision::Bounce;
    // The ball still rests on the paddle in the step that launches it: it leaves along its aim.
    if (ball->isLaunching) return Decision::PassThrough;

    const b2Vec2 corner = static_cast<const b2PolygonShape*>(paddleFixture->GetShape())->m_vertices[0];
    const float radius = ballFixture->GetShape()->m_radius;
    const b2Vec2 p = paddleBody->GetPosition();
    const b2Vec2 b = ballBody->GetPosition();

    // From below or beside the paddle: a plain bounce.
    if (!(p.y + corner.y < b.y - radius)) return Decision::Bounce;

    // Vertex 0 gives half the width, so the shape must be centred on the body's origin. With
    // corner.x at -2, the body at 10 and the ball at 11, the width is 4 and the offset 3, in world
    // units.
    const float width = std::fabs(2 * corner.x);
    const float offset = b.x - (p.x + corner.x);
    const float angle = AimAngle::PaddleBounce(offset, width);

    const b2Vec2 v = ballBody->GetLinearVelocity();
    const float speed = v.Length();
    // Only the direction changes; the ball keeps the speed it came with.
    ballBody->SetLinearVelocity(b2Vec2(std::cos(angle) * speed, std::sin(angle) * speed));
    // v was read before the new velocity was set, so this tests how the ball arrived: one already
    // rising is not pushed by the solver.
    const Decision decision = v.y >= 0 ? Decision::PassThrough : Decision::Bounce;

    auto* player = BodyRecord<PlayerStatus>(paddleBody);
    if (player && player->isMagnet) {
        AudioManager::GetInstance()->playEffect("snd26");
        ball->holdTime = MetaInfo::GetInstance()->magnetHoldTime;
        ball->aimAngle = angle;
        // Back to pixels at 32 per world unit: a ball 0.5 to the right of the paddle's origin is
        // held at 16.
        ball->paddleOffset = (b.x - p.x) * 32.f;
    }
    MarkTouch(ball, false);
    return decision;
}

// Where the ball's record is missing, solid things still bounce it; only the bookkeeping is
// skipped.
Decision BallRule(b2Contact* contact, b2Fixture* mover, b2Fixture* other) {
    auto* ball = BodyRecord<BallStatus>(mover->GetBody());
    switch (GroupOf(other)) {
        case BodyGroup::Block: return BallBlock(contact, mover, other);
        case BodyGroup::Paddle: return BallPaddle(mover, other);
        case BodyGroup::Floor:
            if (ball) ball->isLost = true;
            return Decision::PassThrough;
        case BodyGroup::Obstacle: {
            auto* enemy = BodyRecord<EnemyStatus>(other->GetBody());
            if (!ball) return Decision::Bounce;
            if (enemy) {
                enemy->isDead = true;
                // Must come before MarkTouch, which clears the charge.
                if (ball->isCharged) enemy->scoreValue *= 2;
            }
            MarkTouch(ball, false);
            return ball->isPenetrate ? Decision::PassThrough : Decision::Bounce;
        }
        case BodyGroup::Boss: {
            auto* boss = BodyRecord<BossStatus>(other->GetBody());
            if (!ball) return Decision::Bounce;
            if (boss) {
                boss->pendingDamage = ball->power;
                if (ball->isCharged) boss->scoreValue *= 2;
            }
            MarkTouch(ball, false);
            // A boss bounces even a penetrating ball, unlike an obstacle.
            return Decision::Bounce;
        }
        case BodyGroup::Ceiling:
            if (ball) {
                ball->ceilingTouched = true;
                MarkTouch(ball, false);
            }
            return Decision::Bounce;
        case BodyGroup::Shadow:
            // The only touch that charges a ball; the next block, obstacle or boss it hits scores
            // double unless another touch clears the charge first.
            if (ball) MarkTouch(ball, true);
            return Decision::Bounce;
        case BodyGroup::Frame:
        case BodyGroup::Wall:
            if (ball) MarkTouch(ball, false);
            return Decision::Bounce;
        default: return Decision::None;
    }
}

Decision BulletRule(b2Fixture* mover, b2Fixture* other) {
    auto* bullet = BodyRecord<BulletStatus>(mover->GetBody());
    if (!bullet) return Decision::None;
    switch (GroupOf(other)) {
        case BodyGroup::Block: {
            auto* block = BodyRecord<BlockStatus>(other->GetBody());
            if (!block) return Decision::None;
            const b2Vec2 v = mover->GetBody()->GetLinearVelocity();
            block->pendingDamage = bullet->damage;
            block->hitVector = engine::Vec2{v.x / 2, v.y / 2};
            block->isBounced = false;
            Decision decision = Decision::Bounce;
            // Gold neither stops nor spends a bullet, so one shot can go on to the blocks behind
            // it. A drill is not spent by blocks either, but overrides its own damage with 999.
            if (block->kind == BlockKind::Gold) {
                decision = Decision::PassThrough;
            } else if (bullet->isDrill) {
                block->pendingDamage = 999;
                decision = Decision::PassThrough;
            } else {
                bullet->isSpent = true;
            }
            if (bullet->isSpecial) block->scoreValue *= 2;
            return decision;
        }
        case BodyGroup::Obstacle: {
            if (auto* enemy = BodyRecord<EnemyStatus>(other->GetBody())) {
                enemy->isDead = true;
                if (bullet->isSpecial) enemy->scoreValue *= 2;
            }
            if (!bullet->isDrill) bullet->isSpent = true;
            return bullet->isDrill ? Decision::PassThrough : Decision::Bounce;
        }
        // Ends drills too, which blocks, obstacles and bosses let through.
        case BodyGroup::BulletStop: bullet->isSpent = true; return Decision::Bounce;
        case BodyGroup::Boss: {
            if (auto* boss = BodyRecord<BossStatus>(other->GetBody())) {
                boss->pendingDamage = 1;
                if (bullet->isSpecial) boss->scoreValue *= 2;
            }
            if (!bullet->isDrill) bullet->isSpent = true;
            return bullet->isDrill ? Decision::PassThrough : Decision::Bounce;
        }
        default: return Decision::None;
    }
}

Decision ItemRule(b2Fixture* mover, b2Fixture* other) {
    auto* item = BodyRecord<ItemStatus>(mover->GetBody());
    if (!item) return Decision::None;
    switch (GroupOf(other)) {
        case BodyGroup::Paddle: item->isCollected = true; return Decision::Bounce;
        case BodyGroup::Floor:
            // The floor uses the same flag as the paddle, so the points and the kind are cleared
            // to make a missed item worth nothing; Random has no effect.
            item->isCollected = true;
            item->points = 0;
            item->kind = ItemKind::Random;
            return Decision::Bounce;
        default: return Decision::None;
    }
}

Decision RocketRule(b2Fixture* mover, b2Fixture* other) {
    if (GroupOf(other) != BodyGroup::RocketTarget) return Decision::None;
    auto* rocket = BodyRecord<RocketStatus>(mover->GetBody());
    auto* target = BodyRecord<RocketTargetStatus>(other->GetBody());
    // A rocket may cross the marks of other rockets on its way, so only the mark with its own
    // target cell counts. SetRocket gives both records the same cell, so exact equality holds.
    if (rocket && target && rocket->targetCell == target->cell) {
        const b2Vec2 v = mover->GetBody()->GetLinearVelocity();
        rocket->isExploded = true;
        target->isHit = true;
        target->pushVector = engine::Vec2{v.x / 2, v.y / 2};
    }
    // Even a hit returns None: the contact stays off, and the rocket is never deflected.
    return Decision::None;
}

// No group listed here as a mover is handled as the other side within the rules, so at most one
// ordering of a pair reaches a decision.
Decision Rule(b2Contact* contact, b2Fixture* mover, b2Fixture* other) {
    switch (GroupOf(mover)) {
        case BodyGroup::Ball: return BallRule(contact, mover, other);
        case BodyGroup::Bullet: return BulletRule(mover, other);
        case BodyGroup::Item: return ItemRule(mover, other);
        case BodyGroup::Rocket: return RocketRule(mover, other);
        default: return Decision::None;
    }
}

}  // namespace

void MyContactListener::BeginContact(b2Contact*) {}

void MyContactListener::EndContact(b2Contact*) {}

void MyContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
    if (contact->GetManifold()->pointCount <= 0) return;
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();

    // Both orderings; the second one's decision wins.
    bool disable = true;
    const Decision first = Rule(contact, b, a);
    if (first != Decision::None) disable = first == Decision::PassThrough;
    const Decision second = Rule(contact, a, b);
    if (second != Decision::None) disable = second == Decision::PassThrough;
    if (disable) {
        // Box2D enables the contact again at its next update, so this holds for one step and the
        // rules run anew while the bodies overlap.
        contact->SetEnabled(false);
        return;
    }
    b2Fixture* ball = GroupOf(b) == BodyGroup::Ball ? b : GroupOf(a) == BodyGroup::Ball ? a : nullptr;
    if (auto* status = ball ? BodyRecord<BallStatus>(ball->GetBody()) : nullptr) {
        b2WorldManifold world;
        // Built from the manifold's current normal, so for a block the point reflects the normal
        // flattened in BallBlock.
        contact->GetWorldManifold(&world);
        status->impactPoint = world.points[0];
    }
}

// Box2D reports only contacts it has solved, so a pair switched off in PreSolve does not get here
// and a ball passing through keeps its angle unmarked.
void MyContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
    if (contact->GetManifold()->pointCount <= 0) return;
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    for (auto [mover, other] : {std::pair{b, a}, std::pair{a, b}}) {
        if (GroupOf(mover) != BodyGroup::Ball || GroupOf(other) == BodyGroup::Frame) continue;
        if (auto* ball = BodyRecord<BallStatus>(mover->GetBody())) ball->reviseAngle = true;
    }
}

// The contact rules on a bare Box2D world: bodies with their records, real
// steps, and the marks and flight changes the rules leave behind.

#include <cmath>
#include <numbers>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "gameplay/BlockStatus.h"
#include "gameplay/EnemyStatus.h"
#include "gameplay/GameTypes.h"
#include "gameplay/ItemStatus.h"
#include "gameplay/MyContactListener.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/PlayerStatus.h"
#include "gameplay/WeaponStatus.h"

namespace {

// Pixels per metre: positions and sizes are given in pixels and divided by this for Box2D, while
// velocities are plain metres per second. A speed of 21 is 672 px/s, or 11.2 px in a step of 1/60
// s.
constexpr float kPtm = 32.f;
constexpr double kDeg = std::numbers::pi / 180;

b2Vec2 M(float xPx, float yPx) { return b2Vec2(xPx / kPtm, yPx / kPtm); }

// A world with the play's contact listener.
struct Arena {
    // The world keeps only a pointer to the listener, so the listener has to outlive every step
    // taken.
    Arena() { world.SetContactListener(&listener); }

    b2Body* Box(b2BodyType type, b2Vec2 centre, float wPx, float hPx, BodyGroup group, void* record,
                b2Vec2 velocity = b2Vec2_zero, float restitution = 1.f) {
        b2BodyDef def;
        def.type = type;
        def.position = centre;
        def.bullet = type == b2_dynamicBody;
        // The world has a downward gravity of 40; scaling it to 0 keeps flights straight and
        // speeds constant, which the exact velocity checks depend on.
        def.gravityScale = 0;
        // The body carries a bare pointer to the caller's record. The record stays owned by the
        // test and has to live for as long as the world is stepped.
        def.userData.pointer = reinterpret_cast<uintptr_t>(record);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        // SetAsBox takes half extents, hence the extra division by 2: 80 px becomes 1.25 m either
        // side of the centre.
        shape.SetAsBox(wPx / kPtm / 2, hPx / kPtm / 2);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        // Density 0 contributes no mass, so a body's mass does not follow from its size;
        // SetUnitMass deals with it once the fixture exists.
        fixture.density = 0;
        fixture.friction = 0;
        fixture.restitution = restitution;
        // The group index holds the kind of body. Fixtures with different indices fall back to the
        // category and mask bits, which stay at their defaults here and let them collide.
        fixture.filter.groupIndex = static_cast<int16>(group);
        body->CreateFixture(&fixture);
        PhysicsUtil::SetUnitMass(body);
        body->SetLinearVelocity(velocity);
        return body;
    }

    // A static edge 720 px long without a record, so whatever the rules do at a line can only show
    // on the body that meets it.
    b2Body* Line(float yPx, BodyGroup group) {
        b2BodyDef def;
        def.position = M(0, yPx);
        b2Body* body = world.CreateBody(&def);
        b2EdgeShape edge;
        // Two-sided, so that the edge can be met from below, as the ceiling is, as well as from
        // above, as the floor is.
        edge.SetTwoSided(b2Vec2(0, 0), M(720, 0));
        b2FixtureDef fixture;
        fixture.shape = &edge;
        fixture.friction = 0;
        // Box2D takes the larger restitution of the two fixtures by default, so a ball with 1
        // still bounces fully off a line with 0.
        fixture.restitution = 0;
        fixture.filter.groupIndex = static_cast<int16>(group);
        body->CreateFixture(&fixture);
        return body;
    }

    b2Body* Ball(b2Vec2 centre, b2Vec2 velocity, BallStatus* status) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = true;
        def.gravityScale = 0;
        def.position = centre;
        def.userData.pointer = reinterpret_cast<uintptr_t>(status);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 12.5f / kPtm;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 0;
        fixture.friction = 0;
        fixture.restitution = 1;
        fixture.filter.groupIndex = static_cast<int16>(BodyGroup::Ball);
        body->CreateFixture(&fixture);
        PhysicsUtil::SetUnitMass(body);
        body->SetLinearVelocity(velocity);
        return body;
    }

    // Steps until `done` holds (or `limit` steps); returns the steps taken.
    template <class F>
    int StepUntil(F done, int limit = 120) {
        // The condition is tested only after a step, so success returns at least 1 even if it held
        // beforehand. Running out of steps gives -1, which is why callers assert a result greater
        // than 0.
        for (int i = 1; i <= limit; ++i) {
            world.Step(1.f / 60, 6, 2);
            if (done()) return i;
        }
        return -1;
    }
    void Steps(int n) {
        StepUntil([] { return false; }, n);
    }

    // Radians counter-clockwise from the positive x axis: 0 is right, a quarter turn is straight
    // up.
    static double AngleOf(b2Vec2 v) { return std::atan2(v.y, v.x); }

    // Declared before the world, so it is built first and destroyed last, and the world's pointer
    // to it stays valid throughout.
    MyContactListener listener;
    b2World world{b2Vec2(0, -40)};
};

BlockStatus MakeBlock(BlockKind kind, int hp, int score) {
    BlockStatus block;
    block.kind = kind;
    block.hp = hp;
    // The size in the record does not shape the body: Box gets its own width and height in pixels,
    // 80 by 40 for most blocks here.
    block.size = {2, 1};
    block.scoreValue = score;
    return block;
}

TEST(ContactRules, BallBouncesOffABlockAndMarksTheHit) {
    Arena w;
    BlockStatus block = MakeBlock(BlockKind::Normal, 3, 50);
    w.Box(b2_staticBody, M(360, 400), 80, 40, BodyGroup::Block, &block);
    BallStatus ball;
    ball.power = 2;
    b2Body* body = w.Ball(M(360, 300), b2Vec2(0, 21), &ball);

    // The block's bottom is at 380 px and the ball's radius is 12.5 px, so the centre travels from
    // 300 to 367.5 and the hit comes after about six steps.
    ASSERT_GT(w.StepUntil([&] { return block.pendingDamage != 0; }), 0);
    EXPECT_EQ(block.pendingDamage, 2);
    EXPECT_TRUE(block.isBounced);
    EXPECT_FLOAT_EQ(block.hitVector.x, 0.f);
    EXPECT_FLOAT_EQ(block.hitVector.y, 21.f);  // v.y times the face normal -1, negated for an upward ball
    EXPECT_EQ(block.scoreValue, 50);
    EXPECT_NEAR(body->GetLinearVelocity().y, -21.f, 1e-3);  // flat face bounce
    EXPECT_TRUE(ball.reviseAngle);
    EXPECT_FALSE(ball.comboReset);                       // blocks keep the combo
    EXPECT_NEAR(ball.impactPoint.y * kPtm, 380.f, 1.f);  // on the block's bottom face
}

// A circle meeting a corner head-on gets a diagonal contact normal, which would reverse both
// components and send the ball back the way it came. The rules have to turn (15, 15) into (-15,
// 15) or (15, -15) instead.
TEST(ContactRules, CornerHitBouncesAsOffAFlatFace) {
    Arena w;
    BlockStatus block = MakeBlock(BlockKind::Normal, 3, 50);
    w.Box(b2_staticBody, M(360, 400), 80, 40, BodyGroup::Block, &block);
    BallStatus ball;
    // Aimed at the lower-left corner from below-left, at 45 degrees.
    b2Body* body = w.Ball(M(320 - 60, 380 - 60), b2Vec2(15, 15), &ball);

    ASSERT_GT(w.StepUntil([&] { return block.pendingDamage != 0; }), 0);
    const b2Vec2 v = body->GetLinearVelocity();
    // One component reverses, the other is kept: an axis-aligned bounce.
    EXPECT_NEAR(std::fabs(v.x), 15.f, 1e-3);
    EXPECT_NEAR(std::fabs(v.y), 15.f, 1e-3);
    EXPECT_TRUE((v.x < 0) != (v.y < 0));
}

// Gold lets the ball through whether or not it penetrates, and an invincible block turns back even
// a penetrating one. The blocks have 1 hp, so a mark of 999 shows that the damage is not capped by
// what is left.
TEST(ContactRules, PenetratingAndGoldRulesByKind) {
    struct Case {
        BlockKind kind;
        bool penetrate;
        int damage;
        bool passes;
    } cases[] = {
        {BlockKind::Normal, true, 999, true},        {BlockKind::Bomb, true, 999, true},
        {BlockKind::Missile, true, 999, true},       {BlockKind::Gold, true, 999, true},
        {BlockKind::Invincibility, true, 1, false},  {BlockKind::Gold, false, 999, true},
        {BlockKind::Invincibility, false, 1, false},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: the last digit is the penetrate
        // flag, the digits before it the kind.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.penetrate);
        Arena w;
        BlockStatus block = MakeBlock(c.kind, 1, 0);
        w.Box(b2_staticBody, M(360, 400), 80, 40, BodyGroup::Block, &block);
        BallStatus ball;
        ball.isPenetrate = c.penetrate;
        b2Body* body = w.Ball(M(360, 300), b2Vec2(0, 21), &ball);
        ASSERT_GT(w.StepUntil([&] { return block.pendingDamage != 0; }), 0);
        EXPECT_EQ(block.pendingDamage, c.damage);
        EXPECT_EQ(block.isBounced, !c.passes);
        EXPECT_EQ(body->GetLinearVelocity().y > 0, c.passes);
        // Thirty steps are 336 px of flight, enough to clear the block's top edge at 420 px. A
        // ball that was let through at the first touch but stopped while still overlapping the
        // block would fail here.
        w.Steps(30);
        EXPECT_EQ(body->GetPosition().y * kPtm > 420, c.passes);
    }
}

TEST(ContactRules, PaddleReaimsByTheSegmentHit) {
    // Offsets from the paddle's centre (136 wide at x 360) and the angle they give.
    struct Case {
        // The angles fit eight segments of 17 px, from 168.75 degrees at the left down to 11.25 in
        // steps of 22.5, clamped to 22.5 to 157.5. Offset 20 is 88 px from the left edge, so
        // segment 5 counted from 0: 168.75 - 5 * 22.5 = 56.25. Offset 0 lies on a boundary and
        // counts to the right.
        float offsetPx;
        double degrees;
    } cases[] = {
        {-60, 157.5},                                                     // first segment, 168.75 clamped
        {-25, 123.75}, {0, 78.75}, {20, 56.25}, {45, 33.75}, {60, 22.5},  // last segment, 11.25 clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetPx);
        Arena w;
        PlayerStatus player;
        w.Box(b2_kinematicBody, M(360, 228), 136, 32, BodyGroup::Paddle, &player);
        BallStatus ball;
        b2Body* body = w.Ball(M(360 + c.offsetPx, 320), b2Vec2(0, -21), &ball);
        ASSERT_GT(w.StepUntil([&] { return ball.comboReset; }), 0);
        const b2Vec2 v = body->GetLinearVelocity();
        EXPECT_NEAR(Arena::AngleOf(v), c.degrees * kDeg, 1e-4);
        EXPECT_NEAR(v.Length(), 21.f, 1e-3);  // the speed is kept
        EXPECT_TRUE(ball.reviseAngle);
        EXPECT_FALSE(ball.isCharged);
        EXPECT_EQ(ball.holdTime, 0.f);
    }
}

TEST(ContactRules, PaddleReaimsARisingBallWithoutABounce) {
    Arena w;
    PlayerStatus player;
    w.Box(b2_kinematicBody, M(360, 228), 136, 32, BodyGroup::Paddle, &player);
    BallStatus ball;
    // Just launched: overlapping the paddle's top, flying up and to the left.
    b2Body* body = w.Ball(M(360, 228 + 16 + 12), b2Vec2(-3, 20), &ball);
    w.Steps(1);
    EXPECT_TRUE(ball.comboReset);
    // The angle comes from the position alone: offset 0 sends the ball to the right although it
    // came in heading left. Box2D reports the contact before it moves the bodies, so the 1.6 px of
    // leftward travel in this step does not yet count.
    EXPECT_NEAR(Arena::AngleOf(body->GetLinearVelocity()), 78.75 * kDeg, 1e-4);
    EXPECT_FALSE(ball.reviseAngle);  // passed through: nothing was solved
    EXPECT_EQ(ball.impactPoint.x, 0.f);
}

TEST(ContactRules, PaddleSideHitBelowItsBottomIsAPlainBounce) {
    Arena w;
    PlayerStatus player;
    player.isMagnet = true;
    w.Box(b2_kinematicBody, M(360, 228), 136, 32, BodyGroup::Paddle, &player);
    BallStatus ball;
    ball.isCharged = true;
    // The paddle spans 212 to 244 px in height. The ball's centre at 205 is below that, but its
    // top at 217.5 still catches the side. The magnet and the charge are set beforehand so that a
    // wrongly applied landing would show.
    b2Body* body = w.Ball(M(200, 205), b2Vec2(21, 0), &ball);
    ASSERT_GT(w.StepUntil([&] { return body->GetLinearVelocity().x < 0; }), 0);
    EXPECT_FALSE(ball.comboReset);
    EXPECT_TRUE(ball.isCharged);
    EXPECT_EQ(ball.holdTime, 0.f);
}

TEST(ContactRules, MagnetPaddleCatchesALandingBall) {
    Arena w;
    PlayerStatus player;
    player.isMagnet = true;
    w.Box(b2_kinematicBody, M(360, 228), 136, 32, BodyGroup::Paddle, &player);
    BallStatus ball;
    w.Ball(M(380, 320), b2Vec2(0, -21), &ball);
    ASSERT_GT(w.StepUntil([&] { return ball.comboReset; }), 0);
    EXPECT_FLOAT_EQ(ball.holdTime, 10.f);
    // The same segment angle as a plain paddle gives at offset 20, here stored for the later
    // launch.
    EXPECT_NEAR(ball.aimAngle, 56.25 * kDeg, 1e-5);
    EXPECT_NEAR(ball.paddleOffset, 20.f, 1e-3);
}

TEST(ContactRules, ShadowChargesAndTheNextHitScoresDouble) {
    Arena w;
    // The shadow is nine tenths of the paddle's 136 by 32 px and has no record, so the rules must
    // know it by its group alone.
    w.Box(b2_kinematicBody, M(360, 228), 122.4f, 28.8f, BodyGroup::Shadow, nullptr);
    BlockStatus block = MakeBlock(BlockKind::Normal, 5, 50);
    w.Box(b2_staticBody, M(360, 600), 80, 40, BodyGroup::Block, &block);
    BallStatus ball;
    b2Body* body = w.Ball(M(360, 320), b2Vec2(0, -21), &ball);
    ASSERT_GT(w.StepUntil([&] { return ball.isCharged; }), 0);
    EXPECT_TRUE(ball.comboReset);
    EXPECT_GT(body->GetLinearVelocity().y, 0);  // bounced up toward the block
    // The ball has to come straight back up. Turned to 78.75 degrees as by a paddle, it would
    // drift about 62 px during the climb and miss the block, which reaches 40 px to the side plus
    // the ball's 12.5 px radius.
    ASSERT_GT(w.StepUntil([&] { return block.pendingDamage != 0; }), 0);
    EXPECT_EQ(block.scoreValue, 100);
    EXPECT_FALSE(ball.isCharged);
}

TEST(ContactRules, FloorLosesTheBallAndLetsItThrough) {
    Arena w;
    w.Line(0, BodyGroup::Floor);
    BallStatus ball;
    b2Body* body = w.Ball(M(360, 60), b2Vec2(0, -21), &ball);
    ASSERT_GT(w.StepUntil([&] { return ball.isLost; }), 0);
    // The floor is touched with the centre at 12.5 px; ten more steps at 11.2 px carry it well
    // below 0 unless the contact stops it.
    w.Steps(10);
    EXPECT_LT(body->GetPosition().y, 0.f);
    EXPECT_FALSE(ball.comboReset);
}

TEST(ContactRules, LinesAndWallsResetTheComboAndCeilingIsNoted) {
    Arena w;
    w.Line(1027, BodyGroup::Ceiling);
    w.Line(306, BodyGroup::BoardBottom);
    BallStatus ball;
    ball.isCharged = true;
    b2Body* body = w.Ball(M(360, 250), b2Vec2(0, 30), &ball);
    // The board's bottom line is crossed freely.
    ASSERT_GT(w.StepUntil([&] { return body->GetPosition().y * kPtm > 330; }), 0);
    // At 330 px the whole ball is past the line at 306, so any mark from touching it would be
    // there by now.
    EXPECT_FALSE(ball.comboReset);
    ASSERT_GT(w.StepUntil([&] { return ball.ceilingTouched; }), 0);
    EXPECT_TRUE(ball.comboReset);
    EXPECT_FALSE(ball.isCharged);
    EXPECT_TRUE(ball.reviseAngle);
    EXPECT_LT(body->GetLinearVelocity().y, 0);
}

TEST(ContactRules, ObstacleAndBossHitsByBall) {
    Arena w;
    EnemyStatus enemy;
    w.Box(b2_kinematicBody, M(200, 500), 60, 60, BodyGroup::Obstacle, &enemy);
    BossStatus boss;
    w.Box(b2_kinematicBody, M(500, 500), 120, 120, BodyGroup::Boss, &boss);
    BallStatus charged, piercing;
    charged.isCharged = true;
    charged.power = 2;
    piercing.isPenetrate = true;
    b2Body* toBoss = w.Ball(M(500, 380), b2Vec2(0, 21), &charged);
    b2Body* toEnemy = w.Ball(M(200, 400), b2Vec2(0, 21), &piercing);
    // The two hits may fall in different steps. Nothing in this arena clears the marks, so waiting
    // for both together works.
    ASSERT_GT(w.StepUntil([&] { return enemy.isDead && boss.pendingDamage; }), 0);
    EXPECT_EQ(boss.pendingDamage, 2);
    EXPECT_EQ(boss.scoreValue, 1000);
    EXPECT_LT(toBoss->GetLinearVelocity().y, 0);
    EXPECT_GT(toEnemy->GetLinearVelocity().y, 0);  // a penetrating ball passes an obstacle
    EXPECT_TRUE(piercing.comboReset);
    EXPECT_EQ(enemy.scoreValue, 150);
}

TEST(ContactRules, BulletRules) {
    Arena w;
    BlockStatus gold = MakeBlock(BlockKind::Gold, 1, 0);
    w.Box(b2_staticBody, M(100, 500), 40, 40, BodyGroup::Block, &gold);
    BlockStatus normal = MakeBlock(BlockKind::Normal, 3, 50);
    w.Box(b2_staticBody, M(300, 500), 80, 40, BodyGroup::Block, &normal);
    BossStatus boss;
    w.Box(b2_kinematicBody, M(550, 500), 120, 120, BodyGroup::Boss, &boss);

    BulletStatus throughGold, plain, drill;
    plain.isSpecial = true;
    drill.isDrill = true;
    drill.damage = 5;
    b2Body* a = w.Box(b2_dynamicBody, M(100, 300), 14, 65, BodyGroup::Bullet, &throughGold, b2Vec2(0, 37.5f));
    b2Body* b = w.Box(b2_dynamicBody, M(300, 300), 14, 65, BodyGroup::Bullet, &plain, b2Vec2(0, 37.5f));
    b2Body* c = w.Box(b2_dynamicBody, M(550, 300), 24, 65, BodyGroup::Bullet, &drill, b2Vec2(0, 37.5f));
    // At 37.5 m/s a bullet covers 20 px a step, 800 px in all: enough to reach the targets and,
    // where it is let through, to come out far above them.
    w.Steps(40);

    // A single mark, although the bullet overlaps the block for about five steps; and 1, not the
    // 999 a ball leaves on gold.
    EXPECT_EQ(gold.pendingDamage, 1);
    EXPECT_FALSE(throughGold.isSpent);
    EXPECT_GT(a->GetPosition().y * kPtm, 600);
    // Half the bullet's speed of 37.5.
    EXPECT_FLOAT_EQ(gold.hitVector.y, 18.75f);

    EXPECT_EQ(normal.pendingDamage, 1);
    EXPECT_TRUE(plain.isSpent);
    // The special bullet doubles the block's 50, as a charged ball does.
    EXPECT_EQ(normal.scoreValue, 100);
    // Being spent is only a mark: the body is still in the world and bounces off the block.
    EXPECT_LT(b->GetLinearVelocity().y, 0);

    EXPECT_EQ(boss.pendingDamage, 1);  // whatever the bullet's damage
    EXPECT_FALSE(drill.isSpent);
    EXPECT_GT(c->GetPosition().y * kPtm, 700);
}

TEST(ContactRules, ItemOnTheFloorIsCollectedAsNothing) {
    Arena w;
    w.Line(0, BodyGroup::Floor);
    ItemStatus item;
    item.kind = ItemKind::Magnet;
    item.points = 20;
    w.Box(b2_dynamicBody, M(360, 40), 49, 20, BodyGroup::Item, &item, b2Vec2(0, -6));
    ASSERT_GT(w.StepUntil([&] { return item.isCollected; }), 0);
    // Collection at the floor wipes the kind and the points, so an item that was missed brings
    // neither its effect nor its score.
    EXPECT_EQ(item.kind, ItemKind::Random);
    EXPECT_EQ(item.points, 0);
}

// The other target stands in the rocket's path and is met first. Its cell (3, 4) differs from the
// rocket's (5, 9), so the rocket has to fly through it unmarked and go off at the farther one.
TEST(ContactRules, RocketExplodesOnlyOnItsOwnTarget) {
    Arena w;
    RocketTargetStatus other, own;
    other.cell = {3, 4};
    own.cell = {5, 9};
    w.Box(b2_staticBody, M(360, 500), 80, 40, BodyGroup::RocketTarget, &other);
    w.Box(b2_staticBody, M(360, 800), 80, 40, BodyGroup::RocketTarget, &own);
    RocketStatus rocket;
    rocket.targetCell = {5, 9};
    w.Box(b2_dynamicBody, M(360, 300), 80, 40, BodyGroup::Rocket, &rocket, b2Vec2(0, 30));
    ASSERT_GT(w.StepUntil([&] { return rocket.isExploded; }), 0);
    EXPECT_FALSE(other.isHit);
    EXPECT_TRUE(own.isHit);
    // Half the rocket's speed of 30, the same proportion as a bullet's hit on a block.
    EXPECT_FLOAT_EQ(own.pushVector.y, 15.f);
}

}  // namespace

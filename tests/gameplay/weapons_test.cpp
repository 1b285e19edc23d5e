// Bullets, rockets and the paid weapons on real plays: the three bullet
// kinds and their limit, rocket targets and a rocket's flight to one, the
// auto wall's height and run, the side-shot guns' volleys and the force
// shot's charge, each ending by removing what it made.

#include <cmath>
#include <numbers>

#include "core/MetaInfo.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "item_fixture.h"

namespace playtest {
namespace {

class Weapons : public ItemPlay {
protected:
    static b2Vec2 BoxHalfExtents(b2Body* body) {
        const auto* box = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
        b2Vec2 hi(0, 0);
        for (int k = 0; k < box->m_count; ++k)
            hi = b2Vec2(std::max(hi.x, box->m_vertices[k].x), std::max(hi.y, box->m_vertices[k].y));
        return hi;
    }
    // The open stage whose one block (hit points 99) no test shot breaks.
    GameScene* StartOpen() {
        WriteOneWaveStage(0, {{16, 17, Normal(0, 99)}});
        return Start(GameMode::Stage, 1);
    }
};

TEST_F(Weapons, BulletsOfEachKindFlyStraightUpAndStopAtTheLimit) {
    GameScene* play = StartOpen();
    ASSERT_TRUE(play);
    struct Case {
        const char* what;
        bool twin, drill;
        float width;  // of the box, pixels
        const char* sound;
        uint8_t opacity;
    };
    const Case cases[] = {
        {"plain", false, false, 14, "snd23", 255},
        {"twin", true, false, 24, "snd23", 255},
        {"drill", false, true, 24, "snd26", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int sounds = Played(c.sound);
        ASSERT_TRUE(play->SetBullet({300, 250}, c.twin, c.drill, 1, true));
        engine::BodySprite* bullet = play->bullets.back();
        b2Body* body = BodyOf(bullet);
        EXPECT_NEAR(BoxHalfExtents(body).x * 2 * kPtm, c.width, 1e-3);
        EXPECT_NEAR(BoxHalfExtents(body).y * 2 * kPtm, 65, 1e-3);
        EXPECT_NEAR(body->GetLinearVelocity().y, 37.5f, 1e-4);
        EXPECT_EQ(body->GetLinearVelocity().x, 0);
        EXPECT_TRUE(body->IsBullet());
        EXPECT_TRUE(body->IsFixedRotation());
        EXPECT_EQ(bullet->getPosition(), engine::Vec2(300, 250));
        const auto* status = RecordOf<BulletStatus>(bullet);
        EXPECT_EQ(status->isDrill, c.drill);
        EXPECT_TRUE(status->isSpecial);
        EXPECT_EQ(Played(c.sound), sounds + 1);
        EXPECT_EQ(bullet->getOpacity(), c.opacity);
        EXPECT_EQ(bullet->getContentSize(), engine::Size(c.drill ? 24 : 14, 65));
    }
    // The twin bullet: two images side by side around the body.
    engine::BodySprite* twin = play->bullets[1];
    EXPECT_EQ(twin->getAnchorPoint(), engine::Vec2(1, 0.5f));
    ASSERT_EQ(twin->getChildrenCount(), 1u);
    EXPECT_EQ(twin->getChildren()[0]->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(twin->getChildren()[0]->getPosition(), engine::Vec2(14, 32.5f));
    // The drill bullet shows its skeleton under it.
    auto* drill = dynamic_cast<engine::SkeletonNode*>(play->bullets[2]->getChildren()[0]);
    ASSERT_TRUE(drill);
    EXPECT_EQ(drill->jsonFile(), "spine/drill.json");
    EXPECT_EQ(drill->currentAnimation(0), "play");
    EXPECT_EQ(drill->getPosition(), engine::Vec2(12, 32.5f - 34));
    EXPECT_EQ(drill->getLocalZOrder(), -1);

    while (play->bullets.size() < 101) ASSERT_TRUE(play->SetBullet({300, 250}, false, false, 1, false));
    const int bodies = play->world->GetBodyCount();
    EXPECT_FALSE(play->SetBullet({300, 250}, false, false, 1, false));
    EXPECT_EQ(play->bullets.size(), 101u);
    EXPECT_EQ(play->world->GetBodyCount(), bodies);
}

TEST_F(Weapons, RocketsAimOnlyAtLiveBlocksNotTheFiringOneAndOneRocketPerTarget) {
    WriteOneWaveStage(0, {{0, 0, kMissile},      // the firing block, still standing
                          {4, 0, Normal(0, 3)},  // the one free target
                          {8, 0, Normal(0, 3)},  // destroyed in this step
                          {12, 0, kGold},
                          {14, 0, kInvincible}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    BlockAt(play, 8, 0)->isDead = true;
    ASSERT_TRUE(play->SetRocket({0, 0}));
    ASSERT_EQ(play->rockets.size(), 1u);
    EXPECT_EQ(RecordOf<RocketStatus>(play->rockets[0])->targetCell, engine::Vec2(4, 0));
    EXPECT_EQ(play->rocketTargets.size(), 1u);
    EXPECT_EQ(Played("snd26"), 1);

    const int bodies = play->world->GetBodyCount();
    EXPECT_FALSE(play->SetRocket({0, 0}));  // the only free block is taken
    EXPECT_EQ(play->rockets.size(), 1u);
    EXPECT_EQ(play->world->GetBodyCount(), bodies);
    EXPECT_EQ(play->world->GetJointCount(), 1);
    EXPECT_EQ(Played("snd26"), 1);
}

TEST_F(Weapons, ARocketLaunchedUpCurvesDownOntoItsTargetAndDestroysIt) {
    WriteOneWaveStage(0, {{8, 10, kMissile}, {8, 0, Normal(0, 9)}, {0, 17, kInvincible}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    const int bodiesBefore = play->world->GetBodyCount();
    ASSERT_TRUE(play->HitBlock(engine::Vec2{8, 10}, 999, {}));  // the missile block fires
    ASSERT_EQ(play->rockets.size(), 1u);
    engine::BodySprite* rocket = play->rockets[0];
    b2Body* body = BodyOf(rocket);
    // It starts at the centre of the missile block's first cell, flying up.
    EXPECT_NEAR(rocket->getPositionX(), 8 * 40 + 20, 1e-3);
    EXPECT_NEAR(rocket->getPositionY(), 306 + 10 * 40 + 20, 1e-3);
    EXPECT_NEAR(body->GetLinearVelocity().y, 30, 1e-4);
    EXPECT_EQ(rocket->getContentSize(), engine::Size(80, 40));
    EXPECT_NEAR(BoxHalfExtents(body).x * kPtm, 40, 1e-3);
    EXPECT_NEAR(BoxHalfExtents(body).y * kPtm, 20, 1e-3);
    const float start = rocket->getPositionY();

    float highest = start;
    bool turnedAgainstItsFlight = false;
    const int frames = FramesUntil(
        [&] {
            if (play->rockets.empty()) return true;
            highest = std::max(highest, rocket->getPositionY());
            // The sprite turns the body to its flight; nothing turns it back.
            turnedAgainstItsFlight |= body->GetAngularVelocity() != 0;
            return false;
        },
        240);
    ASSERT_GT(frames, 0);
    EXPECT_GT(highest, start + 40);
    EXPECT_FALSE(turnedAgainstItsFlight);
    EXPECT_EQ(Played("snd27"), 1);
    // The target is hit the frame after the rocket goes, with its joint, anchor and target body.
    Step();
    EXPECT_FALSE(BlockAt(play, 8, 0));
    EXPECT_TRUE(play->rocketTargets.empty());
    EXPECT_EQ(play->world->GetJointCount(), 0);
    EXPECT_EQ(
        play->world->GetBodyCount() - static_cast<int>(play->fragments.size()) - static_cast<int>(play->items.size()),
        bodiesBefore - 2);  // the two destroyed blocks
}

TEST_F(Weapons, TheAutoWallRisesUnderTheLowestBlockOrBossStandsAndSinks) {
    struct Case {
        const char* what;
        int row;      // of the lowest block; -1: none left
        float bossY;  // a boss 100 high at this y; 0: none
        float top;
    };
    const Case cases[] = {
        {"under the lowest block", 3, 0, 306 + 3 * 40 - 50},
        {"under a lower boss", 3, 400, 350 - 50},
        {"nothing above it", -1, 0, 1026 - 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteOneWaveStage(0, {{0, 17, Normal(0, 99)}, {6, 3, c.row < 0 ? kGold : Normal(0, 99)}});
        GameScene* play = Start(GameMode::Stage, 1);
        ASSERT_TRUE(play);
        if (c.row < 0) {
            play->HitBlock(engine::Vec2{0, 17}, 999, {});
            play->HitBlock(engine::Vec2{6, 3}, 999, {});
            play->waveClearTimer = 1000;  // the empty wave waits
            Step();
            ASSERT_TRUE(play->blocks.empty());
        }
        engine::BodySprite* boss = nullptr;
        if (c.bossY > 0) {
            boss = engine::BodySprite::create();
            boss->setContentSize({100, 100});
            boss->setPosition(engine::Vec2{500, c.bossY});
            play->addChild(boss);
            play->bosses.push_back(boss);
        }
        ASSERT_TRUE(play->SetAutoWall());
        EXPECT_FALSE(play->SetAutoWall());
        Seconds(1.5f);
        ASSERT_TRUE(play->autoWall);
        EXPECT_NEAR(play->autoWall->getPositionY(), c.top, 1e-3);
        EXPECT_NEAR(play->autoWall->getPositionX(), 360, 1e-3);
        if (boss) {
            play->bosses.clear();
            boss->removeFromParent();
        }
    }

    // The last play runs the wall to its end.
    GameScene* play = RunningPlay();
    ASSERT_TRUE(play);
    EXPECT_EQ(Played("snd24"), 3);
    EXPECT_FALSE(play->player->isVisible());
    EXPECT_FALSE(BodyOf(play->player)->IsEnabled());
    EXPECT_NEAR(play->autoWallTimer, 15 - 1.5f, 0.05f);
    // A ball coming down bounces on it.
    Throw(play, {360, 1010}, b2Vec2(0, -21));
    const int bounce = FramesUntil([&] { return BodyOf(play->balls[0])->GetLinearVelocity().y > 0; }, 20);
    ASSERT_GT(bounce, 0);
    EXPECT_EQ(play->balls.size(), 1u);
    Seconds(12 - bounce * kFrame);  // 13.5 s: the paddle is shown again while the wall sinks
    EXPECT_TRUE(play->player->isVisible());
    EXPECT_FALSE(BodyOf(play->player)->IsEnabled());
    Seconds(1.45f);
    ASSERT_TRUE(play->autoWall);
    const int bodies = play->world->GetBodyCount();
    Seconds(0.1f);  // 15 s: it clears itself, and the pay-item menu opens
    EXPECT_FALSE(play->autoWall);
    EXPECT_EQ(play->world->GetBodyCount(), bodies - 1);
    EXPECT_TRUE(BodyOf(play->player)->IsEnabled());
    EXPECT_EQ(play->autoWallTimer, -1.f);
    EXPECT_EQ(Played("snd25"), 1);
    EXPECT_TRUE(play->isPayItemShown);

    // A death clears a standing wall at once.
    ASSERT_TRUE(play->SetAutoWall());
    play->RunGameAction(GameAction::PlayerDie, 0);
    EXPECT_FALSE(play->autoWall);
    EXPECT_EQ(play->autoWallTimer, -1.f);
}

TEST_F(Weapons, TheSideGunsCrossTheFieldFiringSeventeenTwinVolleysThenBothGo) {
    GameScene* play = StartOpen();
    ASSERT_TRUE(play);
    const int bodies = play->world->GetBodyCount();
    ASSERT_TRUE(play->SetSideShot());
    ASSERT_EQ(play->sideGuns.size(), 2u);
    EXPECT_FALSE(play->SetSideShot());
    engine::BodySprite* left = play->sideGuns[0];
    EXPECT_EQ(left->getPosition(), engine::Vec2(15, 240));
    EXPECT_EQ(play->sideGuns[1]->getPosition(), engine::Vec2(705, 240));
    EXPECT_EQ(BodyOf(left)->GetType(), b2_staticBody);
    EXPECT_EQ(left->getOpacity(), 0);
    const auto* hexagon = static_cast<const b2PolygonShape*>(BodyOf(left)->GetFixtureList()->GetShape());
    EXPECT_EQ(hexagon->m_count, 6);
    EXPECT_NEAR(hexagon->m_vertices[0].x * kPtm, 40, 1e-3);

    // The first volley, 0.2 s in: one twin bullet from each gun.
    const int faded = FramesUntil([&] { return Played("snd23") > 0; }, 20);
    EXPECT_GE(faded, 12);
    EXPECT_LE(faded, 13);
    EXPECT_EQ(left->getOpacity(), 255);
    EXPECT_EQ(Played("snd23"), 2);
    ASSERT_EQ(play->bullets.size(), 2u);
    const auto* bullet = RecordOf<BulletStatus>(play->bullets[0]);
    EXPECT_TRUE(bullet->isSpecial);
    EXPECT_NEAR(play->bullets[0]->getPositionY(), 240 + 80 + 20, 1e-3);  // one world step after the volley
    EXPECT_NEAR(BoxHalfExtents(BodyOf(play->bullets[0])).x * 2 * kPtm, 24, 1e-3);

    Seconds(4.45f - faded * kFrame + 0.2167f);  // about 4.67 s: sixteen volleys
    EXPECT_EQ(Played("snd23"), 32);
    Seconds(0.1f);  // the seventeenth, 4.53 s after the first
    EXPECT_EQ(Played("snd23"), 34);
    Seconds(0.25f);  // 5.0 s: the left gun has crossed to the right edge
    ASSERT_EQ(play->sideGuns.size(), 2u);
    EXPECT_NEAR(left->getPositionX(), 705, 0.5f);
    Seconds(0.3f);  // faded out and removed, both
    EXPECT_TRUE(play->sideGuns.empty());
    EXPECT_EQ(Played("snd23"), 34);
    Frames(60);  // the last bullets reach the stop line
    EXPECT_EQ(play->world->GetBodyCount(), bodies);
    EXPECT_TRUE(play->SetSideShot());
}

TEST_F(Weapons, TheForceShotChargesCountsDownAndFiresOneDrillFromTheFloor) {
    WriteOneWaveStage(0, {{8, 2, Normal(0, 9)}, {0, 17, Normal(0, 99)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    const char* counts[] = {"missile_count3.webp", "missile_count2.webp", "missile_count1.webp"};
    for (const char* name : counts)
        engine::SpriteFrameCache::add(name, engine::SpriteFrame::create(nullptr, {0, 0, 60, 60}));
    // The guide stands across at the paddle's centre, its foot 228 below the paddle's origin.
    EXPECT_EQ(play->player->getChildByTag(2)->getPosition(), engine::Vec2(68, -228));
    Catch(play, ItemKind::IncreaseLength);
    Frames(5);  // the long look: the charge is placed for its size
    engine::Node* guide = play->player->getChildByTag(2);
    auto* gauge = static_cast<engine::ProgressTimer*>(play->player->getChildByTag(3));
    auto* count = static_cast<engine::Sprite*>(play->player->getChildByTag(4));
    ASSERT_TRUE(play->SetForceShot());
    EXPECT_FALSE(play->SetForceShot());
    EXPECT_TRUE(guide->isVisible() && gauge->isVisible() && count->isVisible());
    EXPECT_EQ(guide->getPosition(), engine::Vec2(102, -228));
    EXPECT_EQ(gauge->getPosition(), engine::Vec2(102, 16 + 164));
    EXPECT_EQ(count->getPosition(), engine::Vec2(102, 16 + 164));
    EXPECT_EQ(gauge->getPercentage(), 0);

    const float beeps[] = {0.25f, 0.75f, 1.25f};
    for (int k = 0; k < 3; ++k) {
        Seconds(k == 0 ? 0.25f : 0.5f);
        SCOPED_TRACE(k);
        EXPECT_EQ(Played("snd29"), k + 1);
        EXPECT_EQ(count->frame(), engine::SpriteFrameCache::find(counts[k]));
        EXPECT_NEAR(gauge->getPercentage(), beeps[k] / 1.5f * 100, 1.5f);
    }
    EXPECT_TRUE(play->bullets.empty());
    Seconds(0.3f);  // 1.55 s: fired
    EXPECT_FALSE(guide->isVisible() || gauge->isVisible() || count->isVisible());
    EXPECT_EQ(count->frame(), nullptr);
    EXPECT_EQ(Played("snd26"), 1);
    ASSERT_EQ(play->bullets.size(), 1u);
    const auto* drill = RecordOf<BulletStatus>(play->bullets[0]);
    EXPECT_TRUE(drill->isDrill);
    EXPECT_TRUE(drill->isSpecial);
    EXPECT_NEAR(play->bullets[0]->getPositionX(), play->player->getPositionX(), 1e-3);
    // It drills through the block above and is spent only at the stop line.
    ASSERT_GT(FramesUntil([&] { return play->bullets.empty(); }, 90), 0);
    EXPECT_FALSE(BlockAt(play, 8, 2));

    // A charge ends with its paddle: no shot comes.
    ASSERT_TRUE(play->SetForceShot());
    play->RunGameAction(GameAction::PlayerDie, 0);
    EXPECT_FALSE(play->SetForceShot());  // without a paddle
    Seconds(2);
    EXPECT_TRUE(play->bullets.empty());
    EXPECT_EQ(Played("snd26"), 1);
}

}  // namespace
}  // namespace playtest

// Items on real plays: the drop with its refusals and the draw of the kind,
// catching and missing, each timed effect from its start to its end, caught
// again, against its opposite and cut short by the next life, the extra balls
// and the kinds without an effect.

#include <array>
#include <cmath>
#include <numbers>

#include "core/MetaInfo.h"
#include "engine/actions/action.h"
#include "gameplay/PhysicsUtil.h"
#include "item_fixture.h"

namespace playtest {
namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr float kTopRoll = 1.f - 1.f / 16777216;  // the highest roll a draw on [0, 1) gives

class Items : public ItemPlay {
protected:
    // A wall across the field under the paddle: no ball is lost while it stands.
    static void KeepBallsInPlay(GameScene* play) {
        b2BodyDef def;
        b2Body* wall = play->world->CreateBody(&def);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(0, 100 / kPtm), b2Vec2(720 / kPtm, 100 / kPtm));
        b2FixtureDef fixture;
        fixture.shape = &edge;
        fixture.restitution = 1;
        fixture.friction = 0;
        fixture.filter.groupIndex = static_cast<int16>(BodyGroup::Wall);
        wall->CreateFixture(&fixture);
    }
    static bool Active(GameScene* play, ItemKind kind) {
        return play->itemActionNode->actionByTag(static_cast<int>(kind)) != nullptr;
    }
    static double AngleOf(engine::Vec2 v) {
        const double a = std::atan2(v.y, v.x);
        return a < 0 ? a + 2 * std::numbers::pi : a;
    }
    // An open one-wave stage with its held ball thrown up and the safety wall.
    GameScene* StartKept() {
        WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
        GameScene* play = Start(GameMode::Stage, 1);
        if (!play) return nullptr;
        KeepBallsInPlay(play);
        Throw(play, {300, 500}, b2Vec2(21 * std::cos(1.2f), 21 * std::sin(1.2f)));
        return play;
    }
};

TEST_F(Items, DropRefusalsComeInOrderAndTheRollIsSpentFirst) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    struct Case {
        const char* what;
        float roll;
        float chance;
        int falling;      // items already falling
        float wallTimer;  // GameScene::autoWallTimer
        bool drops;
        int draws;  // random draws spent
    };
    const Case cases[] = {
        {"a roll at the chance", 0.25f, 0.25f, 0, -1, false, 1},
        {"a roll under the chance", 0.199f, 0.2f, 0, -1, true, 2},
        {"the top roll against chance 1", kTopRoll, 1, 0, -1, true, 2},
        {"ten items falling", 0, 1, 10, -1, false, 1},
        {"nine items falling", 0, 1, 9, -1, true, 2},
        {"the auto wall standing", 0, 1, 0, 0, false, 1},
        {"the auto wall gone", 0, 1, 0, -0.01f, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play->ClearObject(false);
        for (int i = 0; i < c.falling; ++i)
            ASSERT_TRUE(play->SetItem({50.f + 60 * i, 700}, false, ItemKind::Magnet, 1));
        play->autoWallTimer = c.wallTimer;
        const int before = draws.drawn;
        const int sounds = Played("snd19");
        draws.Real(c.roll);
        draws.Integer(0, 540);
        EXPECT_EQ(play->SetItem({360, 600}, false, ItemKind::Random, c.chance), c.drops);
        EXPECT_EQ(draws.drawn - before, c.draws);
        EXPECT_EQ(play->items.size(), static_cast<size_t>(c.falling + (c.drops ? 1 : 0)));
        EXPECT_EQ(Played("snd19"), sounds + (c.drops ? 1 : 0));
        while (draws.queued() > 0) draws.next();
    }

    // With every row excluded nothing drops: no item, no sound, no life counted.
    play->ClearObject(false);
    play->autoWallTimer = -1;
    MetaInfo* meta = MetaInfo::GetInstance();
    float weights[12];
    for (int r = 0; r < 12; ++r) weights[r] = std::exchange(meta->itemTable[r][1], 0.f);
    const int sounds = Played("snd19");
    const int before = draws.drawn;
    const bool dropped = play->SetItem({360, 600}, false, ItemKind::Random, 1);
    for (int r = 0; r < 12; ++r) meta->itemTable[r][1] = weights[r];
    EXPECT_FALSE(dropped);
    EXPECT_EQ(draws.drawn - before, 1);
    EXPECT_TRUE(play->items.empty());
    EXPECT_EQ(Played("snd19"), sounds);
    EXPECT_EQ(play->lifeItemCount, 0);
}

TEST_F(Items, TheDrawWeighsEachKindByModeStageBonusAndLives) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    using Weights = std::array<int, 12>;
    struct Case {
        const char* what;
        GameMode mode;
        int stage;
        int lives;
        int lifeItems;
        bool bonus;
        Weights weights;  // kinds 1..12
    };
    const Case cases[] = {
        // clang-format off
        {"stage 10: no hindering item", GameMode::Stage, 10, 1, 0, false, {50, 50, 10, 80, 80, 0, 50, 0, 100, 0, 50, 70}},
        {"stage 15: a fifth", GameMode::Stage, 15, 1, 0, false, {50, 50, 10, 80, 80, 40, 50, 40, 100, 40, 50, 70}},
        {"stage 30: two fifths", GameMode::Stage, 30, 1, 0, false, {50, 50, 10, 80, 80, 80, 50, 80, 100, 80, 50, 70}},
        {"stage 31: three fifths", GameMode::Stage, 31, 1, 0, false, {50, 50, 10, 80, 80, 120, 50, 120, 100, 120, 50, 70}},
        {"stage 50: four fifths", GameMode::Stage, 50, 1, 0, false, {50, 50, 10, 80, 80, 160, 50, 160, 100, 160, 50, 70}},
        {"stage 51: all", GameMode::Stage, 51, 1, 0, false, {50, 50, 10, 80, 80, 200, 50, 200, 100, 200, 50, 70}},
        {"lives at the cap", GameMode::Stage, 51, 3, 0, false, {50, 50, 0, 80, 80, 200, 50, 200, 100, 200, 50, 70}},
        {"the stage's life item dropped", GameMode::Stage, 51, 1, 1, false, {50, 50, 0, 80, 80, 200, 50, 200, 100, 200, 50, 70}},
        {"a bonus drop", GameMode::Stage, 51, 1, 0, true, {50, 50, 10, 80, 80, 0, 50, 0, 100, 0, 50, 70}},
        {"endless: no stage bands, no life limit", GameMode::Infinity, 1, 1, 5, false, {50, 50, 10, 80, 80, 200, 50, 200, 100, 200, 50, 70}},
        {"endless with lives at the cap", GameMode::Infinity, 1, 3, 0, false, {50, 50, 0, 80, 80, 200, 50, 200, 100, 200, 50, 70}},
        // clang-format on
        {"an endless bonus drop", GameMode::Infinity, 1, 1, 0, true, {50, 50, 10, 80, 80, 0, 50, 0, 100, 0, 50, 70}},
    };
    const MetaInfo* meta = MetaInfo::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play->gameMode = c.mode;
        play->stageNumber = c.stage;
        play->lives = c.lives;
        int total = 0;
        for (int w : c.weights) total += w;
        // The first and last draw of each kind's share, in kind order.
        int from = 0;
        for (int k = 1; k <= 12; ++k) {
            const int w = c.weights[k - 1];
            if (w == 0) continue;
            for (int r : {from, from + w - 1}) {
                SCOPED_TRACE(r);
                play->ClearObject(false);
                play->lifeItemCount = c.lifeItems;
                draws.Real(0);
                draws.Integer(r, total);
                ASSERT_TRUE(play->SetItem({360, 600}, c.bonus, ItemKind::Random, 1));
                ASSERT_EQ(play->items.size(), 1u);
                const ItemStatus* item = Item(play, 0);
                EXPECT_EQ(static_cast<int>(item->kind), k);
                const float* row = meta->itemTable[k - 1];
                EXPECT_EQ(item->points, c.bonus ? 0 : static_cast<int>(row[2]));
                EXPECT_NEAR(BodyOf(play->items[0])->GetLinearVelocity().y * kPtm, -200 * row[0], 1e-3);
                EXPECT_EQ(play->lifeItemCount, c.lifeItems + (k == 3 ? 1 : 0));  // counted at the drop
            }
            from += w;
        }
    }
}

TEST_F(Items, ADestroyedBlockDropsAnItemThatPaysWhenCaughtAndNothingOnTheFloor) {
    WriteOneWaveStage(0, {{8, 0, Normal(0, 1)}, {0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    KeepBallsInPlay(play);
    // Every draw 0: the roll passes and the first kind, the gun, is drawn.
    for (int i = 0; i < 200; ++i) draws.Real(0);
    Throw(play, {340, 280}, b2Vec2(0, 21));
    ASSERT_GT(FramesUntil([&] { return !play->items.empty(); }, 10), 0);
    EXPECT_EQ(play->playScore, 50);
    EXPECT_EQ(Played("snd19"), 1);
    ASSERT_EQ(play->items.size(), 1u);
    EXPECT_EQ(Item(play, 0)->kind, ItemKind::BulletFiring);
    EXPECT_NEAR(play->items[0]->getPositionX(), 360, 1e-3);  // the block's centre
    EXPECT_EQ(play->items[0]->getContentSize(), engine::Size(49, 20));

    // It falls onto the paddle and pays twice while the wall's clock runs.
    play->autoWallTimer = 5;
    ASSERT_GT(FramesUntil([&] { return play->items.empty(); }, 60), 0);
    EXPECT_EQ(play->playScore, 50 + 2 * 20);
    EXPECT_EQ(Played("snd20"), 1);
    Step();
    EXPECT_TRUE(Paddle(play)->isGun);

    // One the paddle misses reaches the floor: no points, no effect.
    play->autoWallTimer = -1;
    ASSERT_TRUE(play->SetItem({650, 300}, false, ItemKind::Magnet, 1));
    ASSERT_GT(FramesUntil([&] { return play->items.empty(); }, 120), 0);
    Step();
    EXPECT_EQ(play->playScore, 90);
    EXPECT_EQ(Played("snd20"), 1);
    EXPECT_FALSE(Active(play, ItemKind::Magnet));
}

TEST_F(Items, TimedEffectsStartAStepLaterLastTheirSecondsAndStartOverWhenCaughtAgain) {
    struct Case {
        ItemKind kind;
        float seconds;
        float before, during;  // the probe's value; it returns to `before` at the end
        float (*probe)(GameScene*);
    };
    const Case cases[] = {
        {ItemKind::BulletFiring, 4, 0, 1, [](GameScene* p) { return Paddle(p)->isGun ? 1.f : 0.f; }},
        {ItemKind::Magnet, 8, 0, 1, [](GameScene* p) { return Paddle(p)->isMagnet ? 1.f : 0.f; }},
        {ItemKind::SpeedDown, 8, 21, 21 * 0.66f,
         [](GameScene* p) { return BodyOf(p->balls[0])->GetLinearVelocity().Length(); }},
        {ItemKind::SpeedUp, 8, 21, 35, [](GameScene* p) { return BodyOf(p->balls[0])->GetLinearVelocity().Length(); }},
        {ItemKind::SizeUp, 8, 12.5f, 18.75f, [](GameScene* p) { return BallRadius(p); }},
        {ItemKind::SizeDown, 8, 12.5f, 12.5f / 1.5f, [](GameScene* p) { return BallRadius(p); }},
        {ItemKind::IncreaseLength, 8, 136, 204, [](GameScene* p) { return PaddleBoxWidth(p); }},
        {ItemKind::LengthReduction, 8, 136, 136 / 1.5f, [](GameScene* p) { return PaddleBoxWidth(p); }},
        {ItemKind::Penetrate, 8, 0, 1, [](GameScene* p) { return Ball(p)->isPenetrate ? 1.f : 0.f; }},
        {ItemKind::AfterImage, 8, 0, 1, [](GameScene* p) { return Paddle(p)->isAfterImage ? 1.f : 0.f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        GameScene* play = StartKept();
        ASSERT_TRUE(play);
        ASSERT_GT(FramesUntil([&] { return BodyOf(play->balls[0])->GetLinearVelocity().Length() > 20.9f; }, 10), 0);
        EXPECT_NEAR(c.probe(play), c.before, 1e-3);
        const int frames = static_cast<int>(std::lround(c.seconds / kFrame));

        Catch(play, c.kind);
        EXPECT_TRUE(Active(play, c.kind));
        Step();
        EXPECT_NEAR(c.probe(play), c.during, 1e-3);
        // Caught again half-way: it starts over for its full length.
        Frames(frames / 2);
        Catch(play, c.kind);
        Frames(frames - 3);
        EXPECT_NEAR(c.probe(play), c.during, 1e-3);
        EXPECT_TRUE(Active(play, c.kind));
        Frames(6);
        EXPECT_NEAR(c.probe(play), c.before, 1e-3);
        EXPECT_FALSE(Active(play, c.kind));
        EXPECT_EQ(play->lives, 1);  // no ball was lost on the way
    }
}

TEST_F(Items, SizesAndImagesChangeTogetherAndPaddleFormsCloseTheirLooks) {
    GameScene* play = StartKept();
    ASSERT_TRUE(play);
    Catch(play, ItemKind::SizeUp);
    Step();
    EXPECT_EQ(play->balls[0]->getContentSize(), engine::Size(55.5f, 55.5f));
    EXPECT_EQ(Ball(play)->power, 2);
    Catch(play, ItemKind::Penetrate);
    Step();
    // The penetrating image keeps the size the size item gave.
    EXPECT_EQ(play->balls[0]->getContentSize(), engine::Size(55.5f, 55.5f));
    Frames(8 * 60 + 5);
    EXPECT_EQ(play->balls[0]->getContentSize(), engine::Size(37, 37));
    EXPECT_EQ(Ball(play)->power, 1);
    EXPECT_FALSE(Ball(play)->isPenetrate);

    // The long form: its look is shown, and undone at its end.
    Catch(play, ItemKind::IncreaseLength);
    Frames(5);
    EXPECT_NEAR(play->player->getContentSize().width, 204, 1e-3);
    Frames(8 * 60);
    EXPECT_NEAR(play->player->getContentSize().width, 136, 1e-3);
    EXPECT_TRUE(play->deferredActions.empty());
}

TEST_F(Items, OppositesCancelIntoTheNormalStateAndANewFormEndsTheOldOne) {
    GameScene* play = StartKept();
    ASSERT_TRUE(play);
    auto none = [&](ItemKind a, ItemKind b) { return !Active(play, a) && !Active(play, b); };

    Catch(play, ItemKind::SpeedDown);
    Step();
    Catch(play, ItemKind::SpeedUp);
    Step();
    EXPECT_FLOAT_EQ(play->ballSpeedFactor, 1);
    EXPECT_NEAR(BodyOf(play->balls[0])->GetLinearVelocity().Length(), 21, 1e-3);
    EXPECT_TRUE(none(ItemKind::SpeedDown, ItemKind::SpeedUp));

    Catch(play, ItemKind::SizeUp);
    Step();
    Catch(play, ItemKind::SizeDown);
    Step();
    EXPECT_NEAR(BallRadius(play), 12.5f, 1e-4);
    EXPECT_EQ(Ball(play)->power, 1);
    EXPECT_TRUE(none(ItemKind::SizeUp, ItemKind::SizeDown));

    Catch(play, ItemKind::LengthReduction);
    Frames(5);
    EXPECT_NEAR(play->player->getContentSize().width, 136 / 1.5f, 1e-3);
    play->MovePlayer({60, 0}, 0);  // at the wall for the short form
    Catch(play, ItemKind::IncreaseLength);
    EXPECT_NEAR(PaddleBoxWidth(play), 136, 1e-3);
    EXPECT_TRUE(none(ItemKind::IncreaseLength, ItemKind::LengthReduction));
    Frames(5);  // the short look is undone and the paddle kept inside the field
    EXPECT_NEAR(play->player->getContentSize().width, 136, 1e-3);
    EXPECT_NEAR(play->player->getPositionX(), 68, 1e-3);

    // The magnet after the gun: the gun ends at once and its look is undone first.
    Catch(play, ItemKind::BulletFiring);
    Frames(5);
    EXPECT_TRUE(Paddle(play)->isGun);
    Catch(play, ItemKind::Magnet);
    EXPECT_FALSE(Paddle(play)->isGun);
    EXPECT_FALSE(Active(play, ItemKind::BulletFiring));
    Step();
    EXPECT_TRUE(Paddle(play)->isMagnet);
    EXPECT_EQ(Played("snd23"), 1);
    Frames(5);
    EXPECT_NEAR(play->player->getAnchorPoint().y, 0.5f, 1e-6);  // the gun's look is gone

    // The after-image brings both shadows to the paddle.
    play->MovePlayer({500, 0}, 0);
    Catch(play, ItemKind::AfterImage);
    EXPECT_FALSE(Paddle(play)->isMagnet);
    for (engine::BodySprite* shadow : play->shadowPlayers) EXPECT_NEAR(shadow->getPositionX(), 500, 1e-3);
}

TEST_F(Items, ExtraBallsLeaveTheHighestBallAtItsAimsAndCarryItsState) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    KeepBallsInPlay(play);
    // Held on the paddle: up at 56.25 and 123.75 degrees, just above it.
    Ball(play)->isPenetrate = true;
    Ball(play)->power = 2;
    const engine::Vec2 held = play->balls[0]->getPosition();
    Catch(play, ItemKind::IncreaseNumber);
    ASSERT_EQ(play->balls.size(), 3u);
    const double heldAims[] = {56.25, 123.75};
    for (size_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const b2Vec2 v = BodyOf(play->balls[i])->GetLinearVelocity();
        EXPECT_NEAR(AngleOf({v.x, v.y}), heldAims[i - 1] * kDeg, 1e-5);
        EXPECT_NEAR(v.Length(), 21, 1e-4);
        EXPECT_NEAR(play->balls[i]->getPositionY(), held.y + 0.5f * static_cast<float>(i), 1e-3);
        EXPECT_TRUE(Ball(play, i)->isPenetrate);
        EXPECT_EQ(Ball(play, i)->power, 2);
        EXPECT_EQ(Ball(play, i)->holdTime, 0.f);
    }
    EXPECT_GT(Ball(play, 0)->holdTime, 0);  // the source stays held

    // In flight: the highest ball splits at ±22.5 degrees, each snapped to its sector.
    play->ClearObject(false);
    ASSERT_TRUE(play->SetBall({200, 400}, {0, 21}, 1, false, 1, false));
    const float a = static_cast<float>(70 * kDeg);
    ASSERT_TRUE(play->SetBall({500, 800}, {17 * std::cos(a), 17 * std::sin(a)}, 1.5f, false, 1, false));
    Catch(play, ItemKind::IncreaseNumber);
    ASSERT_EQ(play->balls.size(), 4u);
    const double flightAims[] = {56.25, 101.25};
    for (size_t i = 2; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const b2Vec2 v = BodyOf(play->balls[i])->GetLinearVelocity();
        EXPECT_NEAR(AngleOf({v.x, v.y}), flightAims[i - 2] * kDeg, 1e-5);
        EXPECT_NEAR(v.Length(), 17, 1e-4);
        EXPECT_EQ(play->balls[i]->getPosition(), engine::Vec2(500, 800));
        EXPECT_EQ(play->balls[i]->getContentSize(), engine::Size(55.5f, 55.5f));
    }
}

TEST_F(Items, TheLifeItemAddsALifeAndKindsWithoutAnEffectOnlySound) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Catch(play, ItemKind::LifeAdd);
    EXPECT_EQ(play->lives, 2);
    EXPECT_EQ(Played("snd42"), 1);
    EXPECT_EQ(Played("snd20"), 1);

    // Kind 0 is silent; kinds past the twelve (and below 0) only sound.
    for (int kind : {0, 13, 49, 50, 4000, -1}) {
        SCOPED_TRACE(kind);
        const int sounds = Played("snd20");
        play->RunGameAction(GameAction::ItemEffect, kind);
        EXPECT_EQ(Played("snd20"), sounds + (kind != 0 ? 1 : 0));
        EXPECT_EQ(play->itemActionNode->runningActionCount(), 0u);
        EXPECT_EQ(play->lives, 2);
    }

    // Outside the play nothing happens, not even the sound.
    LoseBall(play);
    ASSERT_EQ(play->playState, PlayState::Dying);
    const int sounds = Played("snd20");
    Catch(play, ItemKind::LifeAdd);
    EXPECT_EQ(play->lives, 2);
    EXPECT_EQ(Played("snd20"), sounds);
}

TEST_F(Items, TheNextLifeStopsEveryEffectWithoutItsEndStep) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Throw(play, {360, 600}, b2Vec2(0, 21));
    Catch(play, ItemKind::SizeUp);
    Catch(play, ItemKind::SpeedDown);
    Step();
    EXPECT_FLOAT_EQ(play->ballSpeedFactor, 0.66f);
    LoseBall(play);
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }, 60), 0);
    EXPECT_EQ(play->itemActionNode->runningActionCount(), 0u);
    EXPECT_FLOAT_EQ(play->ballSpeedFactor, 1);
    EXPECT_NEAR(BallRadius(play), 12.5f, 1e-4);
    // Had the size effect ended, its end would have launched the new life's held ball.
    Frames(8 * 60 + 30);
    EXPECT_GT(Ball(play)->holdTime, 0);
}

TEST_F(Items, AWiderPaddleMeetsBallsAtOnceEvenAtRest) {
    WriteOneWaveStage(0, {{0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    play->MovePlayer({361, 0}, 0);
    Frames(60);
    ASSERT_FALSE(BodyOf(play->player)->IsAwake());
    Catch(play, ItemKind::IncreaseLength);
    // A ball landing beyond the base box but on the long one bounces off it.
    Throw(play, {361 + 95, 400}, b2Vec2(0, -21));
    ASSERT_GT(FramesUntil([&] { return play->balls.empty() || BodyOf(play->balls[0])->GetLinearVelocity().y > 0; }, 40),
              0);
    EXPECT_EQ(play->balls.size(), 1u);
}

}  // namespace
}  // namespace playtest

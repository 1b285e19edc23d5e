// Items: the drop of a new item with the draw of its kind, and the effect of
// a caught one. A timed effect is one action sequence on the item-action node
// (start step, its seconds, end step) tagged with its kind; the kind is
// active while that sequence runs, and stopping it skips its end step.

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "core/AudioManager.h"
#include "core/MetaInfo.h"
#include "engine/actions/actions.h"
#include "engine/base/random.h"
#include "engine/nodes/body_sprite.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/GameScene.h"
#include "gameplay/ItemStatus.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/PlayerStatus.h"

using engine::Vec2;

namespace {

// Scene lengths, positions and speeds are divided by this before they reach Box2D, so a width of
// 64 in the scene is 2 in the body.
constexpr float kPtm = 32.f;
constexpr int kFallingKinds = 12;  // kinds 1..12 fall and have a row of the item table
constexpr size_t kMaxItems = 10;
// DrawItemKind recognises a hindering kind by this exact value in the points column, so changing a
// row's points in the table also changes whether the stage and bonus rules apply to it.
constexpr float kHinderingPoints = 40;  // the points of the kinds that hinder the player

// The columns of a row of the item table.
constexpr int kFall = 0;
// A weight relative to the other kinds still in the draw, not a percentage; the weights need no
// fixed sum.
constexpr int kWeight = 1;
constexpr int kPoints = 2;
constexpr int kSeconds = 3;

// Indexed by kind − 1, so the order must follow the numbering of ItemKind and the rows of the item
// table.
const char* const kItemImages[kFallingKinds] = {
    "item_bulletfiring.webp",   "item_Increasenumber.webp",  "item_lifeadd.webp",   "item_magnet.webp",
    "item_speeddown.webp",      "item_speedup.webp",         "item_sizeup.webp",    "item_sizedown.webp",
    "item_Increaselength.webp", "item_lengthreduction.webp", "item_penetrate.webp", "item_afterimage.webp",
};

// The row of kind k (row k − 1); null for kind 0 and for kinds past the falling ones.
const float* ItemRow(int kind) {
    if (kind < 1 || kind > kFallingKinds) return nullptr;
    return MetaInfo::GetInstance()->itemTable[kind - 1];
}

// The fifths of a hindering kind's weight that a numbered stage keeps: none
// up to stage 10, one more every ten stages, all five above stage 50.
int HinderingFifths(int stage) {
    // At stage 25 the result is 2, so a weight of 10 counts as 4 in the draw.
    if (stage <= 10) return 0;
    if (stage <= 20) return 1;
    if (stage <= 30) return 2;
    if (stage <= 40) return 3;
    if (stage <= 50) return 4;
    return 5;
}

Vec2 UnitAt(float angle) { return {std::cos(angle), std::sin(angle)}; }

}  // namespace

// ---- The drop -------------------------------------------------------------------

int GameScene::DrawItemKind(bool bonus) const {
    // The draw takes two passes: the first settles which kinds take part and sums their weights,
    // the second walks the same kinds until the random number falls inside one. Nothing is changed
    // here; SetItem does the counting of life items.
    const MetaInfo* meta = MetaInfo::GetInstance();
    int weights[kFallingKinds + 1] = {};
    bool excluded[kFallingKinds + 1] = {};
    int total = 0;
    for (int k = 1; k <= kFallingKinds; ++k) {
        const float* row = ItemRow(k);
        float w = row[kWeight];
        const bool hindering = row[kPoints] == kHinderingPoints;
        const bool life = k == static_cast<int>(ItemKind::LifeAdd);
        // A life is left out once the player holds the maximum, and in stage mode also once enough
        // life items have dropped. A bonus drop leaves out the hindering kinds in every mode.
        bool out = (life && lives >= meta->maxLives) ||
                   (life && gameMode == GameMode::Stage && lifeItemCount >= meta->lifeItemLimit) ||
                   (bonus && hindering);
        // Only stage mode thins out the hindering kinds; in other modes they keep their full
        // weight unless the drop is a bonus.
        if (!out && gameMode == GameMode::Stage && hindering) {
            const int fifths = HinderingFifths(stageNumber);
            if (fifths == 0) out = true;
            else w = w * static_cast<float>(fifths) / 5;
        }
        excluded[k] = out;
        if (out) continue;
        // Both this and the running total drop the fraction at each kind, so the total matches the
        // sum of the stored weights: with a total of 7 and a weight of 2.4, 2 is stored and the
        // total becomes 9.
        weights[k] = static_cast<int>(w);
        total = static_cast<int>(static_cast<float>(total) + w);
    }
    // With every kind excluded or weightless there is no range to draw from; SetItem takes the 0
    // as no drop.
    if (total <= 0) return 0;
    int r = engine::random::integer(0, total - 1);
    for (int k = 1; k <= kFallingKinds; ++k) {
        if (excluded[k]) continue;
        // With weights 3, 0 and 5 and r = 4, kind 1 fails and leaves r = 1, kind 2 can't be hit
        // because r is never below 0, and kind 3 is returned.
        if (r < weights[k]) return k;
        r -= weights[k];
    }
    return 0;
}

// Returns true only when an item was really added. ItemKind::Random asks for a draw; a kind given
// by the caller skips it, and so falls at the plain speed, carries no points and leaves
// lifeItemCount alone.
bool GameScene::SetItem(Vec2 position, bool bonus, ItemKind kind, float chance) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    // The roll is spent even when a later check refuses.
    const float roll = engine::random::real(0.f, 1.f);
    // The comparison is strict, so a chance of 0 never drops anything.
    if (!(roll < chance)) return false;
    if (items.size() >= kMaxItems) return false;
    // The timer counts as running from 0 upwards; only a negative value lets items drop.
    if (autoWallTimer >= 0) return false;

    // The draw comes before the sound: a draw with nothing to draw drops nothing.
    float fall = 1.f;
    int points = 0;
    if (kind == ItemKind::Random) {
        const int drawn = DrawItemKind(bonus);
        if (drawn == 0) return false;
        kind = static_cast<ItemKind>(drawn);
        if (kind == ItemKind::LifeAdd) ++lifeItemCount;  // counted at the drop, caught or not
        const float* row = ItemRow(drawn);
        fall = row[kFall];
        points = bonus ? 0 : static_cast<int>(row[kPoints]);
    }
    AudioManager::GetInstance()->playEffect("snd19");

    // The body falls at the item speed, faster or slower by kind.
    auto* status = new ItemStatus{false, kind, points};
    b2Body* body = PhysicsUtil::AddMover(world.get(), position.x / kPtm, position.y / kPtm, false, true, status);
    PhysicsUtil::AddBox(body, meta->itemSize.width / 2 / kPtm, meta->itemSize.height / 2 / kPtm, BodyGroup::Item);
    // Kept after the box because Box2D can recompute a body's mass when a fixture is attached.
    PhysicsUtil::SetUnitMass(body);
    // Down is negative y. An item speed of 160 with a fall factor of 1.5 gives −160 · 1.5 / 32 =
    // −7.5 for the body.
    body->SetLinearVelocity(b2Vec2(0, -meta->itemFallSpeed * fall / kPtm));

    // The sprite of its kind.
    const int k = static_cast<int>(kind);
    // ItemRow serves here as the range check for the image array; a kind without a row gets a
    // sprite with no image but the same size.
    engine::BodySprite* item =
        ItemRow(k) ? engine::BodySprite::createFromFrame(kItemImages[k - 1]) : engine::BodySprite::create();
    item->setContentSize(meta->itemSize);
    addChild(item);
    item->setBody(body);
    item->setPosition(position);
    items.push_back(item);
    return true;
}

// ---- Timed effects ----------------------------------------------------------------

bool GameScene::IsItemActive(ItemKind kind) const {
    return itemActionNode->actionByTag(static_cast<int>(kind)) != nullptr;
}

// Loops because several actions can carry the same tag. As the end step is skipped, the caller has
// to undo the effect itself or start a new one over it.
void GameScene::StopItem(ItemKind kind) {
    while (engine::Action* running = itemActionNode->actionByTag(static_cast<int>(kind)))
        itemActionNode->stopAction(running);
}

// Doesn't look for an earlier run of the same kind: callers stop that first, or two sequences
// would share the tag and the older end step would cut the newer effect short. The start step may
// be empty, the end step may not.
void GameScene::RunTimedItem(ItemKind kind, float seconds, std::function<void()> start, std::function<void()> end) {
    std::vector<engine::Action*> steps;
    if (start) steps.push_back(engine::Call::create(std::move(start)));
    steps.push_back(engine::Delay::create(seconds));
    steps.push_back(engine::Call::create(std::move(end)));
    engine::Action* effect = engine::Sequence::create(steps);
    effect->setTag(static_cast<int>(kind));
    itemActionNode->runAction(effect);
}

// Clears the way for a new paddle form and returns the form that results. This is the kind passed
// in, except that a length kind caught while its opposite runs cancels out and gives Random, the
// plain paddle. The caller starts the timed run afterwards.
ItemKind GameScene::OpenPaddleForm(ItemKind kind) {
    // At most one paddle form is active; they are looked for in this order.
    static constexpr ItemKind kForms[] = {ItemKind::BulletFiring, ItemKind::IncreaseLength, ItemKind::LengthReduction,
                                          ItemKind::Magnet, ItemKind::AfterImage};
    // Random stands for "no form was active" here.
    ItemKind previous = ItemKind::Random;
    for (ItemKind form : kForms) {
        if (!IsItemActive(form)) continue;
        previous = form;
        StopItem(form);
        break;
    }
    if ((kind == ItemKind::IncreaseLength && previous == ItemKind::LengthReduction) ||
        (kind == ItemKind::LengthReduction && previous == ItemKind::IncreaseLength))
        kind = ItemKind::Random;
    // Skipped when the running form is caught again, so the paddle keeps its state and only the
    // time starts over. In other cases the stopped form never reached its end step, and the paddle
    // is set up anew before the change.
    if (previous != kind) InitPlayer();
    TransPlayer(previous, kind);
    return kind;
}

// ---- The paddle and the balls ---------------------------------------------------------

void GameScene::SetPaddleBox(float width) {
    b2Fixture* fixture = player && player->body() ? player->body()->GetFixtureList() : nullptr;
    if (!fixture || fixture->GetShape()->GetType() != b2Shape::e_polygon) return;
    const float height = MetaInfo::GetInstance()->paddleSize.height;
    auto* box = static_cast<b2PolygonShape*>(fixture->GetShape());
    auto sign = [](float v) { return v > 0 ? 1.f : v < 0 ? -1.f : 0.f; };
    // Only the sign of each corner is kept and the size is written afresh, so repeated calls don't
    // add up: width 96 puts the corners at x = ±1.5 whatever they were before. The box stays
    // axis-aligned, so its stored normals still hold.
    for (int k = 0; k < box->m_count; ++k) {
        b2Vec2& v = box->m_vertices[k];
        v.x = sign(v.x) * width / kPtm / 2;
        v.y = sign(v.y) * height / kPtm / 2;
    }
    PhysicsUtil::ShapesChanged(player->body());
}

void GameScene::ClampPlayerX() {
    if (!player) return;
    const float w = player->getContentSize().width;
    const float fieldWidth = MetaInfo::GetInstance()->fieldSize.width;
    // std::clamp needs its lower bound not to exceed the upper one. For a paddle of 120 in a field
    // of 100 the inner max turns the upper bound from 40 into 60, and the paddle sits at 60.
    player->setPositionX(std::clamp(player->getPositionX(), w / 2, std::max(w / 2, fieldWidth - w / 2)));
}

// The values are absolute, not factors, so applying a size twice changes nothing. A ball without a
// record or fixture is skipped whole, which keeps its sprite, shape and power in step.
void GameScene::SetBallsSize(float radius, float side, int power) {
    for (engine::BodySprite* ball : balls) {
        auto* status = BodyRecord<BallStatus>(ball);
        b2Fixture* fixture = ball->body() ? ball->body()->GetFixtureList() : nullptr;
        if (!status || !fixture) continue;
        fixture->GetShape()->m_radius = radius / kPtm;
        PhysicsUtil::ShapesChanged(ball->body());
        ball->setContentSize({side, side});
        status->power = power;
    }
}

void GameScene::SetBallsPenetrate(bool penetrate) {
    for (engine::BodySprite* ball : balls) {
        auto* status = BodyRecord<BallStatus>(ball);
        if (!status) continue;
        status->isPenetrate = penetrate;
        // The image changes; the size stays what the size items made it.
        const engine::Size size = ball->getContentSize();
        ball->setFrame(penetrate ? "penetrate_ball.webp" : "ball.webp");
        ball->setContentSize(size);
    }
}

void GameScene::AddBalls() {
    const MetaInfo* meta = MetaInfo::GetInstance();
    // The highest ball, the first of equals.
    engine::BodySprite* source = nullptr;
    // Starts far below the field so that an ordinary ball beats it; the strict comparison below
    // keeps the first of equal heights.
    float top = -1000.f;
    for (engine::BodySprite* ball : balls) {
        if (!ball->body() || !(ball->getPositionY() > top)) continue;
        top = ball->getPositionY();
        source = ball;
    }
    const BallStatus* status = BodyRecord<BallStatus>(source);
    if (!status) return;
    // Copied first: new balls join the list.
    Vec2 at = source->getPosition();
    const b2Vec2 v = source->body()->GetLinearVelocity();
    // The size relative to a normal ball: with a sprite radius of 16, a ball 48 wide gives 1.5, so
    // the new balls match one enlarged by a size item.
    const float scale = source->getContentSize().width / (2 * meta->ballSpriteRadius);
    const bool held = status->holdTime > 0;
    const bool penetrate = status->isPenetrate;
    const int power = status->power;
    for (int i = 0; i < 2; ++i) {
        Vec2 velocity;
        // A held ball has no flight direction to copy, so the angles come from the table and the
        // speed from LaunchSpeed. The start point moves up on each pass, placing the two balls 0.5
        // and 1 above the source.
        if (held) {
            velocity = RevisionAngle(UnitAt(meta->multiBallHeldAngles[i])) * LaunchSpeed();
            at = at + Vec2{0, 0.5f};
        } else {
            // A flying ball passes on its speed; only the direction is turned, by one table offset
            // in radians per new ball.
            const float angle = std::atan2(v.y, v.x) + meta->multiBallAngles[i];
            velocity = RevisionAngle(UnitAt(angle)) * v.Length();
        }
        SetBall(at, velocity, scale, penetrate, power, false);
    }
}

// ---- The effect of a caught item -----------------------------------------------------------

void GameScene::RunItemEffect(int value) {
    // Only a running play takes an item's effect.
    if (playState != PlayState::Playing) return;
    // Kind 0 (an item lost on the floor) does nothing; a kind past the
    // falling ones only sounds.
    if (value == 0) return;
    AudioManager::GetInstance()->playEffect("snd20");
    const float* row = ItemRow(value);
    if (!row) return;
    const float seconds = row[kSeconds];
    const MetaInfo* meta = MetaInfo::GetInstance();
    const ItemKind kind = static_cast<ItemKind>(value);

    switch (kind) {
        case ItemKind::BulletFiring:
            // Must come before RunTimedItem, otherwise the search for an active form would find
            // and stop the run just started. The same order holds for the other paddle forms.
            OpenPaddleForm(kind);
            RunTimedItem(
                kind, seconds,
                [this] {
                    if (auto* paddle = BodyRecord<PlayerStatus>(player)) paddle->isGun = true;
                },
                [this] {
                    // The paddle is looked up when the step runs, not captured, because seconds
                    // have passed since the catch.
                    auto* paddle = BodyRecord<PlayerStatus>(player);
                    if (!paddle) return;
                    paddle->isGun = false;
                    TransPlayer(ItemKind::BulletFiring, ItemKind::Random);
                });
            break;

        case ItemKind::IncreaseNumber: AddBalls(); break;

        case ItemKind::LifeAdd:
            AudioManager::GetInstance()->playEffect("snd42");
            // The maximum isn't checked here; it acts earlier, when DrawItemKind leaves this kind
            // out.
            lives += 1;
            break;

        case ItemKind::Magnet:
            OpenPaddleForm(kind);
            RunTimedItem(
                kind, seconds,
                [this] {
                    auto* paddle = BodyRecord<PlayerStatus>(player);
                    if (!paddle) return;
                    AudioManager::GetInstance()->playEffect("snd23");
                    paddle->isMagnet = true;
                },
                [this] {
                    if (auto* paddle = BodyRecord<PlayerStatus>(player)) paddle->isMagnet = false;
                });
            break;

        case ItemKind::SpeedDown:
        case ItemKind::SpeedUp: {
            const bool slower = kind == ItemKind::SpeedDown;
            const ItemKind opposite = slower ? ItemKind::SpeedUp : ItemKind::SpeedDown;
            const float factor = slower ? 0.66f : 1.5f;
            // Stopping skips the end step, so the factor is put back by hand. Catching the same
            // kind again thus restarts its full time without multiplying the factor twice.
            StopItem(kind);
            ballSpeedFactor = 1.f;
            ChangeBallSpeed();
            // Opposites cancel: with SpeedUp running at 1.5, a caught SpeedDown leaves the factor
            // at 1 and no run of either kind.
            if (IsItemActive(opposite)) {
                StopItem(opposite);
                break;
            }
            RunTimedItem(
                kind, seconds,
                [this, factor] {
                    ballSpeedFactor = factor;
                    ChangeBallSpeed();
                },
                [this] {
                    ballSpeedFactor = 1.f;
                    ChangeBallSpeed();
                });
            break;
        }

        case ItemKind::SizeUp:
        case ItemKind::SizeDown: {
            const bool larger = kind == ItemKind::SizeUp;
            const ItemKind opposite = larger ? ItemKind::SizeDown : ItemKind::SizeUp;
            const float radius = meta->ballRadius;
            const float side = 2 * meta->ballSpriteRadius;
            // Used both for the immediate reset and as the end step. It captures its sizes by
            // value because the end step runs long after this call has returned.
            auto normal = [this, radius, side] {
                SetBallsSize(radius, side, 1);
                ReleaseMagnetBall(-1);
            };
            StopItem(kind);
            normal();
            if (IsItemActive(opposite)) {
                StopItem(opposite);
                break;
            }
            // Taken from the base size, never the current one: a radius of 12 becomes 18 or 8.
            // Only the larger ball gains power; the smaller keeps 1.
            const float newRadius = larger ? radius * 1.5f : radius / 1.5f;
            const float newSide = larger ? side * 1.5f : side / 1.5f;
            const int power = larger ? 2 : 1;
            RunTimedItem(
                kind, seconds,
                [this, newRadius, newSide, power] {
                    SetBallsSize(newRadius, newSide, power);
                    ReleaseMagnetBall(-1);
                },
                normal);
            break;
        }

        case ItemKind::IncreaseLength:
        case ItemKind::LengthReduction: {
            const float base = meta->paddleSize.width;
            const ItemKind taken = OpenPaddleForm(kind);
            ReleaseMagnetBall(-1);
            if (taken == ItemKind::Random) {
                // The opposite was active: both end, the paddle is back to its base.
                SetPaddleBox(base);
                ClampPlayerX();
                break;
            }
            // For a base width of 96 this gives 144 or 64. Catching the same kind again sets the
            // same width and renews the time.
            SetPaddleBox(kind == ItemKind::IncreaseLength ? base * 1.5f : base / 1.5f);
            ClampPlayerX();
            // No start step is needed, since the new width is already in place. The end step
            // restores the box before clamping.
            RunTimedItem(kind, seconds, nullptr, [this, kind, base] {
                if (!player) return;
                TransPlayer(kind, ItemKind::Random);
                SetPaddleBox(base);
                ReleaseMagnetBall(-1);
                ClampPlayerX();
            });
            break;
        }

        case ItemKind::Penetrate:
            // The end step of the earlier run is dropped, so it can't switch penetration off in
            // the middle of the new run.
            StopItem(kind);
            RunTimedItem(
                kind, seconds, [this] { SetBallsPenetrate(true); }, [this] { SetBallsPenetrate(false); });
            break;

        case ItemKind::AfterImage:
            OpenPaddleForm(kind);
            StopItem(kind);
            // Gathers the shadows at the paddle, so the effect doesn't begin from wherever they
            // were last left.
            for (engine::BodySprite* shadow : shadowPlayers)
                if (shadow && player) shadow->setPosition(player->getPosition());
            RunTimedItem(
                kind, seconds,
                [this] {
                    if (auto* paddle = BodyRecord<PlayerStatus>(player)) paddle->isAfterImage = true;
                },
                [this] {
                    if (auto* paddle = BodyRecord<PlayerStatus>(player)) paddle->isAfterImage = false;
                });
            break;

        case ItemKind::Random: break;
    }
}

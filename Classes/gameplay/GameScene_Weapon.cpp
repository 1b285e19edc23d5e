// The player's shots and the paid weapons: bullets, the homing rocket of a
// destroyed missile block, the auto wall, the side-shot guns and the force
// shot. The weapons run as actions on their own nodes; the last step of the
// auto wall and of the side shot removes the node that runs it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include <box2d/box2d.h>

#include "core/AudioManager.h"
#include "core/MetaInfo.h"
#include "engine/actions/actions.h"
#include "engine/base/crt.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/GameScene.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/WeaponStatus.h"

using engine::Size;
using engine::Vec2;

namespace {

// Builds the shots and weapons that the frame loop then runs. Each starter returns false if it
// cannot begin; otherwise it creates a body, ties a sprite to it and adds it to the scene's lists,
// or starts actions on nodes the paddle already has. The side guns and the force shot fire through
// SetBullet. The auto wall switches the paddle's body off, and ClearAutoWall must run to bring it
// back. Sprites get their body before their position, because placing the sprite also places the
// body.
constexpr float kPtm = 32.f;
// Once this many bullets are in play, further ones are refused before anything is created.
constexpr size_t kMaxBullets = 101;
constexpr int kGuideTag = 2;  // the paddle's force-shot guide line
constexpr int kGaugeTag = 3;  // its charge gauge
constexpr int kCountTag = 4;  // its count-down image
constexpr int kWallSkinTag = 1;
constexpr float kRocketPull = 100;  // the motor joint's most force and torque
constexpr float kDrillSkinDrop = 34;

// Takes pixels and converts them to metres. The record becomes the body's user data and may be
// null, as for the auto wall, the side guns and a rocket's anchor; code that reads it back must
// know its type.
b2Body* StaticBody(b2World* world, Vec2 pixels, void* record) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(pixels.x / kPtm, pixels.y / kPtm);
    def.userData.pointer = reinterpret_cast<uintptr_t>(record);
    return world->CreateBody(&def);
}

void AddWallFixture(b2Body* body, const b2Shape& shape) { PhysicsUtil::AddFixture(body, shape, 1, 1, BodyGroup::Wall); }

}  // namespace

// ---- Bullets ------------------------------------------------------------------------

bool GameScene::SetBullet(Vec2 position, bool twin, bool drill, int damage, bool special) {
    // A field full of bullets takes no more.
    if (bullets.size() >= kMaxBullets) return false;
    const MetaInfo* meta = MetaInfo::GetInstance();

    // The body flies straight up at the bullet speed.
    auto* status = new BulletStatus{false, drill, damage, special};
    // A twin shot is one body with one wide box, though it shows two images.
    const Size box = twin || drill ? meta->bigBulletSize : meta->bulletSize;
    b2Body* body = PhysicsUtil::AddMover(world.get(), position.x / kPtm, position.y / kPtm, true, true, status);
    PhysicsUtil::AddBox(body, box.width / 2 / kPtm, box.height / 2 / kPtm, BodyGroup::Bullet);
    // Comes after the box, because Box2D works out the mass anew when a fixture with density is
    // added.
    PhysicsUtil::SetUnitMass(body);
    body->SetLinearVelocity(b2Vec2(0, meta->bulletSpeed / kPtm));

    // The look and the sound: a drill, a twin or a single bullet.
    AudioManager* audio = AudioManager::GetInstance();
    engine::BodySprite* bullet = engine::BodySprite::createFromFrame("gun_bullet.webp");
    if (drill) {
        audio->playEffect("snd26");
        bullet->setContentSize(meta->bigBulletSize);
        // The bullet's own image is made transparent; the skeleton child is what the player sees.
        bullet->setOpacity(0);
        engine::SkeletonNode* skin = engine::SkeletonNode::create("spine/drill.json", "spine/drill.atlas", 1);
        skin->setPosition(bullet->anchorInPoints() + Vec2{0, -kDrillSkinDrop});
        skin->setAnimation(0, "play", true);
        bullet->addChild(skin, -1);
    } else if (twin) {
        audio->playEffect("snd23");
        bullet->setContentSize(meta->bulletSize);
        // The first image is anchored at its right edge and the second at its left, both at the
        // body's centre. With a width of 20 they cover -20 to 0 and 0 to 20, so the pair is
        // centred on the box.
        bullet->setAnchorPoint({1, 0.5f});
        engine::Sprite* second = engine::Sprite::createFromFrame("gun_bullet.webp");
        second->setAnchorPoint({0, 0.5f});
        second->setPosition(bullet->anchorInPoints());
        bullet->addChild(second);
    } else {
        audio->playEffect("snd23");
        bullet->setContentSize(meta->bulletSize);
    }

    // Into the scene; placing the sprite moves the body.
    addChild(bullet, 0);
    bullet->setBody(body);
    bullet->setPosition(position);
    bullets.push_back(bullet);
    return true;
}

// ---- Rockets -----------------------------------------------------------------------

bool GameScene::SetRocket(Vec2 missileCell) {
    // Blocks a rocket may fly at: alive (a block marked dead this step
    // is gone before a rocket arrives), not the firing block, not a target yet.
    std::vector<const BlockStatus*> candidates;
    for (engine::BodySprite* block : blocks) {
        const auto* status = BodyRecord<BlockStatus>(block);
        if (!status || status->isDead) continue;
        if (status->kind != BlockKind::Normal && status->kind != BlockKind::Bomb && status->kind != BlockKind::Missile)
            continue;
        if (status->cell == missileCell) continue;
        // Lets one rocket at a time fly at a block; a second missile going off in the same frame
        // must choose another.
        const bool targeted = std::any_of(rockets.begin(), rockets.end(), [status](engine::BodySprite* rocket) {
            const auto* flying = BodyRecord<RocketStatus>(rocket);
            return flying && flying->targetCell == status->cell;
        });
        if (!targeted) candidates.push_back(status);
    }
    // One of them at random; with none there is no rocket.
    if (candidates.empty()) return false;
    // Shuffling and taking the front gives each candidate the same chance.
    std::shuffle(candidates.begin(), candidates.end(), engine::crt::RandEngine{});
    const BlockStatus& target = *candidates.front();
    const Vec2 targetCell = target.cell;
    const Size footprint{cellSize.width * target.size.width, cellSize.height * target.size.height};
    // Half the size, in cells, is added to the index: a 2 by 1 block at cell (3, 4) has its centre
    // at index (4, 4.5).
    const Vec2 centre = GetBlockPositionFromIndex(targetCell + Vec2{target.size.width / 2, target.size.height / 2});

    // The rocket's body starts at the target's centre, so that the joint
    // below pulls it there with no offset.
    auto* status = new RocketStatus{false, targetCell};
    b2Body* body = PhysicsUtil::AddMover(world.get(), centre.x / kPtm, centre.y / kPtm, true, false, status);
    // These are half extents, so the body is two cell heights long and one cell width across, like
    // the sprite. Its long side lies along x because UpdateRockets turns it to the flight angle.
    PhysicsUtil::AddBox(body, cellSize.height / kPtm, cellSize.width / 2 / kPtm, BodyGroup::Rocket);
    PhysicsUtil::SetUnitMass(body);

    // The mark on the target block, which the rocket's arrival hits.
    b2Body* mark = StaticBody(world.get(), GetBlockPositionFromIndex(targetCell),
                              new RocketTargetStatus{false, targetCell, Vec2{}});
    // This second body covers the target block from its corner. When its record is marked as hit,
    // UpdateRocketTargets damages the block at that cell.
    PhysicsUtil::AddCornerBox(mark, footprint.width / kPtm, footprint.height / kPtm, BodyGroup::RocketTarget);
    rocketTargets.push_back(mark);

    // A motor joint pulls the rocket toward a static anchor at the target's centre.
    b2Body* anchor = StaticBody(world.get(), centre, nullptr);
    b2MotorJointDef joint;
    // The limits on force and torque make the rocket curve in instead of snapping to the target:
    // with unit mass, a force of 100 allows an acceleration of 100 at most. UpdateRockets finds
    // the anchor through this joint and destroys it with the rocket.
    joint.Initialize(anchor, body);
    joint.maxForce = kRocketPull;
    joint.maxTorque = kRocketPull;
    world->CreateJoint(&joint);

    // Placing the sprite moves the rocket to the firing block.
    engine::BodySprite* rocket = engine::BodySprite::createFromFrame("block_missle2.webp");
    rocket->setContentSize({2 * cellSize.height, cellSize.width});
    addChild(rocket, 3);
    rocket->setBody(body);
    rocket->setPosition(GetBlockPositionFromIndex(missileCell) + Vec2{cellSize.width / 2, cellSize.height / 2});
    rockets.push_back(rocket);

    // Launched straight up.
    body->SetLinearVelocity(b2Vec2(0, MetaInfo::GetInstance()->rocketSpeed));
    AudioManager::GetInstance()->playEffect("snd26");
    return true;
}

void GameScene::RemoveRocket(engine::BodySprite* rocket) {
    if (!rocket) return;
    // The joint goes first, and the anchor with it, or the anchor would stay in the world.
    if (b2Body* body = rocket->body()) {
        while (b2JointEdge* edge = body->GetJointList()) {
            b2Body* anchor = edge->other;
            world->DestroyJoint(edge->joint);
            if (anchor != body) DestroyBodyAndRecord(anchor);
        }
    }
    RemoveBodySprite(rocket);
}

// ---- The auto wall ---------------------------------------------------------------------

bool GameScene::SetAutoWall() {
    if (autoWall) return false;
    const MetaInfo* meta = MetaInfo::GetInstance();
    const float fieldWidth = meta->fieldSize.width;
    const Size size{fieldWidth, meta->paddleSize.height / 2};

    // The wall's body and sprite at the field's bottom, with its skin.
    b2Body* body = StaticBody(world.get(), {fieldWidth / 2, 0}, nullptr);
    b2PolygonShape box;
    box.SetAsBox(size.width / 2 / kPtm, size.height / 2 / kPtm);
    AddWallFixture(body, box);
    engine::BodySprite* wall = engine::BodySprite::createFromFrame("player.webp");
    wall->setContentSize(size);
    wall->setOpacity(0);
    addChild(wall, 0);
    wall->setBody(body);
    wall->setPosition(Vec2{fieldWidth / 2, 0});
    autoWall = wall;
    engine::SkeletonNode* skin = engine::SkeletonNode::create("spine/auto.json", "spine/auto.atlas", 1);
    skin->setPosition(wall->anchorInPoints());
    skin->setAnimation(0, "play1", false);
    skin->setEndListener([skin](int track, const std::string&) {
        if (track == 0) skin->setAnimation(1, "play2", true);
    });
    wall->addChild(skin, 1, kWallSkinTag);

    // The wall takes the paddle's place.
    if (player) {
        player->setVisible(false);
        player->body()->SetEnabled(false);
    }

    // Up to just under the lowest block or boss.
    float top = meta->fieldSize.height;
    for (engine::BodySprite* block : blocks) top = std::min(top, block->getPositionY());
    for (engine::BodySprite* boss : bosses)
        top = std::min(top, boss->getPositionY() - boss->getContentSize().height / 2);
    top -= 4 * meta->ballRadius;

    // The auto wall's clock (points count twice while it runs).
    const float duration = meta->autoWallDuration;
    autoWallTimer = duration;

    // Up, a stand, the paddle back, down; then the wall goes and the menu opens.
    AudioManager::GetInstance()->playEffect("snd24");
    wall->runAction(
        engine::Sequence::create(engine::MoveTo::create(duration / 10, Vec2{fieldWidth / 2, top}),
                                 engine::Delay::create(duration * 8 / 10), engine::Call::create([this] {
                                     if (player) player->setVisible(true);
                                 }),
                                 engine::MoveTo::create(duration / 10, Vec2{fieldWidth / 2, meta->paddlePosition.y}),
                                 engine::Call::create([this] {
                                     ClearAutoWall();
                                     AudioManager::GetInstance()->playEffect("snd25");
                                     ShowPayItem();
                                 })));
    return true;
}

// Can be called at any time, even twice, since autoWall is emptied first. Clearing early stops the
// sequence, so its closing sound and the pay menu do not follow. The timer is set to -1, which
// also ends the double score.
void GameScene::ClearAutoWall() {
    if (!autoWall) return;
    engine::BodySprite* wall = autoWall;
    autoWall = nullptr;
    wall->stopAllActions();
    RemoveBodySprite(wall);
    if (player) {
        player->setVisible(true);
        player->body()->SetEnabled(true);
    }
    autoWallTimer = -1.f;
}

// ---- The side shot -----------------------------------------------------------------------

bool GameScene::SetSideShot() {
    if (!sideGuns.empty()) return false;
    const MetaInfo* meta = MetaInfo::GetInstance();
    const Size size = meta->sideGunSize;
    const float interval = meta->sideShotFireInterval;
    const float fade = meta->sideShotFadeTime;
    // 17 volleys: the whole seconds of the sweep over the interval.
    const int volleys = static_cast<int>(static_cast<float>(static_cast<int>(meta->sideShotSweepTime)) / interval);

    // Six points on an ellipse, starting at the right. A gun of 100 by 80 reaches 50 to each side
    // but about 34.6 up and down, because no corner lies at the top.
    b2Vec2 hexagon[6];
    for (int k = 0; k < 6; ++k) {
        const double a = 2 * std::numbers::pi * k / 6;
        hexagon[k].Set(static_cast<float>(size.width / 2 * std::cos(a)) / kPtm,
                       static_cast<float>(size.height / 2 * std::sin(a)) / kPtm);
    }
    b2PolygonShape shape;
    shape.Set(hexagon, 6);

    for (int g = 0; g < 2; ++g) {
        // The gun: a static hexagon with its skin, invisible at first.
        b2Body* body = StaticBody(world.get(), meta->sideGunPositions[g], nullptr);
        body->SetGravityScale(0);
        AddWallFixture(body, shape);
        engine::BodySprite* gun = engine::BodySprite::create();
        gun->setContentSize(size);
        // Passes the gun's opacity on to the skeleton, which would otherwise not fade with it.
        gun->setCascadeOpacity(true);
        engine::SkeletonNode* skin = engine::SkeletonNode::create("spine/gun.json", "spine/gun.atlas", 1);
        skin->setPosition(gun->anchorInPoints());
        skin->setAnimation(0, "play", true);
        // The animation stands still until the fade-in is over.
        skin->setTimeScale(0);
        gun->addChild(skin, -1);
        gun->setOpacity(0);
        addChild(gun, 0);
        gun->setBody(body);
        gun->setPosition(meta->sideGunPositions[g]);

        // Fade in, a twin volley at each interval, fade out, then both guns go.
        std::vector<engine::Action*> steps;
        steps.push_back(engine::FadeIn::create(fade));
        steps.push_back(engine::Call::create([skin] { skin->setTimeScale(1); }));
        for (int n = 0; n < volleys; ++n) {
            // The position is read when the shot is fired, so each volley leaves from where the
            // moving gun is by then.
            steps.push_back(engine::Call::create([this](engine::Node* self) {
                SetBullet(self->getPosition() + Vec2{0, self->getContentSize().height}, true, false, 1, true);
            }));
            steps.push_back(engine::Delay::create(interval));
        }
        steps.push_back(engine::Call::create([skin] { skin->setTimeScale(0); }));
        steps.push_back(engine::FadeOut::create(fade));
        // The first gun to get here removes both (they run in step).
        steps.push_back(engine::Call::create([this] { RemoveSideGuns(); }));
        gun->runAction(engine::Sequence::create(steps));

        // Meanwhile it sweeps to the other gun's place.
        gun->runAction(engine::MoveTo::create(meta->sideShotSweepTime, meta->sideGunPositions[1 - g]));

        // 4.
        sideGuns.push_back(gun);
    }
    return true;
}

// The list is emptied before any gun is removed. Stopping the actions also drops the other gun's
// own closing step, and a further call finds nothing to do.
void GameScene::RemoveSideGuns() {
    std::vector<engine::BodySprite*> guns;
    guns.swap(sideGuns);
    for (engine::BodySprite* gun : guns) {
        gun->stopAllActions();
        RemoveBodySprite(gun);
    }
}

// ---- The force shot -------------------------------------------------------------------------

bool GameScene::SetForceShot() {
    if (!player) return false;
    const MetaInfo* meta = MetaInfo::GetInstance();
    engine::Node* guide = player->getChildByTag(kGuideTag);
    auto* gauge = dynamic_cast<engine::ProgressTimer*>(player->getChildByTag(kGaugeTag));
    auto* count = dynamic_cast<engine::Sprite*>(player->getChildByTag(kCountTag));
    if (!guide || !gauge || !count) return false;
    // Placed again for the paddle's size now.
    const Vec2 centre = player->anchorInPoints();
    guide->setPosition(Vec2{centre.x, -meta->paddlePosition.y});
    gauge->setPosition(centre + Vec2{0, 164});
    count->setPosition(centre + Vec2{0, 164});
    // A shot is charging.
    if (gauge->runningActionCount() > 0) return false;

    // The guide, the gauge and the count show; the gauge starts empty.
    guide->setVisible(true);
    gauge->setVisible(true);
    count->setVisible(true);
    gauge->setPercentage(0);

    // A beep at each third of the charge.
    const float charge = meta->forceShotChargeTime;
    auto beep = [] { AudioManager::GetInstance()->playEffect("snd29"); };
    gauge->runAction(engine::Sequence::create(engine::Call::create(beep), engine::Delay::create(charge / 3),
                                              engine::Call::create(beep), engine::Delay::create(charge / 3),
                                              engine::Call::create(beep), engine::Delay::create(charge / 3)));

    // Charged: the drill bullet starts at the field's bottom under the paddle.
    gauge->runAction(engine::Sequence::create(engine::ProgressTo::create(charge, 100),
                                              engine::Call::create([this, guide, gauge, count] {
                                                  if (player)
                                                      SetBullet(Vec2{player->getPositionX(), 0}, false, true, 1, true);
                                                  guide->setVisible(false);
                                                  gauge->setVisible(false);
                                                  count->setVisible(false);
                                              })));

    // The count shows 3, 2, 1 over the charge.
    std::vector<engine::RefPtr<engine::Ref>> frames;
    for (int n = 3; n >= 1; --n) {
        char name[32];
        std::snprintf(name, sizeof name, "missile_count%d.webp", n);
        frames.emplace_back(engine::SpriteFrameCache::find(name));
    }
    count->runAction(engine::Animate::create(frames, charge / 3, true));
    return true;
}

// The paddle and its shadows, the balls, touch steering, aiming and launching.

#include <algorithm>
#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "core/AudioManager.h"
#include "core/MetaInfo.h"
#include "engine/actions/actions.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/event.h"
#include "gameplay/AimAngle.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/GameScene.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/PlayerStatus.h"

using engine::Size;
using engine::Vec2;

namespace {

// Pixels per Box2D metre. Nodes are placed and sized in pixels, bodies and shapes in metres, so a
// point at x 320 becomes 10 in the physics world.
constexpr float kPtm = 32.f;
constexpr int kMoveTargetTag = 1;  // empty child whose x is the last move's target
constexpr int kGuideTag = 2;       // force-shot guide line
constexpr int kGaugeTag = 3;       // force-shot gauge
constexpr int kCountTag = 4;       // force-shot count
constexpr int kMagnetTag = 5;      // magnet light (also a new form's look change)
constexpr int kUndoTag = 10;       // a running look change of an old form
// The same value as kMoveTargetTag without a clash, because a tag is looked up among the children
// of one parent: the dots hang on a ball, the move target on the paddle.
constexpr int kDotTag = 1;         // a ball's guide dots
constexpr size_t kMaxBalls = 101;

// The angle is in radians from the positive x axis, so pi / 2 gives {0, 1}, the straight-up
// direction a ball's aim is reset to after a launch.
Vec2 UnitAt(float angle) { return {std::cos(angle), std::sin(angle)}; }

// Units differ between the arguments: position is in pixels and is converted here, while halfW and
// halfH must already be half extents in metres. The record is stored as the body's user data; null
// is accepted and used for the shadows, which carry no status.
b2Body* KinematicBox(b2World* world, Vec2 position, float halfW, float halfH, BodyGroup group, void* record) {
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position.Set(position.x / kPtm, position.y / kPtm);
    def.gravityScale = 0;
    def.userData.pointer = reinterpret_cast<uintptr_t>(record);
    b2Body* body = world->CreateBody(&def);
    PhysicsUtil::AddBox(body, halfW, halfH, group, 1);
    return body;
}

}  // namespace

bool GameScene::onTouchControl_Began(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touchField->toNodeSpace(touch->location());
    const Size field = MetaInfo::GetInstance()->fieldSize;
    if (!engine::Rect(0, 0, field.width, field.height).containsPoint(p) || playState != PlayState::Playing)
        return false;
    // Each new touch starts as a tap, so onTouchControl_Moved has to pass the drag threshold again
    // before the paddle follows the finger.
    isDragging = false;
    HidePayItem();
    MovePlayer(p, MetaInfo::GetInstance()->paddleMoveTime);
    return true;
}

void GameScene::onTouchControl_Moved(engine::Touch* touch, engine::Event*) {
    if (playState != PlayState::Playing) return;
    const float distance = touch->startLocation().distance(touch->location());
    // The threshold is measured from where the touch began and matters only until the drag starts.
    // After that isDragging keeps the paddle following, even when the finger comes back close to
    // its starting point.
    if (MetaInfo::GetInstance()->dragThreshold > distance && !isDragging) return;
    isDragging = true;
    const Vec2 p = touchField->toNodeSpace(touch->location());
    HidePayItem();
    MovePlayer(p, MetaInfo::GetInstance()->paddleMoveTime);
}

void GameScene::onTouchControl_Ended(engine::Touch*, engine::Event*) {
    if (playState != PlayState::Playing) return;
    // Aiming ends before the release below, and InitPlayer does not set it again. While it is
    // false, Refresh_GuideLine hides the dots even of a ball that is still held.
    if (PlayerStatus* status = BodyRecord<PlayerStatus>(player)) status->isAiming = false;
    // Lifting the finger with nothing to launch opens the pay-item menu.
    if (!ReleaseMagnetBall(-1) && !autoWall) ShowPayItem();
}

void GameScene::onKeyPressed(engine::KeyCode, engine::Event*) {}

void GameScene::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code == engine::KeyCode::BACK) OnClick_Pause(nullptr);
}

// The target's y is ignored; the paddle slides along its own height. The chosen x is noted on the
// empty child before the move starts, so the next call can tell where this move was going even if
// it is cut short. A time of 0 places the paddle at once.
void GameScene::MovePlayer(Vec2 target, float time) {
    if (playState != PlayState::Playing || !player) return;
    engine::Node* lastTarget = player->getChildByTag(kMoveTargetTag);
    // An unfinished move is completed first.
    if (lastTarget && lastTarget->getPositionX() != 0) player->setPositionX(lastTarget->getPositionX());
    const float w = player->getContentSize().width;
    const float fieldWidth = MetaInfo::GetInstance()->fieldSize.width;
    // Keeps the whole paddle inside the field: with a width of 100 in a field of 640, x stays
    // within 50 to 590. The inner max covers a paddle wider than the field, since std::clamp is
    // undefined when its lower bound exceeds the upper one. As x is at least half a width, a
    // stored 0 can stand for no target yet.
    const float x = std::clamp(target.x, w / 2, std::max(w / 2, fieldWidth - w / 2));
    if (lastTarget) lastTarget->setPosition(Vec2{x, 0});
    if (paddleSliderKnob) paddleSliderKnob->setPositionX(x);
    player->stopAllActions();
    if (time == 0) {
        player->setPositionX(x);
        return;
    }
    const Vec2 to{x, player->getPositionY()};
    // Read after stopAllActions, so it reflects the stopped state. An action that is finished or
    // stopped is set up again with init; one that still counts as running is left alone and
    // replaced by a new one.
    const bool running = playerMove && playerMove->target() && !playerMove->isDone() && !playerMove->isStopped();
    if (playerMove && !running) playerMove->init(time, to);
    else playerMove = engine::MoveTo::create(time, to);
    player->runAction(playerMove.get());
}

// Builds the paddle from its body outwards: status record, kinematic body, sprite, then the hidden
// helpers as tagged children. They are children so that they travel with the paddle, and other
// code reaches them by tag, so the tags must stay unique among the paddle's children.
void GameScene::SetPlayer() {
    const MetaInfo* meta = MetaInfo::GetInstance();
    const Size size = meta->paddleSize;
    auto* status = new PlayerStatus();
    status->lastPosition = meta->paddlePosition;
    status->isAiming = true;
    b2Body* body = KinematicBox(world.get(), meta->paddlePosition, size.width / kPtm / 2, size.height / kPtm / 2,
                                BodyGroup::Paddle, status);

    engine::BodySprite* paddle = engine::BodySprite::createFromFrame("player.webp");
    paddle->setContentSize(size);
    paddle->setBody(body);
    addChild(paddle, 10);
    player = paddle;

    const Vec2 centre = paddle->anchorInPoints();
    // Starts at x 0, which MovePlayer reads as no earlier move.
    paddle->addChild(engine::Node::create(), 0, kMoveTargetTag);

    engine::Sprite* guide = engine::Sprite::createFromFrame("missile_guide.webp");
    guide->setAnchorPoint({0.5f, 0});
    // Across at the paddle's centre; as far below the paddle's own origin as
    // the paddle stands above the field's bottom.
    guide->setPosition(Vec2{centre.x, -meta->paddlePosition.y});
    guide->setVisible(false);
    paddle->addChild(guide, -1, kGuideTag);

    engine::ProgressTimer* gauge =
        engine::ProgressTimer::create(engine::Sprite::createFromFrame("missile_target.webp"));
    gauge->setType(engine::ProgressTimer::Type::Radial);
    gauge->setPosition(centre + Vec2{0, 164});
    gauge->setVisible(false);
    paddle->addChild(gauge, 0, kGaugeTag);

    // Created without an image at the same spot as the gauge, and with a higher z order so that it
    // draws over it.
    engine::Sprite* count = engine::Sprite::create();
    count->setPosition(centre + Vec2{0, 164});
    paddle->addChild(count, 1, kCountTag);

    engine::SkeletonNode* magnet =
        engine::SkeletonNode::create("spine/magnet_light.json", "spine/magnet_light.atlas", 1);
    magnet->setPosition(centre + Vec2{0, size.height / 2});
    magnet->setAnimation(0, "animation", true);
    magnet->setVisible(false);
    paddle->addChild(magnet, 2, kMagnetTag);
}

void GameScene::SetShadow() {
    const MetaInfo* meta = MetaInfo::GetInstance();
    const Size size = meta->paddleSize;
    const engine::Color3B tints[] = {engine::Color3B::RED, engine::Color3B::BLUE};
    for (int i = 0; i < 2; ++i) {
        // Only the body is scaled by shadowScale; the sprite below keeps the full paddle size, so
        // the area that collides and the picture can differ.
        b2Body* body = KinematicBox(world.get(), meta->paddlePosition, size.width / kPtm * meta->shadowScale / 2,
                                    size.height / kPtm * meta->shadowScale / 2, BodyGroup::Shadow, nullptr);
        engine::BodySprite* shadow = engine::BodySprite::createFromFrame("player.webp");
        shadow->setContentSize(size);
        shadow->setBody(body);
        shadow->setColor(tints[i]);
        shadow->setOpacity(127);
        addChild(shadow, 9);
        shadowPlayers[i] = shadow;
    }
}

// Clears the item forms in the status and restores the collision box to the base width. The
// picture is not touched here; that is the work of TransPlayer and StartLookChange.
void GameScene::InitPlayer() {
    PlayerStatus* status = BodyRecord<PlayerStatus>(player);
    if (!status) return;
    status->isGun = false;
    status->isMagnet = false;
    status->isAfterImage = false;
    SetPaddleBox(MetaInfo::GetInstance()->paddleSize.width);
}

// Queues the change of look from one item to another instead of running it on the spot. The undo
// of the old form goes in first. Going from IncreaseLength to BulletFiring queues
// player_reincrease, ending on player.webp, then missile_change, ending on player_missile.webp.
// Kinds without a look of their own add nothing, so an item that ends queues just the undo.
void GameScene::TransPlayer(ItemKind from, ItemKind to) {
    if (from == to || !player) return;
    struct Look {
        const char* undo;
        const char* show;
        const char* image;
    };
    auto lookOf = [](ItemKind kind) -> const Look* {
        static const Look gun{"player_change", "missile_change", "player_missile.webp"};
        static const Look longer{"player_reincrease", "player_increase", "player_increase.webp"};
        static const Look shorter{"player_redecrease", "player_decrease", "player_decrease.webp"};
        switch (kind) {
            case ItemKind::BulletFiring: return &gun;
            case ItemKind::IncreaseLength: return &longer;
            case ItemKind::LengthReduction: return &shorter;
            default: return nullptr;
        }
    };
    if (const Look* old = lookOf(from))
        deferredActions.push_back(
            [this, name = std::string(old->undo)] { StartLookChange(name, "player.webp", true); });
    if (const Look* next = lookOf(to))
        deferredActions.push_back([this, name = std::string(next->show), image = std::string(next->image)] {
            StartLookChange(name, image, false);
        });
}

// Plays a one-shot skeleton animation over the paddle and puts the final picture in place when it
// ends. The paddle is made transparent meanwhile, so the end listener is what brings it back to
// full opacity.
void GameScene::StartLookChange(const std::string& name, const std::string& image, bool undo) {
    if (!player) return;
    engine::SkeletonNode* animation =
        engine::SkeletonNode::create("spine/" + name + ".json", "spine/" + name + ".atlas", 1);
    animation->setPosition(player->anchorInPoints());
    animation->setAnimation(0, "animation", false);
    // Run on the scene and not on the paddle, because MovePlayer stops all actions of the paddle
    // and would cancel this one if the player moved at that moment.
    runAction(engine::Call::create([this] {
        if (player) player->setOpacity(0);
    }));
    // The listener is stored on the animation itself, so a strong reference in it would keep the
    // node alive in a cycle. The weak one also lets the callbacks notice that the node has gone.
    engine::WeakRef<engine::SkeletonNode> weak(animation);
    animation->setEndListener([this, weak, name, image, undo](int, const std::string&) {
        engine::SkeletonNode* self = weak.get();
        if (!player || !self) return;
        player->setOpacity(255);
        player->setFrame(image);
        self->setOpacity(0);
        // The gun form alone uses the lower anchor; every other change, undo included, goes back
        // to the centre.
        player->setAnchorPoint(name == "missile_change" ? Vec2{0.5f, 0.39f} : Vec2{0.5f, 0.5f});
        const float base = MetaInfo::GetInstance()->paddleSize.width;
        // With a base width of 120 the long form becomes 180 and the short one 80. Both start from
        // the base width, not the current one, so repeated changes do not add up.
        if (name == "player_increase") player->setContentSize({base * 1.5f, 32});
        if (name == "player_decrease") player->setContentSize({base / 1.5f, 32});
        if (undo) ClampPlayerX();
        // Removal is put off to an action because the animation is still inside its own end
        // callback here. It has already been made transparent, so the wait does not show.
        runAction(engine::Call::create([weak] {
            if (engine::SkeletonNode* node = weak.get()) node->removeFromParent(false);
        }));
    });
    player->addChild(animation, 10, undo ? kUndoTag : kMagnetTag);
}

// Returns false without creating anything once balls holds kMaxBalls entries. Position is in
// pixels. A held ball gets a positive holdTime, which is the mark that Refresh_GuideLine and
// ReleaseMagnetBall go by.
bool GameScene::SetBall(Vec2 position, Vec2 velocity, float scale, bool penetrate, int power, bool held) {
    if (balls.size() >= kMaxBalls) return false;
    const MetaInfo* meta = MetaInfo::GetInstance();
    auto* status = new BallStatus();
    status->isPenetrate = penetrate;
    status->power = power;
    status->holdTime = held ? meta->magnetHoldTime : 0.f;

    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Continuous collision detection, so that a fast ball does not pass through other moving
    // bodies between two steps.
    def.bullet = true;
    def.gravityScale = 0;
    def.position.Set(position.x / kPtm, position.y / kPtm);
    def.userData.pointer = reinterpret_cast<uintptr_t>(status);
    b2Body* body = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = meta->ballRadius * scale / kPtm;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    // With no density the fixture contributes no mass, hence the explicit SetUnitMass below. No
    // friction and a restitution of 1 let the ball bounce without losing speed.
    fixture.density = 0;
    fixture.friction = 0;
    fixture.restitution = 1;
    fixture.filter.groupIndex = static_cast<int16>(BodyGroup::Ball);
    body->CreateFixture(&fixture);
    PhysicsUtil::SetUnitMass(body);
    body->SetLinearVelocity(ToBox2D(velocity));

    engine::BodySprite* ball = engine::BodySprite::createFromFrame(penetrate ? "penetrate_ball.webp" : "ball.webp");
    const float side = 2 * meta->ballSpriteRadius * scale;
    ball->setContentSize({side, side});
    addChild(ball, 4);
    ball->setBody(body);
    ball->setPosition(position);
    balls.push_back(ball);
    return true;
}

// Shows the aim of a held ball as a row of dots while the player is aiming, and hides the dots
// otherwise. Dots are created on first need and then reused, so this can be called repeatedly.
void GameScene::Refresh_GuideLine(engine::BodySprite* ball) {
    BallStatus* status = BodyRecord<BallStatus>(ball);
    if (!status) return;
    const PlayerStatus* paddle = BodyRecord<PlayerStatus>(player);
    const auto& children = ball->getChildren();
    if (!(status->holdTime > 0 && paddle && paddle->isAiming)) {
        for (engine::Node* child : children)
            if (child->getTag() == kDotTag) child->setVisible(false);
        return;
    }
    const MetaInfo* meta = MetaInfo::GetInstance();
    // Later waves get a shorter guide: 16 dots on wave index 0, 12 on 1, 4 on 3, and none from 4
    // on.
    const int wanted = std::max(0, (4 - waveIndex) * 4);
    int have = 0;
    for (engine::Node* child : children) have += child->getTag() == kDotTag;
    for (; have < wanted; ++have) ball->addChild(engine::Sprite::createFromFrame("ball_guide.webp"), 0, kDotTag);

    const Vec2 position = ball->getPosition();
    const Vec2 anchor = ball->anchorInPoints();
    const Vec2 step = UnitAt(status->aimAngle) * meta->guideDotSpacing;
    // Recovers the collision radius from the sprite width. SetBall makes the width 2 *
    // ballSpriteRadius * scale, so this comes out as ballRadius * scale, the circle's radius in
    // pixels.
    const float r = ball->getContentSize().width / meta->ballSpriteRadius * meta->ballRadius / 2;
    const float lo = r;
    const float hi = meta->fieldSize.width - r;
    int k = 0;
    for (engine::Node* child : ball->getChildren()) {
        if (child->getTag() != kDotTag) continue;
        Vec2 p = position + step * static_cast<float>(k + 1);
        // Mirrored at the side walls, as the ball will fly.
        for (int bounce = 0; bounce < 64 && hi > lo && (p.x > hi || p.x < lo); ++bounce)
            p.x = p.x > hi ? 2 * hi - p.x : 2 * lo - p.x;
        // A child's position is relative to its parent's lower left corner, while p is in the
        // ball's parent space; adding the anchor point makes up the difference.
        child->setPosition(p - position + anchor);
        child->setVisible(true);
        ++k;
    }
}

// An index of -1 releases every held ball and tells whether there was one. Other indexes outside
// balls, and balls that are not held, return false and change nothing.
bool GameScene::ReleaseMagnetBall(int index) {
    if (index == -1) {
        bool any = false;
        // The call stands on the left of the || so that it runs for every ball; the other way
        // round, the first success would skip the rest.
        for (size_t i = 0; i < balls.size(); ++i) any = ReleaseMagnetBall(static_cast<int>(i)) || any;
        return any;
    }
    if (index < 0 || static_cast<size_t>(index) >= balls.size()) return false;
    engine::BodySprite* ball = balls[static_cast<size_t>(index)];
    BallStatus* status = BodyRecord<BallStatus>(ball);
    if (!status || status->holdTime == 0) return false;
    AudioManager::GetInstance()->playEffect("snd25");
    b2Body* body = ball->body();
    // The order matters. Box2D ignores a velocity set on a static body, and changing the type
    // recomputes the mass from the fixtures, whose density is 0, so the type comes first, then the
    // mass, then the velocity.
    body->SetType(b2_dynamicBody);
    PhysicsUtil::SetUnitMass(body);
    body->SetLinearVelocity(ToBox2D(UnitAt(status->aimAngle) * LaunchSpeed()));
    // Cleared only after the launch has used aimAngle, and before Refresh_GuideLine, which hides
    // the dots because holdTime is now 0.
    status->holdTime = 0;
    status->isLaunching = true;
    status->aimAngle = std::numbers::pi_v<float> / 2;
    status->paddleOffset = 0;
    Refresh_GuideLine(ball);
    return true;
}

// Gives every ball the current launch speed and keeps its direction. A ball at rest has no
// direction, so its zero vector stays zero and it does not start moving.
void GameScene::ChangeBallSpeed() {
    const float speed = LaunchSpeed();
    for (engine::BodySprite* ball : balls) {
        b2Body* body = ball->body();
        b2Vec2 d = body->GetLinearVelocity();
        if (d.LengthSquared() > 0) d.Normalize();
        body->SetLinearVelocity(speed * d);
    }
}

// The speed for launches and for ChangeBallSpeed. The comparison with 1.5f is exact, which works
// because 1.5 has an exact float form; a factor that is merely close takes the plain product. With
// a wave speed of 10 and a bonus of 3 the result is 13, even if ballSpeed has climbed to 12.
float GameScene::LaunchSpeed() const {
    // Under the speed-up item: the wave's own speed plus the bonus, whatever the speed-ups reached.
    if (ballSpeedFactor == 1.5f) {
        const float waveSpeed = waveIndex >= 0 && static_cast<size_t>(waveIndex) < waveDatas.size()
                                    ? waveDatas[static_cast<size_t>(waveIndex)].ballSpeed
                                    : ballSpeed;
        return waveSpeed + MetaInfo::GetInstance()->fastBallBonus;
    }
    return ballSpeed * ballSpeedFactor;
}

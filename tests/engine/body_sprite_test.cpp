/*
 * Drives sprites bound to Box2D bodies and checks that place and angle pass both ways: a bound
 * sprite reads its position from the body, and its setters write back into it. Pixels are metres
 * times a ratio, 32 by default, and the angle changes sign and unit between radians and degrees.
 * The fixture's world owns the bodies while the sprites merely refer to them, so unbinding or
 * releasing a sprite must leave its body in place. Moves made while the world steps are refused.
 */
#include <cmath>
#include <memory>
#include <numbers>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/headless/log_capture.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "fx_fixture.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class BodySpriteTest : public FxTest {
protected:
    // The half extents of 0.5 give a box one metre square, 32 pixels at the default ratio. The
    // returned pointer belongs to the world and holds until DestroyBody or the world's end.
    b2Body* makeBody(b2BodyType type, b2Vec2 at, float angle = 0.f) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        def.angle = angle;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(&box, 1.f);
        return body;
    }
    void registerFrame(const char* name, Size size) {
        RefPtr<Texture> texture(Texture::create("sheet.png", {256, 256}, false));
        SpriteFrameCache::add(name, SpriteFrame::create(texture.get(), Rect({0, 0}, size)));
    }

    // Gravity of 40 along negative y moves a dynamic body as soon as the world steps, so a test
    // that expects exact places has to clear it first.
    b2World world{b2Vec2(0.f, -40.f)};
};

TEST_F(BodySpriteTest, PlacementAndRotationWriteThroughBothWays) {
    b2Body* body = makeBody(b2_dynamicBody, {2.f, 3.f}, 0.5f);
    auto* sprite = BodySprite::create();
    sprite->setBody(body);
    EXPECT_EQ(sprite->body(), body);
    EXPECT_FLOAT_EQ(sprite->ptmRatio(), 32.f);
    // The body's place shows in pixels, its counter-clockwise angle as a
    // clockwise rotation.
    EXPECT_EQ(sprite->getPosition(), Vec2(64.f, 96.f));
    EXPECT_FLOAT_EQ(sprite->getRotation(), -0.5f * 180.f / kPi);

    sprite->setPosition(160.f, 320.f);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 5.f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 10.f);
    EXPECT_FLOAT_EQ(body->GetAngle(), 0.5f);  // a move keeps the angle
    // Setting x alone has to keep the y held by the body: 96 / 32 gives x = 3 while y stays 10.
    sprite->setPositionX(96.f);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 3.f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 10.f);
    sprite->setRotation(90.f);
    EXPECT_NEAR(body->GetAngle(), -kPi / 2, 1e-6);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 3.f);

    // The node transform is built from the body: world space follows it.
    sprite->setContentSize({64, 32});
    scene->addChild(sprite);
    // The corner lies (-32, -16) from the centre of the 64 x 32 sprite. A quarter turn clockwise
    // maps (x, y) to (y, -x), giving (-16, 32), so the corner lands at (80, 352).
    Vec2 corner = sprite->toWorldSpace({0, 0});  // anchor (0.5, 0.5), turned 90° clockwise
    EXPECT_NEAR(corner.x, 96.f - 16.f, 1e-3);
    EXPECT_NEAR(corner.y, 320.f + 32.f, 1e-3);

    // Physics moves the sprite.
    body->SetTransform({3.f, 10.f}, 0.f);
    // Without gravity the step applies the velocity alone: 4 m/s for 0.25 s is one metre, or 32
    // pixels.
    world.SetGravity({0.f, 0.f});
    body->SetLinearVelocity({4.f, 0.f});
    world.Step(0.25f, 6, 2);
    EXPECT_NEAR(sprite->getPosition().x, 96.f + 32.f, 1e-3);

    // Box2D refuses moves while its world steps: placing the sprite from a
    // contact callback is dropped, and said once.
    struct MoveOnContact : b2ContactListener {
        BodySprite* sprite = nullptr;
        void BeginContact(b2Contact*) override {
            sprite->setPosition(0.f, 0.f);
            sprite->setRotation(45.f);
        }
    } mover;
    mover.sprite = sprite;
    world.SetContactListener(&mover);
    // The wall's near face is at x = 5 and the body's front at 4.5, so at 40 m/s the half metre
    // between them is crossed within the first step of 1/60 s.
    b2Body* wall = makeBody(b2_staticBody, {5.5f, 10.f});
    testing::LogCapture log;
    body->SetLinearVelocity({40.f, 0.f});
    for (int i = 0; i < 30; ++i) world.Step(1.f / 60, 6, 2);
    // The listener is a local while the world outlives this test body, so the world must let go of
    // it first; destroying the wall can also call the listener.
    world.SetContactListener(nullptr);
    // Had the callback's moves gone through, x would have dropped to 0 and the angle to about
    // -0.785, outside both bounds.
    EXPECT_GT(body->GetPosition().x, 3.5f);
    EXPECT_NEAR(body->GetAngle(), 0.f, 0.5f);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("while its world steps"));
    world.DestroyBody(wall);
}

TEST_F(BodySpriteTest, MoveAndRotateActionsMoveKinematicAndStaticBodies) {
    b2Body* paddle = makeBody(b2_kinematicBody, {0.f, 1.f});
    b2Body* gun = makeBody(b2_staticBody, {4.f, 4.f});
    auto* paddleSprite = BodySprite::create();
    auto* gunSprite = BodySprite::create();
    paddleSprite->setBody(paddle);
    gunSprite->setBody(gun);
    scene->addChild(paddleSprite, 10);
    scene->addChild(gunSprite);
    paddleSprite->setPosition(64.f, 32.f);
    paddleSprite->runAction(MoveTo::create(0.5f, {320.f, 64.f}));
    gunSprite->runAction(Sequence::create(MoveBy::create(0.25f, {0.f, 64.f}), RotateBy::create(0.25f, 90.f)));
    // Fifteen frames make 0.25 s: the paddle is halfway at 192 pixels, or 6 m, and the gun has
    // finished its move but not begun its turn.
    h.stepFrames(15);
    EXPECT_NEAR(paddle->GetPosition().x, (64.f + (320.f - 64.f) / 2) / 32.f, 1e-3);
    EXPECT_NEAR(gun->GetPosition().y, 6.f, 1e-4);
    EXPECT_NEAR(gun->GetAngle(), 0.f, 1e-6);
    h.stepFrames(15);
    EXPECT_NEAR(paddle->GetPosition().x, 10.f, 1e-5);
    EXPECT_NEAR(paddle->GetPosition().y, 2.f, 1e-5);
    // Clockwise on screen is a negative Box2D angle.
    EXPECT_NEAR(gun->GetAngle(), -kPi / 2, 1e-5);
    EXPECT_NEAR(gunSprite->getRotation(), 90.f, 1e-3);
}

TEST_F(BodySpriteTest, UnboundOrUnboundLaterItIsAPlainSpriteAndTheBodyStaysTheWorlds) {
    registerFrame("ball.webp", {37, 37});
    auto* ball = BodySprite::createFromFrame("ball.webp");
    EXPECT_TRUE(ball->hasImage());
    EXPECT_EQ(ball->getContentSize(), Size(37, 37));
    EXPECT_EQ(ball->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ball->setPosition(10.f, 20.f);
    ball->setRotation(30.f);
    EXPECT_EQ(ball->getPosition(), Vec2(10.f, 20.f));
    EXPECT_FLOAT_EQ(ball->getRotation(), 30.f);

    // Binding adopts the body's place; unbinding leaves the sprite there.
    b2Body* body = makeBody(b2_dynamicBody, {1.f, 2.f}, kPi);
    ball->setBody(body);
    EXPECT_EQ(ball->getPosition(), Vec2(32.f, 64.f));
    ball->setPtmRatio(64.f);
    EXPECT_EQ(ball->getPosition(), Vec2(64.f, 128.f));
    // A ratio of zero could not turn pixels back into metres, so the earlier 64 stays in force.
    ball->setPtmRatio(0.f);  // refused
    EXPECT_FLOAT_EQ(ball->ptmRatio(), 64.f);
    ball->setBody(nullptr);
    EXPECT_EQ(ball->getPosition(), Vec2(64.f, 128.f));
    EXPECT_FLOAT_EQ(ball->getRotation(), -180.f);
    ball->setPosition(0.f, 0.f);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 1.f);  // no longer moved

    // The imageless touch field draws nothing however large it is, and a
    // missing frame gives a blank sprite, never null.
    auto* field = BodySprite::create();
    field->setAnchorPoint({0, 0});
    field->setContentSize({720, 1026});
    EXPECT_FALSE(field->hasImage());
    auto* blank = BodySprite::createFromFrame("no-such-frame.webp");
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(blank->hasImage());

    // The sprite never destroys its body.
    {
        RefPtr<BodySprite> held(BodySprite::create());
        held->setBody(body);
    }
    // The step drains the release pool, so the sprite is really gone before the body is counted.
    // Nothing holds ball, field or blank either, so they must not be used after this.
    h.step();
    EXPECT_EQ(world.GetBodyCount(), 1);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 1.f);
}

}  // namespace
}  // namespace engine

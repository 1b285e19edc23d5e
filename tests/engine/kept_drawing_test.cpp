// The drawing pass keeps each node's world transform and each sprite's world
// quad from one frame to the next. Whatever changes a node, the tree drawn
// through what it kept draws exactly what the same tree built afresh draws.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/particle_emitter.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/render/render_queue.h"
#include "kernel_fixture.h"

namespace engine {
namespace {

// What a tree draws, as a renderer reads it.
struct Drawn {
    // Copies, not views, so a drawing can be compared after its queue is gone and after the tree
    // has changed.
    std::vector<DrawCommand> commands;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// Draws from the identity transform into a queue of its own. The spans point into that local
// queue, so their contents are copied out before it is destroyed.
Drawn drawOf(Node* root) {
    RenderQueue queue;
    root->visit(queue, Affine::identity());
    const std::span<const Vertex> v = queue.vertices();
    const std::span<const uint16_t> i = queue.indices();
    return {queue.commands(), {v.begin(), v.end()}, {i.begin(), i.end()}};
}

// Equal to the bit: the kept values are the ones making them again gives.
void expectSame(const Drawn& kept, const Drawn& fresh, const std::string& what) {
    // The sizes are asserted before the loops because both sides are indexed by the kept side's
    // count.
    ASSERT_EQ(kept.commands.size(), fresh.commands.size()) << what;
    for (size_t c = 0; c < kept.commands.size(); ++c) {
        const DrawCommand& k = kept.commands[c];
        const DrawCommand& f = fresh.commands[c];
        EXPECT_TRUE(k.kind == f.kind && k.texture == f.texture && k.blend == f.blend &&
                    k.firstVertex == f.firstVertex && k.vertexCount == f.vertexCount && k.firstIndex == f.firstIndex &&
                    k.indexCount == f.indexCount)
            << what << ": command " << c;
    }
    ASSERT_EQ(kept.vertices.size(), fresh.vertices.size()) << what;
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different here, so a
    // kept value must come from the same arithmetic as a fresh one.
    for (size_t n = 0; n < kept.vertices.size(); ++n)
        EXPECT_EQ(std::memcmp(&kept.vertices[n], &fresh.vertices[n], sizeof(Vertex)), 0)
            << what << ": vertex " << n << " at (" << kept.vertices[n].x << ", " << kept.vertices[n].y << "), afresh ("
            << fresh.vertices[n].x << ", " << fresh.vertices[n].y << ")";
    EXPECT_EQ(kept.indices, fresh.indices) << what;
}

// Leaves the draw commands out, so a change counts as visible only if it alters vertices or
// indices. The sizes are compared first, which keeps memcmp within both arrays.
bool sameBytes(const Drawn& x, const Drawn& y) {
    return x.vertices.size() == y.vertices.size() && x.indices == y.indices &&
           std::memcmp(x.vertices.data(), y.vertices.data(), x.vertices.size() * sizeof(Vertex)) == 0;
}

// A tree of each kind of node the pass keeps something for: plain nodes
// over sprites of a sheet's frames, a filled rectangle, sprites on a static,
// a kinematic and a dynamic body, and a trail whose particles stand still.
struct Tree {
    // Owns the bodies below. Returning or moving a Tree moves only this pointer, so the world
    // stays where it is and the body pointers remain valid.
    std::unique_ptr<b2World> world;
    // The node pointers don't own anything; the scene keeps the nodes alive through this root. A
    // root per tree lets two trees share one scene yet be drawn and removed separately.
    Node* root = nullptr;
    Node* layer = nullptr;
    Node* parent = nullptr;
    Node* other = nullptr;  // a second parent, elsewhere
    Sprite* sprite = nullptr;
    Sprite* sibling = nullptr;
    Sprite* solid = nullptr;
    BodySprite* onStatic = nullptr;
    BodySprite* onKinematic = nullptr;
    BodySprite* onDynamic = nullptr;
    ParticleEmitter* trail = nullptr;
    b2Body* staticBody = nullptr;
    b2Body* kinematicBody = nullptr;
    b2Body* dynamicBody = nullptr;
    // Has no sprite at first; a change later binds one to it.
    b2Body* spareBody = nullptr;

    // One frame of 1/60 s, with 8 velocity and 3 position iterations. Both trees must use the same
    // figures to stay equal to the bit.
    void step() { world->Step(1.f / 60, 8, 3); }
};

// The world owns the returned body, and CreateBody copies the definition, so the local one may go
// out of scope.
b2Body* bodyIn(b2World& world, b2BodyType type, b2Vec2 at, float angle) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    def.angle = angle;
    return world.CreateBody(&def);  // no fixtures: nothing collides
}

// Runs twice for each change and must give equal trees both times, so nothing here may depend on
// chance or on an earlier call.
Tree buildTree(Scene* scene) {
    Tree t;
    t.world = std::make_unique<b2World>(b2Vec2(0.f, -10.f));
    t.root = Node::create();
    scene->addChild(t.root);
    t.layer = Node::create();
    t.layer->setPosition(20, 30);
    t.layer->setContentSize({700, 1200});
    t.root->addChild(t.layer);
    t.parent = Node::create();
    t.parent->setPosition(100, 200);
    t.parent->setRotation(10);
    t.parent->setContentSize({40, 20});
    // With a centre anchor the content size enters the transform: for 40 by 20 the anchor lies at
    // (20, 10), so resizing this node also shifts its children.
    t.parent->setAnchorPoint({0.5f, 0.5f});
    t.layer->addChild(t.parent, 1);
    t.other = Node::create();
    t.other->setPosition(400, 50);
    // A scale unlike the first parent's makes a stale transform visible when a sprite is moved
    // over here.
    t.other->setScale(1.5f);
    t.layer->addChild(t.other, 2);

    t.sprite = Sprite::createFromFrame("kept_a");
    t.sprite->setPosition(10, 5);
    t.parent->addChild(t.sprite);
    t.sibling = Sprite::createFromFrame("kept_b");
    t.sibling->setPosition(30, -5);
    t.parent->addChild(t.sibling, 1);
    t.solid = Sprite::createSolid({6, 4});
    t.solid->setPosition(-20, 0);
    // The negative z order draws the rectangle before its siblings, which makes the order of the
    // vertices part of what is compared.
    t.parent->addChild(t.solid, -1);

    t.staticBody = bodyIn(*t.world, b2_staticBody, {5.f, 20.f}, 0.f);
    t.kinematicBody = bodyIn(*t.world, b2_kinematicBody, {10.f, 20.f}, 0.3f);
    t.dynamicBody = bodyIn(*t.world, b2_dynamicBody, {15.f, 25.f}, 0.f);
    t.spareBody = bodyIn(*t.world, b2_staticBody, {8.f, 8.f}, 1.f);
    t.onStatic = BodySprite::createFromFrame("kept_a");
    t.onStatic->setBody(t.staticBody);
    t.layer->addChild(t.onStatic);
    t.onKinematic = BodySprite::createFromFrame("kept_b");
    t.onKinematic->setBody(t.kinematicBody);
    t.layer->addChild(t.onKinematic);
    t.onDynamic = BodySprite::createFromFrame("kept_a");
    t.onDynamic->setBody(t.dynamicBody);
    t.layer->addChild(t.onDynamic);

    // Both trees have an emitter of their own, and the two must draw alike. Zero speed and no
    // spread in life or start size remove those differences between them.
    ParticleSettings still = ParticleSettings::sunPreset();
    still.speed = still.speedVar = 0;
    still.lifeVar = still.startSizeVar = 0;
    // At 30 a second and frames of 1/60 s, half a particle is due per frame, so the warm-up frames
    // already give the trail something to draw.
    still.emissionRate = 30;
    t.trail = ParticleEmitter::create(still);
    t.trail->setPosition(50, 60);
    t.other->addChild(t.trail);
    return t;
}

// One way a node changes, done to the tree; `drawn` draws the tree whose
// caches are under test (nothing for the tree built afresh), so a change
// may be seen half done. `frames`: frames of actions and physics after it.
struct Change {
    const char* name;
    std::function<void(Tree&, const std::function<void()>& drawn)> apply;
    // Zero means the change has to show in the very next drawing.
    int frames = 0;
};

class KeptDrawingTest : public KernelTest {
protected:
    void SetUp() override {
        // Has to come first: the base class clears the frame cache, which would drop the frames
        // added below.
        KernelTest::SetUp();
        sheet = RefPtr<Texture>(Texture::create("kept_sheet.png", {64, 64}, false));
        // The first two frames have the same size and differ only in their place on the sheet, so
        // swapping them changes texture coordinates alone. The third has another size and sets the
        // last argument.
        SpriteFrameCache::add("kept_a", SpriteFrame::create(sheet.get(), Rect(0, 0, 16, 8)));
        SpriteFrameCache::add("kept_b", SpriteFrame::create(sheet.get(), Rect(16, 0, 16, 8)));
        SpriteFrameCache::add("kept_c", SpriteFrame::create(sheet.get(), Rect(0, 16, 12, 10), true));
    }

    RefPtr<Texture> sheet;
};

TEST_F(KeptDrawingTest, AfterEveryChangeTheKeptDrawingIsTheFreshOne) {
    // Looks up registered frames by name and holds references to them for an animation.
    const auto frames = [](std::initializer_list<const char*> names) {
        std::vector<RefPtr<Ref>> list;
        for (const char* n : names) list.emplace_back(SpriteFrameCache::find(n));
        return list;
    };
    const Change changes[] = {
        {"position", [](Tree& t, auto&) { t.sprite->setPosition(12, 7); }},
        {"rotation", [](Tree& t, auto&) { t.sprite->setRotation(33); }},
        {"scale", [](Tree& t, auto&) { t.sprite->setScale(2); }},
        {"scale x", [](Tree& t, auto&) { t.sprite->setScaleX(-1); }},
        {"scale y", [](Tree& t, auto&) { t.sprite->setScaleY(0.5f); }},
        {"anchor",
         [](Tree& t, auto&) {
             t.sprite->setAnchorPoint({0, 1});
         }},
        {"anchor ignored", [](Tree& t, auto&) { t.parent->setAnchorIgnored(true); }},
        // clang-format off
        {"content size", [](Tree& t, auto&) { t.sprite->setContentSize({30, 9}); }},
        {"content size of a parent", [](Tree& t, auto&) { t.parent->setContentSize({80, 60}); }},
        {"filled rectangle resized", [](Tree& t, auto&) { t.solid->setContentSize({9, 9}); }},
        // clang-format on
        // At the corner anchor a size changes the quad, not the transform.
        {"content size at the corner anchor",
         [](Tree& t, auto& drawn) {
             t.sibling->setAnchorPoint({0, 0});
             // Drawing here settles the new anchor. Otherwise the anchor change would force a
             // rebuild anyway and hide a size change that went unnoticed.
             drawn();
             t.sibling->setContentSize({20, 20});
         }},
        {"parent moves", [](Tree& t, auto&) { t.parent->setPosition(130, 210); }},
        {"grandparent turns and scales",
         [](Tree& t, auto&) {
             // The sprites are two levels below this node and none of their own values change, so
             // the news has to travel down through the parent.
             t.layer->setRotation(-20);
             t.layer->setScale(0.75f);
         }},
        {"new parent",
         [](Tree& t, auto&) {
             // Leaving the parent gives up its reference; this one keeps the sprite alive until
             // the new parent takes it.
             RefPtr<Sprite> keep(t.sprite);
             t.sprite->removeFromParent(false);
             t.other->addChild(t.sprite);
         }},
        {"new parent at the old one's place",
         [](Tree& t, auto&) {
             // Gives the second parent the same placement as the first, so the moved sprite lands
             // where it was. The kept values must still follow the new parent, and the trail under
             // it moves as well.
             t.other->setPosition(t.parent->getPosition());
             t.other->setRotation(t.parent->getRotation());
             t.other->setScale(1);
             t.other->setContentSize(t.parent->getContentSize());
             t.other->setAnchorPoint(t.parent->getAnchorPoint());
             RefPtr<Sprite> keep(t.sibling);
             t.sibling->removeFromParent(false);
             t.other->addChild(t.sibling);
         }},
        {"z order", [](Tree& t, auto&) { t.sprite->setLocalZOrder(5); }},
        {"hidden while the parent moves",
         [](Tree& t, auto& drawn) {
             t.parent->setVisible(false);
             // A draw while hidden must not use up the notice that something above has moved, or
             // the sprites would reappear at the old place.
             drawn();
             t.layer->setPosition(60, 90);
             drawn();
             t.parent->setVisible(true);
         }},
        {"moved while hidden",
         [](Tree& t, auto& drawn) {
             t.sprite->setVisible(false);
             // The same trap for the sprite's own position: it is moved between two draws that
             // don't show it.
             drawn();
             t.sprite->setPosition(-3, -3);
             drawn();
             t.sprite->setVisible(true);
         }},
        // clang-format off
        {"static body placed by code", [](Tree& t, auto&) { t.staticBody->SetTransform({6.f, 21.f}, 0.f); }},
        {"static body turned by code", [](Tree& t, auto&) { t.staticBody->SetTransform({5.f, 20.f}, 0.7f); }},
        // clang-format on
        {"kinematic body moved by an action",
         [](Tree& t, auto&) {
             // Twenty frames are a third of a second, about two thirds of the action, so the
             // comparison falls in mid-movement, near (60, -27) from the start.
             t.onKinematic->runAction(MoveBy::create(0.5f, {90, -40}));
         },
         20},
        {"kinematic body turned by an action",
         [](Tree& t, auto&) { t.onKinematic->runAction(RotateBy::create(0.5f, 120)); }, 20},
        {"kinematic body moving at its speed",
         [](Tree& t, auto&) {
             // After 20 steps the body has gone about 1 m across and 0.33 m up and has turned
             // about 0.67 radians, with no call on the sprite itself.
             t.kinematicBody->SetLinearVelocity({3.f, 1.f});
             t.kinematicBody->SetAngularVelocity(2.f);
         },
         20},
        {"dynamic body stepped by the world", [](Tree&, auto&) {}, 20},
        {"body sprite placed", [](Tree& t, auto&) { t.onStatic->setPosition(70, 80); }},
        {"pixels per metre", [](Tree& t, auto&) { t.onStatic->setPtmRatio(16); }},
        {"bound to another body", [](Tree& t, auto&) { t.onStatic->setBody(t.spareBody); }},
        {"unbound and placed",
         [](Tree& t, auto&) {
             // Unbinding comes first so that the position is set on a sprite that no longer has a
             // body.
             t.onDynamic->setBody(nullptr);
             t.onDynamic->setPosition(5, 5);
         }},
        {"flip", [](Tree& t, auto&) { t.sprite->setFlipX(true); }},
        {"frame of the same size", [](Tree& t, auto&) { t.sprite->setFrame("kept_b"); }},
        {"rotated frame", [](Tree& t, auto&) { t.sibling->setFrame("kept_c"); }},
        {"texture rectangle",
         [](Tree& t, auto&) {
             // Same size as the frame it replaces, so only the texture coordinates differ. This
             // frame is never registered in the cache.
             t.sprite->setFrame(SpriteFrame::create(t.sprite->frame()->texture.get(), Rect(32, 32, 16, 8)));
         }},
        {"animation",
         [frames](Tree& t, auto&) {
             // Fifteen frames are 0.25 s, which falls in the third picture, kept_b. Ending in the
             // second would show kept_a, the frame the sprite started with, and the change would
             // not be visible.
             t.sprite->runAction(Animate::create(frames({"kept_b", "kept_a", "kept_b"}), 0.1f));
         },
         15},
        {"colour",
         [](Tree& t, auto&) {
             t.sprite->setColor({255, 40, 40});
         }},
        {"opacity", [](Tree& t, auto&) { t.sprite->setOpacity(90); }},
        {"opacity cascading from the parent",
         [](Tree& t, auto&) {
             // The parent draws nothing itself, so its opacity can only be seen through its
             // children, and only with cascading on.
             t.parent->setCascadeOpacity(true);
             t.parent->setOpacity(100);
         }},
        {"colour cascading from the parent",
         [](Tree& t, auto&) {
             t.parent->setCascadeColor(true);
             t.parent->setColor({10, 200, 30});
         }},
        {"cascading turned on",
         [](Tree& t, auto& drawn) {
             t.parent->setOpacity(60);
             // Up to here the children look as before. Turning cascading on must then reach them
             // by itself, without another opacity call.
             drawn();
             t.parent->setCascadeOpacity(true);
         }},
        {"fade and tint by actions",
         [](Tree& t, auto&) {
             // Eight frames are about 0.13 s of the 0.2 s, so both actions are still running and
             // the children's colours must be renewed frame after frame.
             t.parent->setCascadeOpacity(true);
             t.parent->setCascadeColor(true);
             t.parent->runAction(FadeTo::create(0.2f, 40));
             t.parent->runAction(TintTo::create(0.2f, {0, 0, 255}));
         },
         8},
        {"moves, turns and scales by actions",
         [](Tree& t, auto&) {
             // Three levels change at once. After 12 of 18 frames the parent has turned about -30
             // degrees, from 10 to about -20.
             t.sibling->runAction(MoveTo::create(0.3f, {0, 0}));
             t.parent->runAction(RotateBy::create(0.3f, -45));
             t.layer->runAction(ScaleTo::create(0.3f, 1.25f, 0.8f));
         },
         12},
        {"trail's parent moves", [](Tree& t, auto&) { t.other->setPosition(410, 70); }},
    };
    for (const Change& change : changes) {
        Tree kept = buildTree(scene);
        Tree fresh = buildTree(scene);
        // The kept tree is drawn over a few frames first, so that all it
        // keeps is there when it changes; the fresh one is never drawn.
        for (int i = 0; i < 3; ++i) {
            // One step runs the actions of both trees, since both hang in the same scene. Each has
            // a world of its own, so these are stepped in pairs to keep them equal.
            h.step();
            kept.step();
            fresh.step();
            drawOf(kept.root);
        }
        const Drawn before = drawOf(kept.root);
        // The result is thrown away; the draw matters only for what it leaves in the kept tree.
        const std::function<void()> drawKept = [&kept] { drawOf(kept.root); };
        change.apply(kept, drawKept);
        change.apply(fresh, [] {});
        for (int i = 0; i < change.frames; ++i) {
            h.step();
            kept.step();
            fresh.step();
            // Drawing in every frame makes the kept tree store values in mid-change, which the
            // final drawing must not reuse wrongly.
            drawOf(kept.root);
        }
        const Drawn after = drawOf(kept.root);
        // Without this check a change that did nothing would pass, since two unchanged trees draw
        // alike.
        EXPECT_FALSE(sameBytes(before, after)) << change.name << ": the change shows";
        expectSame(after, drawOf(fresh.root), change.name);
        // Both roots leave the scene before the trees' worlds are destroyed at the end of the
        // pass, and the next change starts without them.
        kept.root->removeFromParent();
        fresh.root->removeFromParent();
    }
}

}  // namespace
}  // namespace engine

/*
 * Checks the scene tree's basic node: how children are ordered and refused, how points map between
 * node and world space, how opacity and colour pass down, and how entering or leaving a scene
 * starts, suspends or drops a node's work. Nodes made with add() go under the fixture's scene
 * unless a parent is given, so they are running from the start; tests that need a node outside the
 * scene create it directly. Several tests loop over a table of cases, each with a fresh node. Work
 * that belongs to a frame happens only when the harness steps.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/actions/action_basic.h"
#include "engine/actions/action_composite.h"
#include "engine/actions/action_transform.h"
#include "engine/headless/log_capture.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"
#include "kernel_fixture.h"

namespace engine {
namespace {

using NodeTree = KernelTest;

// Keeps the order in which the parent holds its children, so comparing the result checks both
// which children are there and how they are sorted.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* c : parent->getChildren()) tags.push_back(c->getTag());
    return tags;
}

TEST_F(NodeTree, ChildrenAreOrderedByZThenArrival) {
    // With reorder set, the step gives an existing child, found by its tag, a new z instead of
    // adding one.
    struct Step {
        int tag;
        int z;
        bool reorder;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> order;
    };
    // In the second case tags 2 and 4 share z -1 and keep their arrival order, then come 3 at z 0
    // and 1 at z 5. In the third, setting z 0 on a child already at 0 counts as a new arrival, so
    // a setter that returned early on an unchanged value would break it.
    const Case cases[] = {
        {"same z keeps arrival", {{1, 0, false}, {2, 0, false}, {3, 0, false}}, {1, 2, 3}},
        {"z sorts before arrival", {{1, 5, false}, {2, -1, false}, {3, 0, false}, {4, -1, false}}, {2, 4, 3, 1}},
        {"reordering to the same z goes last", {{1, 0, false}, {2, 0, false}, {3, 0, false}, {1, 0, true}}, {2, 3, 1}},
        {"reordering moves across z", {{1, 0, false}, {2, 2, false}, {3, 1, false}, {2, -3, true}}, {2, 1, 3}},
    };
    for (const Case& c : cases) {
        Node* parent = add();
        for (const Step& s : c.steps) {
            if (s.reorder) parent->getChildByTag(s.tag)->setLocalZOrder(s.z);
            else add(parent, s.z, s.tag);
        }
        EXPECT_EQ(tagsOf(parent), c.order) << c.name;
    }
}

TEST_F(NodeTree, TagLookupAndRemovalTakeTheFirstMatchOnly) {
    Node* parent = add();
    Node* first = add(parent, 0, 7);
    add(parent, 0, 7);
    // Its lower z puts tag 3 ahead of both sevens although it is added last, which is why it leads
    // the list below.
    add(parent, -1, 3);
    EXPECT_EQ(parent->getChildByTag(7), first);
    parent->removeChildByTag(7);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3, 7}));
    while (parent->getChildByTag(7)) parent->removeChildByTag(7);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3}));
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST_F(NodeTree, RefusesNullParentedAndCyclicChildren) {
    testing::LogCapture log;
    Node* a = add();
    Node* b = add(a);
    Node* other = add();
    other->addChild(b);  // already has a parent
    b->addChild(a);      // its own ancestor
    a->addChild(a);      // itself
    a->addChild(nullptr);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // One line for each refused call; the tree itself is left as it was.
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(NodeTree, TransformPlacesAnchorAndRotatesClockwise) {
    struct Case {
        const char* name;
        Vec2 position;
        float rotation;
        float sx, sy;
        Vec2 anchor;
        Size size;
        bool ignoreAnchor;
        Vec2 local;
        Vec2 expected;
    };
    // A local point is taken relative to the anchor, scaled, rotated and then moved to the
    // position. For the scale case, (10, 10) is (5, 5) from the anchor, becomes (10, 15) and lands
    // on (110, 115). For the rotation about the anchor, (20, 10) is (10, 0) from it, turns to (0,
    // -10) and lands on (50, 40).
    const Case cases[] = {
        {"identity", {0, 0}, 0, 1, 1, {0, 0}, {10, 10}, false, {3, 4}, {3, 4}},
        {"position moves the anchor", {100, 50}, 0, 1, 1, {0.5f, 0.5f}, {20, 10}, false, {10, 5}, {100, 50}},
        {"bottom-left of a centred node", {100, 50}, 0, 1, 1, {0.5f, 0.5f}, {20, 10}, false, {0, 0}, {90, 45}},
        {"scale about the anchor", {100, 100}, 0, 2, 3, {0.5f, 0.5f}, {10, 10}, false, {10, 10}, {110, 115}},
        {"90 degrees clockwise turns +x to −y", {0, 0}, 90, 1, 1, {0, 0}, {0, 0}, false, {1, 0}, {0, -1}},
        {"rotation about the anchor", {50, 50}, 90, 1, 1, {0.5f, 0.5f}, {20, 20}, false, {20, 10}, {50, 40}},
        {"ignored anchor places the corner", {100, 50}, 0, 1, 1, {0.5f, 0.5f}, {20, 10}, true, {0, 0}, {100, 50}},
    };
    for (const Case& c : cases) {
        Node* n = add();
        n->setPosition(c.position);
        n->setRotation(c.rotation);
        n->setScale(c.sx, c.sy);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setAnchorIgnored(c.ignoreAnchor);
        Vec2 got = n->toWorldSpace(c.local);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4) << c.name;
        // Mapping the result back has to give the starting point; the tolerance is wider as the
        // error of both conversions adds up.
        Vec2 back = n->toNodeSpace(got);
        EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.name;
        EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.name;
    }
}

TEST_F(NodeTree, HitTestsWorkThroughScaledParents) {
    Node* parent = add();
    parent->setPosition({200, 300});
    parent->setScale(2.f);
    Node* button = add(parent);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setContentSize({40, 20});
    // In the parent the button covers x -10..30 and y 0..20; doubled and moved by (200, 300), that
    // gives the world span below.
    button->setPosition({10, 10});
    const Rect inside{0, 0, 40, 20};
    // The button's local rectangle spans world x 180..260, y 300..340.
    EXPECT_TRUE(inside.containsPoint(button->toNodeSpace({181, 301})));
    EXPECT_TRUE(inside.containsPoint(button->toNodeSpace({260, 340})));  // edges count
    EXPECT_FALSE(inside.containsPoint(button->toNodeSpace({262, 320})));
    // The box is in the parent's space, so the parent's own scale and position don't show in it:
    // 10 - 20 is -10 and 10 + 10 is 20.
    Rect box = button->boundingBox();
    EXPECT_FLOAT_EQ(box.minX(), -10.f);
    EXPECT_FLOAT_EQ(box.maxY(), 20.f);
}

// Keeps its position elsewhere, as a node driven by a physics body does.
class ExternalPositionNode : public Node {
public:
    static ExternalPositionNode* create() { return createRef<ExternalPositionNode>(); }
    void setPosition(const Vec2& p) override { stored = {p.x * 0.5f, p.y * 0.5f}; }
    const Vec2& getPosition() const override {
        shown = {stored.x * 2.f, stored.y * 2.f};
        return shown;
    }
    float getRotation() const override { return storedRotation; }
    void setRotation(float r) override { storedRotation = r; }
    Vec2 stored;
    mutable Vec2 shown;
    float storedRotation = 0.f;
};

TEST_F(NodeTree, TransformAndActionsGoThroughTheVirtualGetters) {
    auto* body = ExternalPositionNode::create();
    scene->addChild(body);
    // Written straight to the field, so no setter runs to announce the change. A transform cached
    // until the next setter call would be stale here; the right one doubles (10, 20) to (20, 40).
    body->stored = {10, 20};  // moved behind the node's back
    Vec2 world = body->toWorldSpace({0, 0});
    EXPECT_FLOAT_EQ(world.x, 20.f);
    EXPECT_FLOAT_EQ(world.y, 40.f);
    body->storedRotation = 90.f;
    // A quarter turn clockwise takes (1, 0) to (0, -1), which puts y at 40 - 1.
    Vec2 turned = body->toWorldSpace({1, 0});
    EXPECT_NEAR(turned.y, 39.f, 1e-4);

    body->runAction(MoveBy::create(0.5f, {100, 0}));
    // Thirty frames cover the whole 0.5 s, so the move has reached its end.
    h.stepFrames(30);
    EXPECT_NEAR(body->stored.x, 60.f, 1e-3);  // (20 + 100) / 2
}

TEST_F(NodeTree, DisplayedOpacityAndColourCascadeOnlyWhenAsked) {
    struct Case {
        bool cascade;
        uint8_t parentOpacity;
        uint8_t childOpacity;
        uint8_t expected;
    };
    // With cascading on, the two opacities multiply as fractions of 255: 128 * 128 / 255 is 64.25,
    // shown as 64.
    const Case cases[] = {{false, 128, 255, 255}, {true, 128, 255, 128}, {true, 128, 128, 64}, {true, 0, 255, 0}};
    for (const Case& c : cases) {
        Node* parent = add();
        parent->setCascadeOpacity(c.cascade);
        Node* child = add(parent);
        child->setOpacity(c.childOpacity);
        // Set after the child is in place, so the change has to reach an existing child; the
        // child's own opacity must stay as it was.
        parent->setOpacity(c.parentOpacity);
        EXPECT_EQ(child->displayedOpacity(), c.expected) << int(c.cascade) << " " << int(c.parentOpacity);
        EXPECT_EQ(child->getOpacity(), c.childOpacity);
    }

    Node* menu = add();
    menu->setCascadeColor(true);
    Node* item = add(menu);
    Node* grandchild = add(item);  // the item does not cascade
    item->setColor({255, 128, 0});
    menu->setColor(Color3B::GRAY);
    EXPECT_EQ(item->getColor(), (Color3B{255, 128, 0}));
    // The menu's grey scales each channel: 255 becomes 166, and 128 * 166 / 255 is about 83.
    EXPECT_EQ(item->displayedColor(), (Color3B{166, 83, 0}));
    // The item doesn't pass colour on, so neither its own colour nor the menu's reaches the
    // grandchild.
    EXPECT_EQ(grandchild->displayedColor(), Color3B::WHITE);
    // Turning cascading off, or leaving the parent, shows the own colour again.
    menu->setCascadeColor(false);
    EXPECT_EQ(item->displayedColor(), (Color3B{255, 128, 0}));
    menu->setCascadeColor(true);
    item->removeFromParent(false);
    EXPECT_EQ(item->displayedColor(), (Color3B{255, 128, 0}));
    menu->addChild(item);
    EXPECT_EQ(item->displayedColor(), (Color3B{166, 83, 0}));
}

using TracedNode = Traced<Node>;

TEST_F(NodeTree, EnterIsPreOrderAndExitIsChildrenFirst) {
    TracedNode* a = TracedNode::create("a", &trace);
    TracedNode* b = TracedNode::create("b", &trace);
    a->addChild(b);
    b->addChild(TracedNode::create("c", &trace));
    EXPECT_TRUE(trace.empty());  // nothing runs outside a scene
    scene->addChild(a);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"a.enter", "b.enter", "c.enter", "a.enterEnd", "b.enterEnd", "c.enterEnd"}));
    EXPECT_TRUE(b->isRunning());
    trace.clear();
    scene->removeChild(a);
    // The expected trace ends with the destructors, so it is compared only after a full step.
    h.step();
    // Exit runs from the deepest node up, so a parent is still running while its children leave.
    // Cleanup starts only when all have exited and, like destruction, goes from the top down.
    EXPECT_EQ(trace, (std::vector<std::string>{"c.exit", "b.exit", "a.exit", "a.cleanup", "b.cleanup", "c.cleanup",
                                               "a.dtor", "b.dtor", "c.dtor"}));
}

TEST_F(NodeTree, SchedulesActionsAndListenersAreHeldSuspendedAndCleanedUp) {
    Node* n = Node::create();
    // The test's own reference keeps the node alive through both removals; the release at the end
    // balances it.
    n->retain();
    int updates = 0, timers = 0, steps = 0, touches = 0;
    struct Counter : Node {
        int* count = nullptr;
        void update(float) override { ++*count; }
    };
    auto* counter = createRef<Counter>();
    // Has to be set before the first update, which writes through the pointer.
    counter->count = &updates;
    n->addChild(counter);
    counter->scheduleUpdate();
    n->schedule([&](float) { ++timers; }, "tick");
    n->runAction(RepeatForever::create(Call::create([&] { ++steps; })));
    RefPtr<TouchListener> listener(TouchListener::create());
    // The comma counts the touch and then returns false, so the listener sees the touch begin
    // without claiming it.
    listener->began = [&](Touch*, Event*) { return ++touches, false; };
    director().dispatcher().addListener(listener.get(), n);

    // The counts are totals since the start of the test, so an unchanged set of numbers means that
    // nothing ran in that frame.
    auto expectCounts = [&](int u, int t, int s, int c, const char* when) {
        EXPECT_EQ(updates, u) << when;
        EXPECT_EQ(timers, t) << when;
        EXPECT_EQ(steps, s) << when;
        EXPECT_EQ(touches, c) << when;
    };
    // While the node runs, one such frame moves each of the four counters by exactly one.
    auto frameWithTouch = [&] {
        h.touchDown(1, 1);
        h.touchUp(1, 1);
        h.step();
    };
    frameWithTouch();
    expectCounts(0, 0, 0, 0, "held before it runs");
    // The action is already held although it has not advanced, so it can be started before the
    // node has a scene.
    EXPECT_EQ(n->runningActionCount(), 1u);

    scene->addChild(n);
    frameWithTouch();
    expectCounts(1, 1, 1, 1, "running");

    n->removeFromParent(false);  // detached: suspended, kept
    frameWithTouch();
    expectCounts(1, 1, 1, 1, "suspended");
    EXPECT_TRUE(n->isScheduled("tick"));
    EXPECT_EQ(n->runningActionCount(), 1u);

    scene->addChild(n);
    frameWithTouch();
    expectCounts(2, 2, 2, 2, "resumed");

    n->removeFromParent();  // with cleanup: everything dropped
    EXPECT_FALSE(n->isScheduled("tick"));
    // The update belongs to the child, so this shows that cleanup goes down the tree and not just
    // to the removed node.
    EXPECT_FALSE(director().scheduler().hasUpdate(counter));
    EXPECT_EQ(n->runningActionCount(), 0u);
    EXPECT_FALSE(listener->isRegistered());
    // Entering a scene again resumes only what was suspended; after a cleanup there is nothing
    // left to resume.
    scene->addChild(n);
    frameWithTouch();
    expectCounts(2, 2, 2, 2, "cleaned up");
    n->release();
}

}  // namespace
}  // namespace engine

#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/draw_node.h"
#include "fx_fixture.h"

namespace engine {
namespace {

using ClippingNodeTest = FxTest;

TEST_F(ClippingNodeTest, StencilIsAPartEnteringWithTheNodeAndRunningItsActions) {
    auto* stencil = Node::create();
    stencil->setContentSize({100, 80});
    auto* clip = ClippingNode::create(stencil);
    RefPtr<ClippingNode> hold(clip);  // kept across frames before it is added
    clip->setAlphaThreshold(0.1f);
    clip->setInverted(true);
    EXPECT_FLOAT_EQ(clip->alphaThreshold(), 0.1f);
    EXPECT_TRUE(clip->isInverted());
    EXPECT_EQ(clip->stencil(), stencil);
    EXPECT_EQ(clip->getChildrenCount(), 0u);  // children are the content only
    auto* content = Node::create();
    clip->addChild(content);

    stencil->runAction(MoveBy::create(0.1f, {60, 0}));
    h.stepFrames(10);
    EXPECT_FALSE(stencil->isRunning());  // held until the clipping node enters
    EXPECT_EQ(stencil->getPosition(), Vec2(0, 0));

    clip->setPosition(200, 300);
    clip->setRotation(90);
    scene->addChild(clip, 2);
    EXPECT_TRUE(stencil->isRunning());
    h.stepFrames(7);
    EXPECT_NEAR(stencil->getPosition().x, 60.f, 1e-3);
    // The stencil is drawn in the clipping node's space.
    Vec2 corner = clip->partToWorldTransform(stencil).apply({100, 0});
    EXPECT_NEAR(corner.x, 200.f, 1e-3);
    EXPECT_NEAR(corner.y, 300.f - 160.f, 1e-3);

    // Opacity cascades to the content, as a fade-in of the flash needs.
    clip->setOpacity(0);
    clip->runAction(FadeIn::create(0.25f));
    h.stepFrames(16);
    EXPECT_EQ(content->displayedOpacity(), 255);

    // Removed with cleanup, the stencil's actions go too.
    RefPtr<Node> keep(stencil);
    stencil->runAction(MoveBy::create(1.f, {10, 0}));
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_EQ(stencil->runningActionCount(), 0u);

    // A stencil already in the tree is refused.
    auto* placed = Node::create();
    scene->addChild(placed);
    auto* refused = ClippingNode::create(placed);
    EXPECT_EQ(refused->stencil(), nullptr);
}

using DrawNodeTest = FxTest;

TEST_F(DrawNodeTest, KeepsLinesAtTheDefaultWidthUntilCleared) {
    RefPtr<DrawNode> lines(DrawNode::create(3.f));
    lines->drawLine({0, 0}, {10, 0}, Color4F(1, 0, 0, 1));
    lines->drawLine({0, 5}, {0, 9}, Color4F::WHITE);
    ASSERT_EQ(lines->lines().size(), 2u);
    EXPECT_EQ(lines->lines()[0].to, Vec2(10, 0));
    EXPECT_EQ(lines->lines()[0].color, Color4F(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(lines->lines()[1].width, 3.f);
    lines->clear();
    EXPECT_TRUE(lines->lines().empty());
    RefPtr<DrawNode> thin(DrawNode::create());
    thin->drawLine({0, 0}, {1, 1}, Color4F::BLACK);
    EXPECT_FLOAT_EQ(thin->lines()[0].width, 2.f);
}

}  // namespace
}  // namespace engine

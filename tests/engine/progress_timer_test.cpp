#include <cmath>

#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/progress_timer.h"
#include "fx_fixture.h"

namespace engine {
namespace {

using ProgressTimerTest = FxTest;

TEST_F(ProgressTimerTest, PercentageIsClampedAndTheSizeIsTheSpritesUnlessSet) {
    auto* sprite = Sprite::createSolid({64, 16});
    auto* bar = ProgressTimer::create(sprite);
    EXPECT_EQ(bar->sprite(), sprite);
    EXPECT_EQ(bar->getChildrenCount(), 0u);
    EXPECT_EQ(bar->getContentSize(), Size(64, 16));
    EXPECT_EQ(bar->type(), ProgressTimer::Type::Radial);
    EXPECT_EQ(bar->getPercentage(), 0.f);

    const float cases[][2] = {{50.f, 50.f}, {-5.f, 0.f}, {150.f, 100.f},   {100.f, 100.f},
                              {0.f, 0.f},   {NAN, 0.f},  {INFINITY, 100.f}};
    for (const auto& c : cases) {
        bar->setPercentage(c[0]);
        EXPECT_EQ(bar->getPercentage(), c[1]) << c[0];
    }

    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0});
    bar->setBarRate({1, 0});
    EXPECT_EQ(bar->type(), ProgressTimer::Type::Bar);
    EXPECT_EQ(bar->midpoint(), Vec2(0, 0));
    EXPECT_EQ(bar->barRate(), Vec2(1, 0));

    bar->setContentSize({200, 20});
    bar->setSprite(Sprite::createSolid({10, 10}));
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    // A size of its own leaves the image at the timer's origin.
    EXPECT_EQ(bar->sprite()->getPosition(), Vec2(5, 5));
    auto* mark = Sprite::create();
    bar->addChild(mark, 1, 1);
    EXPECT_EQ(bar->getChildByTag(1), mark);

    // A sprite already in the tree is refused.
    auto* placed = Sprite::create();
    scene->addChild(placed);
    EXPECT_EQ(ProgressTimer::create(placed)->sprite(), nullptr);
}

TEST_F(ProgressTimerTest, ProgressToAnimatesThePercentageAndEndsClamped) {
    auto* gauge = ProgressTimer::create(Sprite::createSolid({60, 60}));
    scene->addChild(gauge);
    gauge->setPercentage(100.f);
    gauge->runAction(ProgressTo::create(1.f, 0.f));
    h.stepFrames(30);
    EXPECT_NEAR(gauge->getPercentage(), 50.f, 0.01f);
    h.stepFrames(30);
    EXPECT_EQ(gauge->getPercentage(), 0.f);

    // The target is not clamped before interpolating: half way from 0 to 150 is 75, where a target
    // cut to 100 would give 50. The limit applies to the value being set, so the end reads 100.
    gauge->runAction(ProgressTo::create(0.5f, 150.f));
    h.stepFrames(15);
    EXPECT_NEAR(gauge->getPercentage(), 75.f, 0.01f);
    h.stepFrames(15);
    EXPECT_EQ(gauge->getPercentage(), 100.f);
    EXPECT_EQ(gauge->runningActionCount(), 0u);
}

}  // namespace
}  // namespace engine

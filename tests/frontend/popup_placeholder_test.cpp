// The stand-in shop popups: each answers with one chosen callback, once,
// one action step after it is added, and then leaves the scene.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/headless/harness.h"
#include "engine/scene/layer.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/scene.h"
#include "frontend/ShopBuyItemPopup.h"
#include "frontend/ShopPopup.h"

namespace {

using Callback = std::function<void()>;

uint64_t frame() { return engine::Director::instance().frameCount(); }

// Callbacks that record when they run and whether their popup was still in
// the scene then.
struct Answers {
    // Sizes runs to the number of callbacks, all zero, so each index given to make must be below
    // count.
    explicit Answers(int count) : runs(count, 0) {}
    // The callback captures this, so the Answers object must stay in place for as long as a popup
    // may still run it. It reads popup when it runs, not when it is made, which lets Make() record
    // the popup after CreateLayer has returned.
    Callback make(int i) {
        return [this, i] {
            ++runs[i];
            frames.push_back(frame());
            stillInParent = popup && popup->getParent() != nullptr;
        };
    }
    std::vector<int> runs;
    std::vector<uint64_t> frames;
    // Not owned, and dangling once the popup is freed; tests must not read it after that.
    engine::Node* popup = nullptr;
    bool stillInParent = false;
};

struct Case {
    // Becomes the test's name suffix through the lambda at the end, so it must be unique and made
    // of letters, digits or underscores, as gtest demands.
    std::string name;
    int callbacks;
    int expected;  // the index of the callback the stand-in runs
    // Takes the Answers as an argument so that one case can build popups reporting to the
    // fixture's record or to a separate one.
    std::function<engine::Layer*(Answers&)> make;
};

std::vector<Case> Cases() {
    return {
        {"Shop", 1, 0, [](Answers& a) { return ShopPopup::CreateLayer(true, a.make(0)); }},
        {"ShopBuyItem", 2, 0, [](Answers& a) { return ShopBuyItemPopup::CreateLayer(3, true, a.make(0), a.make(1)); }},
    };
}

// gtest finds this by argument lookup and prints the name in failures instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PopupStandIn : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::instance().runFirstScene(scene);
        h.step();
        ASSERT_EQ(engine::Director::instance().runningScene(), scene);
    }

    // Builds the case's popup and records it in answers. The popup is not in the scene yet; the
    // test decides when, or whether, to add it.
    engine::Layer* Make() {
        engine::Layer* popup = GetParam().make(answers);
        answers.popup = popup;
        return popup;
    }
    // Has one entry per callback, so comparing with it also proves that the others stayed silent:
    // for ShopBuyItem it is {1, 0}.
    std::vector<int> Once() const {
        std::vector<int> expected(GetParam().callbacks, 0);
        expected[GetParam().expected] = 1;
        return expected;
    }
    std::vector<int> None() const { return std::vector<int>(GetParam().callbacks, 0); }

    engine::testing::Harness h;
    engine::Scene* scene = nullptr;
    // GetParam() works in a member initializer because gtest sets the parameter before it
    // constructs the fixture.
    Answers answers{GetParam().callbacks};
};

TEST_P(PopupStandIn, AnswersOnceOneStepAfterBeingAddedThenLeaves) {
    engine::Layer* popup = Make();
    ASSERT_NE(popup, nullptr);
    // Watches the popup without keeping it alive, so a null at the end shows that nothing else
    // holds it either.
    engine::WeakRef<engine::Layer> alive(popup);
    scene->addChild(popup, 1, 1);
    EXPECT_EQ(answers.runs, None());  // neither inside CreateLayer nor on adding

    const uint64_t added = frame();
    h.step();
    EXPECT_EQ(answers.runs, Once());
    EXPECT_EQ(answers.frames, std::vector<uint64_t>{added + 1});
    // The callback runs before the popup is removed, so it may still use the popup's parent.
    EXPECT_TRUE(answers.stillInParent);
    EXPECT_EQ(scene->getChildByTag(1), nullptr);
    EXPECT_EQ(alive.get(), nullptr);

    h.stepFrames(30);
    EXPECT_EQ(answers.runs, Once());
}

TEST_P(PopupStandIn, AddedDuringAnUpdateAnswersAtTheNextFrame) {
    uint64_t added = 0;
    scene->scheduleOnce(
        [&](float) {
            added = frame();
            scene->addChild(Make());
        },
        0.f, "open");
    h.step();
    // Zero would mean the scheduled lambda did not run, and the check for no answers below would
    // pass for the wrong reason.
    ASSERT_NE(added, 0u);
    EXPECT_EQ(answers.runs, None());
    h.step();
    EXPECT_EQ(answers.runs, Once());
    EXPECT_EQ(answers.frames, std::vector<uint64_t>{added + 1});
}

// The play opens its next popup from a popup's callback, inside the action step.
TEST_P(PopupStandIn, OpenedFromAnotherPopupsAnswerAnswersAtTheNextFrame) {
    uint64_t outerFrame = 0;
    scene->addChild(ShopPopup::CreateLayer(false, [&] {
        outerFrame = frame();
        scene->addChild(Make(), 1, 1);
    }));
    h.step();
    ASSERT_NE(outerFrame, 0u);
    EXPECT_EQ(answers.runs, None());
    h.step();
    EXPECT_EQ(answers.runs, Once());
    EXPECT_EQ(answers.frames, std::vector<uint64_t>{outerFrame + 1});
    EXPECT_EQ(scene->getChildByTag(1), nullptr);
}

TEST_P(PopupStandIn, RemovedOrNeverAddedRunsNothing) {
    engine::Layer* removed = Make();
    engine::WeakRef<engine::Layer> removedAlive(removed);
    scene->addChild(removed);
    removed->removeFromParent();

    // A second record keeps the dropped popup's answers apart from those of the removed one.
    Answers unused(GetParam().callbacks);
    engine::WeakRef<engine::Layer> dropped(GetParam().make(unused));
    h.stepFrames(10);
    EXPECT_EQ(answers.runs, None());
    EXPECT_EQ(unused.runs, None());
    EXPECT_EQ(removedAlive.get(), nullptr);
    EXPECT_EQ(dropped.get(), nullptr);
}

// Taken off without clean-up and put back, a popup still answers only once.
TEST_P(PopupStandIn, EnteringAgainDoesNotAnswerTwice) {
    // The strong reference keeps the popup alive while it is out of the scene and after it has
    // answered, so getParent() can be read at the end.
    engine::RefPtr<engine::Layer> popup(Make());
    scene->addChild(popup.get());
    // With false the pending action survives the removal; if entering again queued another one,
    // the callback would run twice.
    popup->removeFromParent(false);
    scene->addChild(popup.get());
    h.stepFrames(5);
    EXPECT_EQ(answers.runs, Once());
    EXPECT_EQ(popup->getParent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupStandIn, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace

// One-shot effects played again: a ball's impact and an invincible block's
// shine that played to their end are kept by the play and made new for the
// next one, which then shows, stands in the scene and ends exactly as a node
// made for it would; the effects cleared with the play objects are not kept.

#include <cstdio>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/skeleton_durations.h"
#include "engine/nodes/skeleton_node.h"
#include "play_fixture.h"

namespace playtest {
namespace {

constexpr char kImpact[] = "spine/block_impact.json";
constexpr char kShine[] = "spine/invincibility_block.json";
constexpr int kShineTag = 5;

class Effects : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // 0.1 s = 6 frames each.
        engine::SkeletonDurationCache::setOverride(kImpact, "play", 0.1f);
        engine::SkeletonDurationCache::setOverride(kShine, "animation", 0.1f);
    }
    void TearDown() override {
        engine::SkeletonDurationCache::clearOverrides();
        PlayTest::TearDown();
    }

    // A play of one invincible block at (4, 3) and a far block that keeps the wave open.
    GameScene* StartPlay() {
        WriteOneWaveStage(0, {{4, 3, kInvincible}, {0, 17, Normal(0, 9)}});
        return Start(GameMode::Stage, 1);
    }

    // The skeleton children of `parent` made from `json`.
    static std::vector<engine::SkeletonNode*> EffectsOf(engine::Node* parent, const char* json) {
        std::vector<engine::SkeletonNode*> found;
        for (engine::Node* child : parent->getChildren()) {
            auto* effect = dynamic_cast<engine::SkeletonNode*>(child);
            if (effect && effect->jsonFile() == json) found.push_back(effect);
        }
        return found;
    }

    // Everything the play and the drawing read of an effect in its parent.
    static std::string Look(const engine::SkeletonNode* s) {
        const engine::Node* parent = s->getParent();
        bool lastOfItsZ = false;
        if (parent) {
            const auto& siblings = parent->getChildren();
            for (size_t i = 0; i < siblings.size(); ++i)
                if (siblings[i] == s)
                    lastOfItsZ = i + 1 == siblings.size() || siblings[i + 1]->getLocalZOrder() != s->getLocalZOrder();
        }
        char text[400];
        std::snprintf(text, sizeof text,
                      "at (%g, %g) scale (%g, %g) rotation %g anchor (%g, %g) size (%g, %g) z %d tag %d last %d "
                      "opacity %d/%d colour %d,%d,%d visible %d children %zu actions %zu time scale %g "
                      "animation %s/%s time %g",
                      s->getPositionX(), s->getPositionY(), s->getScaleX(), s->getScaleY(), s->getRotation(),
                      s->getAnchorPoint().x, s->getAnchorPoint().y, s->getContentSize().width,
                      s->getContentSize().height, s->getLocalZOrder(), s->getTag(), lastOfItsZ, s->getOpacity(),
                      s->displayedOpacity(), s->getColor().r, s->getColor().g, s->getColor().b, s->isVisible(),
                      s->getChildrenCount(), s->runningActionCount(), s->getTimeScale(), s->currentAnimation(0).c_str(),
                      s->currentAnimation(1).c_str(), s->trackTime(0));
        return text;
    }

    // Frames until the node has left `parent`, or -1.
    int FramesUntilGone(engine::Node* node, engine::Node* parent) {
        return FramesUntil([&] { return node->getParent() != parent; }, 120);
    }
};

TEST_F(Effects, AnImpactPlayedAgainIsItsNodeMadeNewAndPlaysAsTheFirstOne) {
    GameScene* play = StartPlay();
    ASSERT_TRUE(play);
    // The contact rules' mark of an impact at (10, 20) metres, applied by the next frame.
    auto impact = [&] {
        Ball(play)->impactPoint.Set(10, 20);
        Step();
        std::vector<engine::SkeletonNode*> effects = EffectsOf(play, kImpact);
        return effects.size() == 1 ? effects[0] : nullptr;
    };

    engine::SkeletonNode* first = impact();
    ASSERT_TRUE(first);
    const std::string firstLook = Look(first);
    EXPECT_NE(firstLook.find("at (320, 640) scale (2, 2)"), std::string::npos) << firstLook;
    EXPECT_NE(firstLook.find("z 2 tag 10 last 1"), std::string::npos) << firstLook;
    EXPECT_NE(firstLook.find("animation play/"), std::string::npos) << firstLook;
    engine::RefPtr<engine::SkeletonNode> keep(first);  // to tell it apart from a new node
    const int firstLife = FramesUntilGone(first, play);
    EXPECT_EQ(firstLife, 6);
    EXPECT_FALSE(first->getParent());

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        engine::SkeletonNode* again = impact();
        ASSERT_TRUE(again);
        EXPECT_EQ(again, first);  // the same node, made new
        EXPECT_EQ(Look(again), firstLook);
        EXPECT_EQ(FramesUntilGone(again, play), firstLife);
        EXPECT_TRUE(EffectsOf(play, kImpact).empty());
    }

    // Two at once: the kept node and a new one, both as the first was.
    Ball(play)->impactPoint.Set(10, 20);
    ASSERT_TRUE(play->SetBall({200, 400}, {0, 1}, 1, false, 1, true));  // held on the paddle too
    Ball(play, 1)->impactPoint.Set(10, 20);
    Step();
    const std::vector<engine::SkeletonNode*> pair = EffectsOf(play, kImpact);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], first);
    EXPECT_EQ(Look(pair[0]).substr(0, firstLook.find(" last")), firstLook.substr(0, firstLook.find(" last")));
    EXPECT_EQ(Look(pair[1]), firstLook);  // the later one is last of its z
    Frames(firstLife);
    EXPECT_TRUE(EffectsOf(play, kImpact).empty());
}

TEST_F(Effects, AnEffectClearedWithThePlayObjectsGoesAndIsNotKept) {
    GameScene* play = StartPlay();
    ASSERT_TRUE(play);
    engine::SkeletonDurationCache::setOverride(kImpact, "play", 0.5f);  // 30 frames
    Ball(play)->impactPoint.Set(10, 20);
    Step();
    ASSERT_EQ(EffectsOf(play, kImpact).size(), 1u);
    engine::WeakRef<engine::SkeletonNode> played(EffectsOf(play, kImpact)[0]);
    Frames(30);
    ASSERT_TRUE(EffectsOf(play, kImpact).empty());
    ASSERT_TRUE(played.get());  // kept for the next impact

    Ball(play)->impactPoint.Set(5, 7);
    Step();
    ASSERT_EQ(EffectsOf(play, kImpact).size(), 1u);
    EXPECT_EQ(EffectsOf(play, kImpact)[0], played.get());
    Frames(10);
    play->ClearObject(false);
    EXPECT_FALSE(play->getChildByTag(play->effectTag));
    // A new paddle and ball, and the next impact after the clearing: it plays
    // whole and ends by itself.
    play->RunGameAction(GameAction::Launch, 0);
    ASSERT_TRUE(Ball(play));
    Step();
    EXPECT_FALSE(played.get());  // removed with clean-up mid-play: gone, not kept
    Ball(play)->impactPoint.Set(5, 7);
    Step();
    ASSERT_EQ(EffectsOf(play, kImpact).size(), 1u);
    engine::SkeletonNode* next = EffectsOf(play, kImpact)[0];
    EXPECT_NE(Look(next).find("at (160, 224) scale (2, 2)"), std::string::npos) << Look(next);
    EXPECT_EQ(FramesUntilGone(next, play), 30);
    EXPECT_FALSE(play->getChildByTag(play->effectTag));
}

TEST_F(Effects, AShinePlayedAgainIsItsNodeMadeNewOnTheBlock) {
    GameScene* play = StartPlay();
    ASSERT_TRUE(play);
    engine::BodySprite* block = BlockSpriteAt(play, 4, 3);
    ASSERT_TRUE(block);
    ASSERT_TRUE(play->HitBlock(engine::Vec2{4, 3}, 1, {}));
    std::vector<engine::SkeletonNode*> shines = EffectsOf(block, kShine);
    ASSERT_EQ(shines.size(), 1u);
    engine::SkeletonNode* first = shines[0];
    const std::string firstLook = Look(first);
    // At the block's centre (2 x 1 cells of 40 x 40 on the 18-row grid), 18 / 18 scale, z 2, tag 5.
    EXPECT_NE(firstLook.find("at (40, 20) scale (1, 1)"), std::string::npos) << firstLook;
    EXPECT_NE(firstLook.find("z 2 tag 5"), std::string::npos) << firstLook;
    EXPECT_NE(firstLook.find("animation animation/"), std::string::npos) << firstLook;
    engine::RefPtr<engine::SkeletonNode> keep(first);
    ASSERT_TRUE(play->HitBlock(engine::Vec2{4, 3}, 1, {}));  // while it shines: no second one
    EXPECT_EQ(EffectsOf(block, kShine).size(), 1u);
    Step();  // the hit's own frame
    const int life = FramesUntilGone(first, block) + 1;
    EXPECT_EQ(life, 6);
    EXPECT_FALSE(block->getChildByTag(kShineTag));

    ASSERT_TRUE(play->HitBlock(engine::Vec2{4, 3}, 1, {}));
    shines = EffectsOf(block, kShine);
    ASSERT_EQ(shines.size(), 1u);
    EXPECT_EQ(shines[0], first);
    EXPECT_EQ(block->getChildByTag(kShineTag), first);
    EXPECT_EQ(Look(first), firstLook);
    Step();
    EXPECT_EQ(FramesUntilGone(first, block) + 1, life);
}

// The pieces of a block shattered after another one's pieces have gone fade
// and leave frame by frame as those did.
TEST_F(Effects, PiecesOfALaterBlockFadeAndLeaveAsTheFirstOnesDid) {
    WriteOneWaveStage(0, {{2, 5, Normal(0, 1)}, {8, 5, Normal(0, 1)}, {14, 5, Normal(0, 1)}, {0, 17, Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    // Per frame from the hit: the opacities of the pieces, until none is left.
    auto shatter = [&](float x) {
        std::vector<std::string> frames;
        EXPECT_TRUE(play->HitBlock(engine::Vec2{x, 5}, 1, {}));
        EXPECT_EQ(play->fragments.size(), 8u);
        for (int i = 0; i < 60 && !play->fragments.empty(); ++i) {
            std::string opacities;
            for (engine::BodySprite* piece : play->fragments) opacities += std::to_string(piece->getOpacity()) + " ";
            frames.push_back(opacities);
            Step();
        }
        EXPECT_TRUE(play->fragments.empty());
        return frames;
    };
    const std::vector<std::string> first = shatter(2);
    EXPECT_EQ(first.size(), 24u);  // faded out over 0.4 s and removed in the frame the fade ends
    EXPECT_EQ(shatter(8), first);
    EXPECT_EQ(shatter(14), first);
}

}  // namespace
}  // namespace playtest

// The result's figures with the play's result step built for a CPU that
// fuses a multiply and an add into one rounding (as an arm64 build may): the
// gold is computed in float, one rounding per operation, whatever the target.

#include "play_fixture.h"

namespace playtest {
namespace {

class FusedTarget : public PlayTest {};

TEST_F(FusedTarget, TheResultGoldRoundsEachStep) {
    if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "this CPU has no fused multiply-add";
    WriteOpenMapStage(1, 1000, 2000, 3000);
    // (30523 - 424.60022 x 5) x rate: 568 and 284 when each step is rounded,
    // 567.99994 and 283.99997, so 567 and 283, when the first two are fused.
    struct Case {
        bool won;
        int gold;
    } cases[] = {{true, 568}, {false, 284}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won);
        GameScene* play = Start(GameMode::Stage, 1);
        ASSERT_TRUE(play);
        play->playScore = 30523;
        play->playTime = 0x1.a899a8p+8f;
        play->RunGameAction(GameAction::Result, c.won ? 1 : 0);
        EXPECT_EQ(play->resultGold, c.gold);
    }
}

}  // namespace
}  // namespace playtest

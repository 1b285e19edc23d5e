// Stages and waves from the level files, the block grid, and the world's
// static lines.

#include <cmath>

#include "core/MainManager.h"
#include "frontend/MainScene.h"
#include "play_fixture.h"

namespace playtest {
namespace {

// Writes small map and stage files, starts a play from them and checks what was loaded: waves,
// blocks, grid geometry, lives, speeds and the static edges of the physics world. Files have to be
// written before the play starts, since the scene reads them while it is created. Most checks look
// at the scene before a frame has run, so hits and deaths show up as marks on blocks that are
// still on the board. Levels that give no wave are tried through the scene factory directly, and
// the result is recognised as the main menu by its children.
class StageLoading : public PlayTest {};

// Looks through the direct children, because the menu is a node inside the scene and not the scene
// itself. A null scene gives false, so a factory that returned nothing would fail the expectation
// instead of crashing.
bool IsMainMenu(engine::Scene* scene) {
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<MainScene*>(child)) return true;
    return false;
}

TEST_F(StageLoading, WavesFollowTheReadableMapsOfTheStage) {
    // Five waves whose second map is missing: four waves, the third file
    // wave becoming wave 1.
    WriteMap(MapType::Normal, 10, 0, {{0, 0, Normal(1, 1)}});
    WriteMap(MapType::Normal, 12, 1, {{0, 0, Normal(2, 1)}, {4, 4, kBomb}}, 2, 300);
    // This map has no blocks, yet it still counts as a wave: it becomes waveDatas[2] and adds
    // nothing to the queue.
    WriteMap(MapType::Boss, 3, 2, {}, 4, 50);
    WriteMap(MapType::Gold, 16, 0, {{1, 1, kGold}});
    // Each row holds map type, map number, enemy bits, enemy maximum and ball speed. Map 11 is
    // never written, so its whole row drops out, speed 22 included, and the row with speed 23
    // moves up to index 1.
    WriteStage(7,
               {{MapType::Normal, 10, 0b00101, 3, 21},
                {MapType::Normal, 11, 0, 0, 22},
                {MapType::Normal, 12, 0b11111, 9, 23},
                {MapType::Boss, 3, 0, 0, 24},
                {MapType::Gold, 16, 0, 0, 25}},
               900, 1800, 2700);

    GameScene* play = Start(GameMode::Stage, 7);
    ASSERT_TRUE(play);
    ASSERT_EQ(play->waveDatas.size(), 4u);
    EXPECT_EQ(play->starScores[0], 900);
    EXPECT_EQ(play->starScores[2], 2700);
    EXPECT_EQ(play->lives, 1);  // two, one spent on the first life

    const WaveData& first = play->waveDatas[0];
    EXPECT_EQ(first.cols, 18);
    EXPECT_FLOAT_EQ(first.ballSpeed, 21);
    // Bit i of the mask switches enemyKinds[i]: 0b00101 sets kinds 0 and 2 and leaves kind 1 off.
    EXPECT_TRUE(first.enemyKinds[0]);
    EXPECT_FALSE(first.enemyKinds[1]);
    EXPECT_TRUE(first.enemyKinds[2]);
    EXPECT_EQ(first.MaxNum, 3);
    const WaveData& second = play->waveDatas[1];
    // The third argument of WriteMap selects the grid size: 0 gives 18 columns, 1 gives 22 and 2
    // gives 26.
    EXPECT_EQ(second.cols, 22);
    EXPECT_EQ(second.rows, 22);
    EXPECT_FLOAT_EQ(second.ballSpeed, 23);
    EXPECT_EQ(second.BossKind, 2);
    EXPECT_EQ(second.BossHp, 300);
    EXPECT_EQ(play->waveDatas[2].cols, 26);
    EXPECT_EQ(play->waveDatas[3].BossHp, 0);

    // The first wave is on the board; the others wait in the queue.
    ASSERT_EQ(play->blocks.size(), 1u);
    EXPECT_EQ(BlockAt(play, 0, 0)->colour, 1);
    // Four slots are enough because the wave count was asserted to be 4 above; a larger wave index
    // would write past the array.
    size_t queued[4] = {};
    for (const auto& [wave, status] : play->pendingBlocks) ++queued[wave];
    // The first wave's entry is still in the queue although its block is already on the board, so
    // placing a wave does not remove its entries.
    EXPECT_EQ(queued[0], 1u);
    EXPECT_EQ(queued[1], 2u);
    EXPECT_EQ(queued[3], 1u);
    EXPECT_EQ(play->gridCols, 18);
    // The field is 720 px wide whatever the grid, so 18 columns give 720 / 18 = 40 px.
    EXPECT_FLOAT_EQ(play->cellSize.width, 40);
}

TEST_F(StageLoading, BlockValuesGiveKindFootprintHitPointsAndImage) {
    WriteOneWaveStage(0, {
                             {0, 0, Normal(6, 7)},   // red, 7 hit points: image 04
                             {2, 0, Normal(3, 12)},  // orange, 12
                             {4, 0, Normal(0, 0)},   // no hit points: image 01
                             {6, 0, Normal(8, 2)},   // a colour outside the table
                             {8, 0, kBomb + 17},
                             {10, 0, kMissile},
                             {12, 0, kInvincible + 9999},
                             {14, 0, kGold},
                             {15, 0, kGold + 10000},  // above every kind: nothing
                             {16, 0, 9999},           // below: nothing
                         });
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    // Ten entries are written and eight become blocks: the last two values lie outside the known
    // kinds and are dropped without failing the load.
    ASSERT_EQ(play->blocks.size(), 8u);

    struct Case {
        int x;
        BlockKind kind;
        int hp;
        float width;
        int score;
        const char* image;
    } cases[] = {
        {0, BlockKind::Normal, 7, 2, 50, "block_red_04.webp"},
        {2, BlockKind::Normal, 12, 2, 50, "block_orange_04.webp"},
        {4, BlockKind::Normal, 0, 2, 50, "block_blue_01.webp"},
        {6, BlockKind::Normal, 2, 2, 50, "block_blue_02.webp"},
        {8, BlockKind::Bomb, 1, 2, 20, "block_bomb.webp"},
        {10, BlockKind::Missile, 1, 2, 30, "block_missle.webp"},
        {12, BlockKind::Invincibility, 1, 2, 0, "block_invincibility.webp"},
        {14, BlockKind::Gold, 1, 1, 0, "block_gold.webp"},
    };
    // For normal blocks the image number follows the hit points but stays within 01 to 04: 2 gives
    // 02, 7 and 12 both give 04, and 0 gives 01. Colour 8 falls back to blue. An offset added to a
    // special kind, such as kBomb + 17, changes neither its kind nor its single hit point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        BlockStatus* status = BlockAt(play, c.x, 0);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->kind, c.kind);
        EXPECT_EQ(status->hp, c.hp);
        EXPECT_EQ(status->size, engine::Size(c.width, 1));
        EXPECT_EQ(status->scoreValue, c.score);
        EXPECT_EQ(play->GetBlockSpriteStr(status), c.image);
        engine::BodySprite* sprite = BlockSpriteAt(play, c.x, 0);
        EXPECT_EQ(sprite->getContentSize(), engine::Size(40 * c.width, 40));
        // A block's position is the lower left corner of its first cell, not its centre: column 2
        // starts at 2 * 40 = 80, and row 0 lies at y = 306, the bottom of the grid.
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(40.f * c.x, 306));
        EXPECT_EQ(sprite->getParent(), play->blockLayer);
        // The body is kept in metres, so kPtm converts it back to pixels; sprite and body must
        // agree as soon as the block is created.
        const b2Vec2 p = BodyOf(sprite)->GetPosition();
        EXPECT_NEAR(p.x * kPtm, 40.f * c.x, 1e-3);
        EXPECT_NEAR(p.y * kPtm, 306, 1e-3);
    }
    // The block with no hit points breaks at the first hit.
    EXPECT_TRUE(play->HitBlock(engine::Vec2{4, 0}, 1, {}));
    EXPECT_TRUE(BlockAt(play, 4, 0)->isDead);
}

TEST_F(StageLoading, TwoCellBlocksMustLieInsideTheGrid) {
    WriteOneWaveStage(0, {
                             {17, 0, Normal(0, 1)},  // reaches column 18: refused
                             {16, 2, Normal(0, 1)},  // columns 16 and 17: accepted
                             {17, 17, kGold},        // one cell in the corner: accepted
                             {-1, 4, Normal(0, 1)},
                             {0, 18, Normal(0, 1)},
                         });
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->blocks.size(), 2u);
    EXPECT_TRUE(BlockAt(play, 16, 2));
    EXPECT_TRUE(BlockAt(play, 17, 17));
    EXPECT_FALSE(play->SetBlock({17, 5}, BlockKind::Normal, {2, 1}, 1, 0));
    EXPECT_TRUE(play->SetBlock({16, 5}, BlockKind::Normal, {2, 1}, 1, 0));

    // Either half of a wide block finds it by cell; outside the grid nothing.
    EXPECT_TRUE(play->HitBlock(engine::Vec2{17, 2}, 1, {}));
    // No frame has run since the hit, so the dead block can still be found on the board. Until it
    // is removed, isDead is what makes the next hit on it return false.
    EXPECT_TRUE(BlockAt(play, 16, 2)->isDead);
    EXPECT_FALSE(play->HitBlock(engine::Vec2{17, 2}, 1, {}));  // already dead
    EXPECT_FALSE(play->HitBlock(engine::Vec2{18, 5}, 1, {}));
    EXPECT_FALSE(play->HitBlock(engine::Vec2{3, 3}, 1, {}));  // no block there
}

TEST_F(StageLoading, GridGeometryPerSize) {
    WriteOneWaveStage(1, {{20, 21, Normal(0, 1)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->gridCols, 22);
    // 720 / 22 = 32.7273. Cell (21, 21) then starts at 21 * 32.7273 = 687.27 across and 306 +
    // 687.27 = 993.27 up.
    EXPECT_NEAR(play->cellSize.width, 32.7273f, 1e-3);
    const engine::Vec2 corner = play->GetBlockPositionFromIndex({21, 21});
    EXPECT_NEAR(corner.x, 687.27f, 0.01f);
    EXPECT_NEAR(corner.y, 993.27f, 0.01f);
    // Index 22 is one past the last cell, so this gives the grid's upper right corner: 306 + 720 =
    // 1026. The function converts the index without limiting it to the grid.
    const engine::Vec2 top = play->GetBlockPositionFromIndex({22, 22});
    EXPECT_NEAR(top.x, 720, 1e-3);
    EXPECT_NEAR(top.y, 1026, 1e-3);
}

TEST_F(StageLoading, ModesLoadTheirMapsSpeedsAndLives) {
    WriteMap(MapType::Gold, 16, 0, {{0, 0, kGold}});
    WriteMap(MapType::Normal, 1, 0, {{0, 0, Normal(0, 1)}});
    WriteMap(MapType::Normal, 566, 0, {{0, 0, Normal(0, 1)}}, 7, 100);  // an unknown boss kind
    // With a count of 1, Time mode has map 1 to play. Its number 3 is not a map number, as this
    // test writes no map 3, but stageNumber still reports it.
    MainManager::GetInstance()->normalMapCount = 1;

    struct Case {
        GameMode mode;
        int number;
        int lives;  // after the first life began
        bool enemies;
    } cases[] = {
        {GameMode::GoldStage, 16, 0, false},
        {GameMode::Time, 3, 1, true},
        {GameMode::Multi, 566, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameScene* play = Start(c.mode, c.number);
        ASSERT_TRUE(play);
        ASSERT_EQ(play->waveDatas.size(), 1u);
        EXPECT_EQ(play->stageNumber, c.number);
        EXPECT_EQ(play->lives, c.lives);
        EXPECT_FLOAT_EQ(play->ballSpeed, 21);
        // None of these modes has a stage file here, so the star scores are default values.
        EXPECT_EQ(play->starScores[1], 200);
        EXPECT_EQ(play->waveDatas[0].enemyKinds[4], c.enemies);
        EXPECT_EQ(play->enemyBudget, c.enemies ? 65535 : 0);
        EXPECT_EQ(play->waveDatas[0].BossHp, 0);  // the boss kind 7 of map 566 means no boss
    }
}

TEST_F(StageLoading, NoPlayableWaveLeadsToTheMainMenu) {
    // Maps 567 and 0 do exist, so the two versus cases below are refused because of their numbers
    // and not because a file is missing.
    WriteMap(MapType::Normal, 567, 0, {{0, 0, Normal(0, 1)}});
    WriteMap(MapType::Normal, 0, 0, {{0, 0, Normal(0, 1)}});
    WriteStage(2, {{MapType::Normal, 40, 0, 0, 21}});  // its only map is missing
    struct Case {
        GameMode mode;
        int number;
    } cases[] = {
        {GameMode::Stage, 1},       // no stage file
        {GameMode::Stage, 2},       // no readable map
        {GameMode::GoldStage, 56},  // no gold map
        {GameMode::Multi, 567},     // versus maps run from 1 to 566
        {GameMode::Multi, 0},      {static_cast<GameMode>(6), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        engine::Scene* scene = GameScene::createScene(c.mode, c.number, "");
        EXPECT_TRUE(IsMainMenu(scene));
    }
}

TEST_F(StageLoading, BallSpeedCarriesHalfWayIntoTheNextWave) {
    WriteMap(MapType::Normal, 1, 0, {{0, 0, Normal(0, 1)}});
    WriteStage(1, {{MapType::Normal, 1, 0, 0, 21}, {MapType::Normal, 1, 0, 0, 21}, {MapType::Normal, 1, 0, 0, 21}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    // Half of the speed gained is carried over, cut to a whole number: 25 is 4 above 21 and gives
    // 21 + 2 = 23, while 26 is 5 above, and its 2.5 is also cut to 2.
    for (float raised : {25.f, 26.f}) {
        play->ballSpeed = raised;
        // Set again on each pass, so that both speeds enter the same wave from the same state.
        play->waveIndex = 1;
        play->SetWave(1);
        EXPECT_FLOAT_EQ(play->ballSpeed, 23);
    }
}

TEST_F(StageLoading, TheFieldHasItsFiveTwoSidedLines) {
    WriteOneWaveStage(0, {{0, 0, Normal(0, 1)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    struct Seen {
        int edges = 0;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    } seen[9];
    // Edges are gathered by their filter's group index, which tells the lines apart. The two range
    // asserts come before the index is used, as seen has only nine slots.
    for (b2Body* body = play->world->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetShape()->GetType() != b2Shape::e_edge) continue;
            const int group = f->GetFilterData().groupIndex;
            ASSERT_GE(group, 3);
            ASSERT_LE(group, 8);
            auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
            // A one-sided edge in Box2D collides from one side only; these lines have to stop
            // bodies coming from either side.
            EXPECT_FALSE(edge->m_oneSided);
            Seen& s = seen[group];
            ++s.edges;
            for (b2Vec2 v : {edge->m_vertex1, edge->m_vertex2}) {
                // Edge vertices are local to their body, so they are moved to world space before
                // being scaled to pixels.
                const b2Vec2 w = body->GetWorldPoint(v);
                s.minX = std::min(s.minX, w.x * kPtm);
                s.maxX = std::max(s.maxX, w.x * kPtm);
                s.minY = std::min(s.minY, w.y * kPtm);
                s.maxY = std::max(s.maxY, w.y * kPtm);
            }
        }
    }
    const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    EXPECT_EQ(seen[5].edges, 3);  // left wall, top, right wall
    // One group holds three edges, so the five lines are seven edges in all. The right wall and
    // the top lie just outside the grid's own limits of 720 and 1026.
    EXPECT_TRUE(near(seen[5].minX, 0) && near(seen[5].maxX, 721) && near(seen[5].maxY, 1028));
    for (auto [group, y] : {std::pair{3, 1027.f}, {4, 1281.f}, {7, 0.f}, {8, 306.f}}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(seen[group].edges, 1);
        EXPECT_TRUE(near(seen[group].minX, 0) && near(seen[group].maxX, 720));
        EXPECT_TRUE(near(seen[group].minY, y) && near(seen[group].maxY, y));
    }
    // Before the first frame both values are -1; the step below replaces the enemy count with the
    // one block on the board.
    EXPECT_EQ(play->enemyRemainBlockCount, -1);
    EXPECT_FLOAT_EQ(play->autoWallTimer, -1.f);
    Step();
    EXPECT_EQ(play->enemyRemainBlockCount, 1);  // the player's own count of the first playing frame
}

}  // namespace
}  // namespace playtest

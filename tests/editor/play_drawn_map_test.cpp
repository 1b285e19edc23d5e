// A map drawn and a stage assembled in the editor play in the game.

#include <gtest/gtest.h>

#include "core/MainManager.h"
#include "editor_fixture.h"
#include "gameplay/BlockStatus.h"
#include "gameplay/GameScene.h"
#include "gameplay/WaveData.h"

namespace editortest {
namespace {

using engine::KeyCode;

class PlayDrawnMap : public EditorTest {};

TEST_F(PlayDrawnMap, TheGameLoadsTheStageAndMapTheEditorSaved) {
    click(460, 808);  // a 22 grid
    key(KeyCode::W);
    editor->hitPointChoice->select(2);
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    key(KeyCode::E);
    drag({{20, 21}});  // a bomb at the top right corner
    click(380, 908);   // SAVE: mapData/N_00001
    key(KeyCode::TAB);
    click(120, 810);  // Add Wave: normal map 1
    click(380, 908);  // SAVE: mapData/S_00001
    key(KeyCode::ESCAPE);

    MainManager::GetInstance()->Init();
    engine::Scene* scene = GameScene::createScene(GameMode::Stage, 1, "");
    ASSERT_NE(scene, nullptr);
    engine::Director::instance().replaceScene(scene);
    step(3);
    GameScene* play = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* p = dynamic_cast<GameScene*>(child)) play = p;
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->waveDatas.size(), 1u);
    EXPECT_EQ(play->waveDatas[0].cols, 22);
    std::vector<std::pair<engine::Vec2, BlockKind>> blocks;
    for (const auto& [wave, status] : play->pendingBlocks) blocks.emplace_back(status.cell, status.kind);
    EXPECT_EQ(blocks, (std::vector<std::pair<engine::Vec2, BlockKind>>{
                          {{0, 0}, BlockKind::Normal}, {{2, 0}, BlockKind::Normal}, {{20, 21}, BlockKind::Bomb}}));
    EXPECT_EQ(play->pendingBlocks[0].second.hp, 3);
}

}  // namespace
}  // namespace editortest

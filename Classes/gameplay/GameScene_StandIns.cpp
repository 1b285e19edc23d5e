// The parts of the play that are not built yet: item drops, the paid
// weapons and the pay-item menu. Each keeps the flow going
// and changes nothing else.

#include <utility>

#include "gameplay/GameScene.h"

using engine::Vec2;

bool GameScene::SetItem(Vec2, bool, ItemKind, float) { return false; }

bool GameScene::SetBullet(Vec2, bool, bool, int, bool) { return false; }

bool GameScene::SetRocket(Vec2) { return false; }

bool GameScene::SetAutoWall() { return false; }

bool GameScene::SetSideShot() { return false; }

bool GameScene::SetForceShot() { return false; }

void GameScene::ClearAutoWall() {}

void GameScene::ShowPayItem() {
    if (playState != PlayState::Playing) return;
    isPayItemShown = true;
}

void GameScene::HidePayItem() { isPayItemShown = false; }

void GameScene::OnClick_Item(engine::Ref*, int index) { RunGameAction(GameAction::PayItem, index); }

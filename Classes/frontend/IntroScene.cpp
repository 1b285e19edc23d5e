/*
 * Shows the logo over a white sprite, then lets a one-shot timer pick the scene that follows. init
 * builds the picture and starts the timer. skip loads the sounds and branches on the first-run
 * flag and on MoreManager's answer. When a returning player goes straight to the main menu, skip
 * also asks the new menu layer for its cross popup.
 */
#include "frontend/IntroScene.h"

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "frontend/MainScene.h"
#include "frontend/MoreManager.h"
#include "frontend/MoreScene.h"

IntroScene* IntroScene::create() { return engine::createRef<IntroScene>(); }

engine::Scene* IntroScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    IntroScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool IntroScene::init() {
    if (!engine::Layer::init()) return false;
    const engine::Vec2 safe = MainManager::GetInstance()->safeareaScale;
    setScale(safe.x, safe.y);

    engine::Sprite* white = engine::Sprite::createSolid({720, 1280});
    if (!white) return false;
    white->setColor(engine::Color3B::WHITE);
    white->setPosition(360, 640);
    // The inverse scale cancels the layer's safe-area scale, so the white still covers 720 x 1280:
    // at safe.x = 0.8 the sprite is scaled by 1.25, and 0.8 * 1.25 = 1.
    white->setScale(1 / safe.x, 1 / safe.y);
    addChild(white);

    engine::Sprite* logo = engine::Sprite::create("etc/CI_tarvelo720x1280.webp");
    if (!logo) return false;
    logo->setPosition(360, 640);
    addChild(logo, 5);

    scheduleOnce([this](float dt) { skip(dt); }, kShowSeconds, "IntroScene::skip");
    return true;
}

void IntroScene::skip(float) {
    AudioManager::GetInstance()->OnCacheDataLoad();
    engine::Director& director = engine::Director::instance();
    const engine::Transition fade = engine::Transition::fade(0.2f);
    // A first run leaves before isMoreViewOk is asked, so the catalogue's one random draw is not
    // spent here.
    if (MainManager::GetInstance()->isFirstRun) {
        director.replaceScene(MainScene::createScene(), fade);
        return;
    }
    // A promotion screen that cannot be built leaves the road to the main menu.
    if (MoreManager::getInstance()->isMoreViewOk()) {
        if (engine::Scene* promotion = MoreScene::CreateScene()) {
            director.replaceScene(promotion, fade);
            return;
        }
    }
    engine::Scene* menu = MainScene::createScene();
    if (!menu) return;
    director.replaceScene(menu, fade);
    // The scene's first child is its camera; the menu layer comes next.
    if (menu->getChildrenCount() > 1)
        if (auto* layer = dynamic_cast<MainScene*>(menu->getChildren()[1])) layer->OnCrossPopup();
}

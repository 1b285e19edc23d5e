#include "frontend/MainScene.h"

#include "engine/scene/scene.h"

engine::Scene* MainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainScene* layer = create(); scene && layer) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() { return engine::createRef<MainScene>(); }

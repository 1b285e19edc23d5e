#include "frontend/AgreeScene.h"

AgreeScene* AgreeScene::create() { return engine::createRef<AgreeScene>(); }

engine::Scene* AgreeScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}

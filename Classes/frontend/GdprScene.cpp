#include "frontend/GdprScene.h"

GdprScene* GdprScene::create() { return engine::createRef<GdprScene>(); }

engine::Scene* GdprScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}

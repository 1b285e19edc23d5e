#include "frontend/MoreScene.h"

MoreScene* MoreScene::create() { return engine::createRef<MoreScene>(); }

engine::Scene* MoreScene::CreateScene() {
    engine::Scene* scene = engine::Scene::create();
    MoreScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

#include "frontend/IntroScene.h"

IntroScene* IntroScene::create() { return engine::createRef<IntroScene>(); }

engine::Scene* IntroScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}

#pragma once
// The main menu. For now an empty scene that the play returns to.

#include "engine/scene/layer.h"

namespace engine {
class Scene;
}

class MainScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MainScene* create();
};

#pragma once
// The logo scene (placeholder until the front end builds it: it shows nothing and waits).

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

class IntroScene : public engine::Layer {
public:
    static IntroScene* create();
    // A new scene holding one new layer of this class.
    static engine::Scene* createScene();
};

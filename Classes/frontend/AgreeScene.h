#pragma once
// The first-run terms scene (placeholder until the front end builds it: it shows nothing and waits).

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

class AgreeScene : public engine::Layer {
public:
    static AgreeScene* create();
    // A new scene holding one new layer of this class.
    static engine::Scene* createScene();
};

#pragma once
// The consent scene (placeholder until the front end builds it: it shows nothing and waits).

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

class GdprScene : public engine::Layer {
public:
    static GdprScene* create();
    // A new scene holding one new layer of this class.
    static engine::Scene* createScene();
};

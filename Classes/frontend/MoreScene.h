#pragma once
// The cross-promotion screen (placeholder until the feature is built: an
// empty scene, which nothing opens while the catalogue is never ready).

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

class MoreScene : public engine::Layer {
public:
    static MoreScene* create();
    // A new scene holding one new layer of this class.
    static engine::Scene* CreateScene();
};

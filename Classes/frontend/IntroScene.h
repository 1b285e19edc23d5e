#pragma once
// The logo scene: the maker's logo on white for 1.5 s; then the sounds are
// preloaded and the main menu opens (a first run), or for a returning player
// the cross-promotion screen when its catalogue allows it, else the main menu.

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

class IntroScene : public engine::Layer {
public:
    // How long the logo shows.
    static constexpr float kShowSeconds = 1.5f;

    static IntroScene* create();
    // A new scene holding one new layer of this class.
    static engine::Scene* createScene();
    bool init() override;

    // The timed step to the next scene.
    void skip(float dt);
};

#pragma once
// The consent scene: shown at launch (or after the terms scene) when consent
// is due. It shows the consent popup's start-up page and moves on to the
// logo scene once the player agreed; a spinner stands in while a country
// check would be pending.

#include "engine/nodes/sprite.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "frontend/GdprPopup.h"

class GdprScene : public engine::Layer {
public:
    GdprScene();
    ~GdprScene() override;
    static GdprScene* create();
    // A new scene holding one new layer of this class.
    static engine::Scene* createScene();
    bool init() override;
    // Shows the popup or the spinner as the consent manager's flags say.
    void update(float dt) override;

    GdprPopup* popup() const { return gdprPopup; }
    engine::Sprite* spinner() const { return loadingSprite; }

private:
    // Once: stops the update and fades to the logo scene.
    void MoveOn();

    engine::Sprite* loadingSprite = nullptr;
    GdprPopup* gdprPopup = nullptr;
    bool moving = false;
};

#pragma once
// The application delegate: the engine's application object for this game.

#include "engine/base/types.h"
#include "engine/scene/application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    // The size the game lays itself out in (720 x 1280), stretched over the whole screen.
    static engine::Size DesignResolutionSize();

    // Colour 8/8/8/8, depth 24, stencil 8.
    engine::GLContextAttrs contextAttributes() override;
    // Creates the view, sets 60 frames per second and the design size, reads
    // the game state, and runs the first scene.
    bool onLaunch() override;
    // The start-up without the first scene: the view, 60 frames per second,
    // the design size, the game state and the consent check.
    void StartUp();
    // Leaving and returning only stop and restart the frame loop.
    void onBackground() override;
    void onForeground() override;
};

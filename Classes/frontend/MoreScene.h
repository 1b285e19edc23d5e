#pragma once
// The cross-promotion screen: the downloaded background, twelve app icons on
// their frames in a grid, a more button, a pulsing start button and a close
// button. A tap on an icon opens that app's store page through the host, the
// more button the host's list of the maker's apps; start, close and the back
// key go on to the main menu. It is created only once the catalogue is ready,
// so every file it shows is there; it reads the manager once, when built.

#include "engine/base/ref_ptr.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/layer.h"
#include "frontend/MoreManager.h"

namespace engine {
class Scene;
}

// The screen's layout by TARV_SCREEN, as fractions of the visible width and height.
struct MoreSceneLayout {
    float x0;           // left edge of the grid and of the more button, x w
    float rightMargin;  // distance of the start button from the right edge, x w
    float y0;           // bottom edge of the grid, x h
    float buttonY;      // bottom edge of the more and start buttons, x h
    float xStep;        // distance between columns, x w
    float yStep;        // distance between rows, x h
    int rows;
    int columns;

    static const MoreSceneLayout& For(TARV_SCREEN screen);
};

class MoreScene : public engine::Layer {
public:
    // Null when the screen cannot be built (its background gone since the
    // catalogue was ready): the caller then stays where it is.
    static engine::Scene* CreateScene();
    static MoreScene* create();

    MoreScene();
    ~MoreScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // An icon: opens its app's store page. The screen stays.
    void menuItemsCallback(engine::Ref* sender);
    // The more button: the host's list of apps. The screen stays.
    void menuMoreCallback(engine::Ref* sender);
    // Start and close: on to the main menu.
    void menuStartCallback(engine::Ref* sender);
    void onKeyPressed(engine::KeyCode code, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    const _IconInfo& Icon(int i) const { return icons[i]; }

private:
    _IconInfo icons[MoreManager::kIconCount];
    engine::RefPtr<engine::KeyboardListener> keyListener;
};

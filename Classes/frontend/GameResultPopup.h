#pragma once
// The board that ends every play: retry, next stage or back to the menu.
// Placeholder until the front end draws it: it goes back to the menu by
// itself one action step after it is shown (see PopupPlaceholder.h).

#include <functional>
#include <vector>

#include "engine/scene/layer.h"
#include "gameplay/GameTypes.h"

class GameResultPopup : public engine::Layer {
public:
    static GameResultPopup* create();
    // data: the play's result figures, laid out by mode.
    static GameResultPopup* CreateLayer(GameMode mode, std::vector<int> data, std::function<void()>&& onRetry,
                                        std::function<void()>&& onNext, std::function<void()>&& onMenu);

    GameMode GetMode() const { return mode; }
    const std::vector<int>& GetData() const { return data; }

    void onEnter() override;

private:
    std::function<void()> retryCallback;
    std::function<void()> nextCallback;
    std::function<void()> menuCallback;
    GameMode mode = GameMode::Stage;
    std::vector<int> data;
    bool answerQueued = false;
};

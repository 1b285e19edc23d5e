#pragma once
// The pause screen over the play: exit, (retry) and continue.
// Placeholder until the front end draws it: it chooses exit by itself one
// action step after it is shown (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"

class GamePausePopup : public engine::Layer {
public:
    static GamePausePopup* create();
    // The flag has no effect.
    static GamePausePopup* CreateLayer(bool flag, std::function<void()>&& onExit, std::function<void()>&& onRetry,
                                       std::function<void()>&& onContinue);

    void onEnter() override;

private:
    std::function<void()> exitCallback;
    std::function<void()> retryCallback;
    std::function<void()> continueCallback;
    bool answerQueued = false;
};

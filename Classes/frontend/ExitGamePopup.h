#pragma once
// The question whether to leave the game, with a more-games button.
// Placeholder until the main-menu notices are drawn: it answers No by
// itself one action step after it is shown (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"

class ExitGamePopup : public engine::Layer {
public:
    static ExitGamePopup* create();
    static ExitGamePopup* CreateLayer(std::function<void()>&& onYes, std::function<void()>&& onNo,
                                      std::function<void()>&& onMoreGames);
    void onEnter() override;

private:
    std::function<void()> yesCallback;
    std::function<void()> noCallback;
    std::function<void()> moreGamesCallback;
    bool answerQueued = false;
};

#pragma once
// The offer of one more life for gold when the last life is lost.
// Placeholder until the front end draws it: one action step after it is shown
// it says yes when the player's gold covers the price, and otherwise declines
// as the offer's own time-out does, so a player without gold is not offered
// the shop again and again (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"
#include "gameplay/GameTypes.h"

class ContinuePopup : public engine::Layer {
public:
    static ContinuePopup* create();
    // currentWave counts from 0; bit i of bossWaveMask marks wave i as a boss wave.
    static ContinuePopup* CreateLayer(GameMode mode, int stage, int currentWave, int waveCount, int bossWaveMask,
                                      int price, std::function<void()>&& onYes, std::function<void()>&& onNo);

    GameMode GetMode() const { return mode; }
    int GetStage() const { return stage; }
    int GetCurrentWave() const { return currentWave; }
    int GetWaveCount() const { return waveCount; }
    int GetBossWaveMask() const { return bossWaveMask; }
    int GetPrice() const { return price; }

    void onEnter() override;

private:
    std::function<void()> yesCallback;
    std::function<void()> noCallback;
    GameMode mode = GameMode::Stage;
    int stage = 0;
    int currentWave = 0;
    int waveCount = 0;
    int bossWaveMask = 0;
    int price = 0;
    bool answerQueued = false;
};

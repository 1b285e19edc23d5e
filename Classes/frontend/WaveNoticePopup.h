#pragma once
// The notice that announces a wave.
// Placeholder until the front end draws it: it is done one action step after
// it is shown instead of after its time (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"
#include "gameplay/GameTypes.h"

class WaveNoticePopup : public engine::Layer {
public:
    static WaveNoticePopup* create();
    // currentWave counts from 0; bit i of bossWaveMask marks wave i as a boss wave.
    static WaveNoticePopup* CreateLayer(GameMode mode, int stage, int currentWave, int waveCount, int bossWaveMask,
                                        std::function<void()>&& onDone);

    GameMode GetMode() const { return mode; }
    int GetStage() const { return stage; }
    int GetCurrentWave() const { return currentWave; }
    int GetWaveCount() const { return waveCount; }
    int GetBossWaveMask() const { return bossWaveMask; }

    void onEnter() override;

private:
    std::function<void()> doneCallback;
    GameMode mode = GameMode::Stage;
    int stage = 0;
    int currentWave = 0;
    int waveCount = 0;
    int bossWaveMask = 0;
    bool answerQueued = false;
};

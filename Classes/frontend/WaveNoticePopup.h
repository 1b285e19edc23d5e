#pragma once
// The notice that announces a wave: it fades in, stays and fades out over
// its time (2 s; 1 s in the endless mode), then runs its done callback and
// goes. A numbered stage also shows the wave-progress row. The back key
// ends it early with a click.

#include <functional>

#include "engine/scene/layer.h"
#include "gameplay/GameTypes.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

class WaveNoticePopup : public engine::Layer {
public:
    WaveNoticePopup();
    ~WaveNoticePopup() override;

    static WaveNoticePopup* create();
    // currentWave counts from 0; bit i of bossWaveMask marks wave i as a boss wave.
    static WaveNoticePopup* CreateLayer(GameMode mode, int stage, int currentWave, int waveCount, int bossWaveMask,
                                        std::function<void()>&& onDone);

    bool init() override;
    void update(float dt) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void OnSetNodes();
    void OnRefresh();

    GameMode GetMode() const { return mode; }
    int GetStage() const { return stage; }
    int GetCurrentWave() const { return currentWave; }
    int GetWaveCount() const { return waveCount; }
    int GetBossWaveMask() const { return bossWaveMask; }
    float GetTimeLeft() const { return timeLeft; }
    engine::Node* GetRoot() const { return root; }
    engine::Node* GetRow() const { return row; }
    engine::Label* GetWaveLabel() const { return waveLabel; }

private:
    void End(bool click);

    std::function<void()> doneCallback;
    float timeLeft = 0.f;
    GameMode mode = GameMode::Stage;
    int stage = 0;
    int currentWave = 0;
    int waveCount = 0;
    int bossWaveMask = 0;
    engine::Node* root = nullptr;
    engine::Node* row = nullptr;
    engine::Label* waveLabel = nullptr;
    bool endQueued = false;
    bool closed = false;
};

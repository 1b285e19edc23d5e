#pragma once
// The offer of one more life for gold when the last life is lost: the price,
// the player's gold, the stage or wave, and a 16-second count-down. Yes runs
// the payment; no, the close button, the back key and the end of the
// count-down decline. A gold purchase made meanwhile shows at once.

#include <functional>

#include "engine/scene/layer.h"
#include "gameplay/GameTypes.h"

namespace engine {
class Button;
class Label;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class ContinuePopup : public engine::Layer {
public:
    ContinuePopup();
    ~ContinuePopup() override;

    static ContinuePopup* create();
    // currentWave counts from 0; bit i of bossWaveMask marks wave i as a boss wave.
    static ContinuePopup* CreateLayer(GameMode mode, int stage, int currentWave, int waveCount, int bossWaveMask,
                                      int price, std::function<void()>&& onYes, std::function<void()>&& onNo);

    bool init() override;
    void update(float dt) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void OnSetNodes();
    void OnRefresh();
    void OnReceiveMessage(signed char* message);
    void OnClick_Yes(engine::Ref* sender);
    void OnClick_No(engine::Ref* sender);
    // Bound to no button.
    void OnClick_Store(engine::Ref* sender);

    GameMode GetMode() const { return mode; }
    int GetStage() const { return stage; }
    int GetCurrentWave() const { return currentWave; }
    int GetWaveCount() const { return waveCount; }
    int GetBossWaveMask() const { return bossWaveMask; }
    int GetPrice() const { return price; }
    float GetTimeLeft() const { return timeLeft; }
    engine::Node* GetRow() const { return row; }
    engine::Sprite* GetTitleImage() const { return titleImage; }
    engine::Sprite* GetWaveCaption() const { return waveCaption; }
    engine::Label* GetGoldLabel() const { return goldLabel; }
    engine::Label* GetStageLabel() const { return stageLabel; }
    engine::Label* GetCountDownLabel() const { return countDownLabel; }
    engine::Label* GetPriceLabel() const { return priceLabel; }
    engine::Button* GetCloseButton() const { return closeButton; }
    engine::Button* GetPayButton() const { return payButton; }

private:
    std::function<void()> yesCallback;
    std::function<void()> noCallback;
    float timeLeft = 0.f;
    GameMode mode = GameMode::Stage;
    int stage = 0;
    int currentWave = 0;
    int waveCount = 0;
    int bossWaveMask = 0;
    int price = 0;
    engine::Node* root = nullptr;
    engine::Node* row = nullptr;
    engine::Sprite* titleImage = nullptr;
    engine::Sprite* waveCaption = nullptr;
    engine::Label* goldLabel = nullptr;
    engine::Label* stageLabel = nullptr;
    engine::Label* countDownLabel = nullptr;
    engine::Label* priceLabel = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* payButton = nullptr;
    bool closed = false;
};

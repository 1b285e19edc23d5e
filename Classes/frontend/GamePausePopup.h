#pragma once
// The pause screen over the play: the music and effects switches, exit and
// continue. The retry handler is bound to no button, so the retry callback
// never runs; the back key continues.

#include <functional>

#include "engine/scene/layer.h"

namespace engine {
class Button;
class Node;
class Ref;
}  // namespace engine

class GamePausePopup : public engine::Layer {
public:
    static GamePausePopup* create();
    // The flag has no effect.
    static GamePausePopup* CreateLayer(bool flag, std::function<void()>&& onExit, std::function<void()>&& onRetry,
                                       std::function<void()>&& onContinue);

    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void OnSetNodes();
    // Shows the current switch states.
    void OnRefresh();
    void OnClick_Sound_Bgm(engine::Ref* sender);
    void OnClick_Sound_Eff(engine::Ref* sender);
    void OnClick_Exit(engine::Ref* sender);
    void OnClick_Retry(engine::Ref* sender);
    void OnClick_Continue(engine::Ref* sender);

    engine::Button* GetMusicSwitch() const { return musicSwitch; }
    engine::Button* GetEffectsSwitch() const { return effectsSwitch; }
    engine::Button* GetExitButton() const { return exitButton; }
    engine::Button* GetContinueButton() const { return continueButton; }

private:
    std::function<void()> exitCallback;
    std::function<void()> retryCallback;
    std::function<void()> continueCallback;
    engine::Node* root = nullptr;
    engine::Button* musicSwitch = nullptr;
    engine::Button* effectsSwitch = nullptr;
    engine::Button* exitButton = nullptr;
    engine::Button* continueButton = nullptr;
    bool closed = false;
};

/*
 * Builds the pause screen and routes its buttons. The two switches flip a setting in MainManager
 * and redraw from it, so the popup keeps no copy of the sound state. Exit, retry and continue each
 * pass their own callback to PopupUtil::Close together with the one closed flag they share.
 * CreateLayer stores the callbacks and calls OnRefresh only after init, because the switches must
 * exist before their images can be set.
 */
#include "frontend/GamePausePopup.h"

#include <string>
#include <utility>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "engine/ui/button.h"
#include "frontend/PopupUtil.h"

namespace {

// The pressed image is set along with the normal one; otherwise a press would still show the state
// before the last change.
void ShowSwitch(engine::Button* button, bool on, const char* onBase, const char* offBase) {
    const std::string frame = PopupUtil::LanguageFrame(on ? onBase : offBase);
    button->setNormalImage(frame);
    button->setPressedImage(frame);
}

}  // namespace

GamePausePopup* GamePausePopup::create() { return engine::createRef<GamePausePopup>(); }

GamePausePopup* GamePausePopup::CreateLayer(bool, std::function<void()>&& onExit, std::function<void()>&& onRetry,
                                            std::function<void()>&& onContinue) {
    GamePausePopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    popup->exitCallback = std::move(onExit);
    popup->retryCallback = std::move(onRetry);
    popup->continueCallback = std::move(onContinue);
    popup->OnRefresh();
    return popup;
}

bool GamePausePopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    return true;
}

void GamePausePopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);
    // Makes a button, places it and hangs it on the dimmed root, so the positions below are in the
    // root's coordinates.
    auto add = [this](const std::string& frame, engine::Vec2 at, PopupUtil::Callback handler) {
        engine::Button* button = PopupUtil::MakeButton(frame, std::move(handler));
        button->setPosition(at);
        root->addChild(button);
        return button;
    };
    // The switches sit 85 to either side of x = 363, at 278 and 448. They start with the "on"
    // image whatever the setting is; OnRefresh corrects it.
    musicSwitch =
        add(PopupUtil::LanguageFrame("slide_bgmsoundon"), {363 - 85, 362}, [this] { OnClick_Sound_Bgm(nullptr); });
    effectsSwitch =
        add(PopupUtil::LanguageFrame("slide_effectsoundon"), {363 + 85, 362}, [this] { OnClick_Sound_Eff(nullptr); });
    exitButton = add(PopupUtil::LanguageFrame("button_exit"), {363, 233}, [this] { OnClick_Exit(nullptr); });
    continueButton =
        add(PopupUtil::LanguageFrame("button_continue"), {363, 104}, [this] { OnClick_Continue(nullptr); });
}

// Reads both settings afresh, so it also picks up changes made outside this popup.
void GamePausePopup::OnRefresh() {
    MainManager* manager = MainManager::GetInstance();
    ShowSwitch(musicSwitch, manager->GetSound_Bgm(), "slide_bgmsoundon", "slide_bgmsoundoff");
    ShowSwitch(effectsSwitch, manager->GetSound_Eff(), "slide_effectsoundon", "slide_effectsoundoff");
}

void GamePausePopup::OnClick_Sound_Bgm(engine::Ref*) {
    // Once a way out has been taken, a late tap must not change the setting any more.
    if (closed) return;
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    MainManager* manager = MainManager::GetInstance();
    manager->SetSound_Bgm(!manager->GetSound_Bgm());
    OnRefresh();
}

// The click follows the switch: heard when effects were just turned on, not
// when they were just turned off.
void GamePausePopup::OnClick_Sound_Eff(engine::Ref*) {
    if (closed) return;
    MainManager* manager = MainManager::GetInstance();
    manager->SetSound_Eff(!manager->GetSound_Eff());
    AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound);
    OnRefresh();
}

// The three ways out differ only in the callback. Sharing one flag lets the first choice shut out
// a second, such as continue tapped right after exit.
void GamePausePopup::OnClick_Exit(engine::Ref*) { PopupUtil::Close(this, closed, exitCallback); }

void GamePausePopup::OnClick_Retry(engine::Ref*) { PopupUtil::Close(this, closed, retryCallback); }

void GamePausePopup::OnClick_Continue(engine::Ref*) { PopupUtil::Close(this, closed, continueCallback); }

// The back key takes the same path as the continue button, handed to DeferBackKey instead of being
// run here directly.
void GamePausePopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    PopupUtil::DeferBackKey(this, code, [this] { OnClick_Continue(nullptr); });
}

// The hold that a popup over the play takes, and the pause popup with its
// quit question. A hold stops the play's input and, outside a running versus
// match, every action and update running at that moment; what starts later
// (the popup itself) runs on.

#include <utility>

#include "core/AudioManager.h"
#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "frontend/GamePausePopup.h"
#include "frontend/MessagePopup.h"
#include "gameplay/GameScene.h"

namespace {

constexpr GlobalTextList kTextQuitQuestion = 7;
constexpr int kPopupZ = 1;
constexpr int kPopupTag = 1;
// The game's updates, the animations and the popups; the engine's own
// targets below it keep running.
constexpr int kHeldMinPriority = -1;

}  // namespace

void GameScene::OnPause() {
    engine::Director& director = engine::Director::instance();
    director.dispatcher().pauseListeners(this, true);
    // A running versus match goes on under the popup.
    if (gameMode == GameMode::Multi && playState == PlayState::Playing) return;
    pausedActionTargets = director.actionManager().pauseAllRunningActions();
    pausedSchedulerTargets = director.scheduler().pauseAllTargetsWithMinPriority(kHeldMinPriority);
}

void GameScene::OnResume() {
    engine::Director& director = engine::Director::instance();
    director.dispatcher().resumeListeners(this, true);
    if (gameMode == GameMode::Multi && playState == PlayState::Playing) return;
    director.actionManager().resumeTargets(pausedActionTargets);
    director.scheduler().resumeTargets(pausedSchedulerTargets);
    pausedActionTargets.clear();
    pausedSchedulerTargets.clear();
}

void GameScene::OnClick_Pause(engine::Ref*) {
    if (playState != PlayState::Playing) return;
    if (IsHeld()) {
        engine::log("PAUSE : Already Paused");
        return;
    }
    NetworkManager* network = NetworkManager::GetInstance();
    AudioManager::GetInstance()->playEffect("snd05");
    OnPause();
    network->SendHideBarAd();
    if (gameMode != GameMode::Multi) network->SendShowMidAd();

    auto onExit = [this] {
        NetworkManager::GetInstance()->SendHideMidAd();
        // The hold is taken afresh, over everything running now.
        OnResume();
        OnPause();
        PopupParent()->addChild(MessagePopup::CreateLayer(
                                    TextManager::GetInstance()->GetText(kTextQuitQuestion), MessagePopupBtnType::YesNo,
                                    [this] {
                                        OnResume();
                                        RunGameAction(GameAction::GoHome, 0);
                                    },
                                    [this] {
                                        OnResume();
                                        if (gameMode != GameMode::Multi) NetworkManager::GetInstance()->SendShowBarAd();
                                    }),
                                kPopupZ, kPopupTag);
    };
    auto onContinue = [this] {
        NetworkManager* net = NetworkManager::GetInstance();
        net->SendHideMidAd();
        if (gameMode != GameMode::Multi) net->SendShowBarAd();
        OnResume();
    };
    // No button of the pause popup retries.
    PopupParent()->addChild(GamePausePopup::CreateLayer(
                                false, std::move(onExit), [] {}, std::move(onContinue)),
                            kPopupZ, kPopupTag);
}

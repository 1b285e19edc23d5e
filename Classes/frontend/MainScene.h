#pragma once
// The main menu: the title, the player's gold and total stars, a top bar of
// service buttons, the stage list and a bottom bar of mode buttons. From here
// the player starts a numbered or gold stage, the endless mode, the mini game
// or the time attack, asks the host for a versus match, and opens the shop,
// the slide menus, the cross-promotion screen and the exit popup. It shows the
// daily attendance popup once a day and answers three platform messages.
//
// It refreshes twice on every arrival (on entering and at the end of the
// fade). The stage list's data source is owned here and outlives the table's
// calls: the table is told to forget it when the menu goes.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/actions/action_manager.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/layer.h"
#include "engine/scene/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/table_view.h"

namespace engine {
class Scene;
}

class ListItemDelegate;

// What a main-menu button does (the argument of OnClick_Btn).
enum class ButtonKind : int32_t {
    Exit = 0,
    GameCenter = 1,
    Achievements = 2,
    Leaderboards = 3,
    Share = 4,
    Facebook = 5,
    Youtube = 6,
    Promo1 = 7,
    Promo2 = 8,
    Promo3 = 9,
    Promo4 = 10,
    RewardAd = 11,
    More = 12,
    Option = 13,
    Shop = 14,
    Multi = 15,
    Infinity = 16,
    MiniGame = 17,
    Time = 18,
};

class MainScene : public engine::Layer {
public:
    // The height of one row of five stages in the list.
    static constexpr float kRowHeight = 181.f;
    // The text shown for a reward message that carries no gold.
    static constexpr int kNoRewardText = 14;

    MainScene();
    ~MainScene() override;
    static engine::Scene* createScene();
    static MainScene* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionEnd() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    // Brings gold, stars, the reward-ad button, the title and the list's
    // place up to date; the music and the list's reload follow one step later.
    void Refresh();
    void OnClick_Btn(engine::Ref* sender, ButtonKind kind);
    // A stage button of the list: stage 1 to 3000.
    void OnClick_Stage(engine::Ref* sender, int stage);
    // The platform message: 'r' and 'y' refresh, 'w' shows the reward.
    void ReceiveMessage(signed char* message);
    // The daily attendance check, one step later.
    void CheckEvent();
    void OnCrossPopup();
    // Holds every running action and scheduled target, and lets exactly those go.
    void OnPause();
    void OnResume();

    // The screen's parts, for its readers.
    engine::TableView* StageTable() const { return stageTable; }
    ListItemDelegate* StageList() const { return listDelegate.get(); }
    engine::Button* RewardAdButton() const { return rewardAdButton; }
    engine::Button* ShareButton() const { return shareButton; }
    engine::Sprite* TitleSprite() const { return titleSprite; }
    engine::Label* GoldLabel() const { return goldLabel; }
    engine::Label* StarLabel() const { return starLabel; }

private:
    // A push button of one frame, its pressed image tinted grey, calling OnClick_Btn.
    engine::Button* MakeButton(const std::string& frame, ButtonKind kind);
    // Pauses this layer's input and opens the popup over the scene; the
    // popup's callbacks resume it.
    void OpenPopup(engine::Node* popup);
    void ResumeInput();
    // Replaces the running scene behind a 0.2 s fade, once: after the first
    // change `make` is not called, so a second tap builds nothing; a null
    // scene leaves the menu where it is.
    void ChangeScene(const std::function<engine::Scene*()>& make);
    // The deferred reaction to a reward message carrying `count` gold.
    void ShowReward(int count);
    // Runs `fn` on this layer one action step later.
    void Later(std::function<void()> fn);

    engine::ActionPauseSet pausedActionTargets;
    engine::SchedulerPauseSet pausedTimerTargets;
    engine::Button* rewardAdButton = nullptr;
    engine::Button* shareButton = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::TableView* stageTable = nullptr;
    engine::Label* goldLabel = nullptr;
    engine::Label* starLabel = nullptr;
    engine::RefPtr<ListItemDelegate> listDelegate;
    bool changingScene = false;
};

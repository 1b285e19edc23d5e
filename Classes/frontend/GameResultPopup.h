#pragma once
// The board that ends every play. One node tree holds the elements of all
// six modes and each mode shows its own: the score, the stars appearing one
// after another, the gold counting up to the new total, best values, and
// retry, next stage, menu, shop, leaderboard, share and the reward video; in
// a versus match the rematch and the search for a new opponent. It listens
// to platform messages: the reward video's gold, the opponent leaving.

#include <array>
#include <functional>
#include <vector>

#include "engine/scene/layer.h"
#include "gameplay/GameTypes.h"

namespace engine {
class Button;
class Label;
class Node;
class Ref;
class SkeletonNode;
class Sprite;
}  // namespace engine

class GameResultPopup : public engine::Layer {
public:
    GameResultPopup();
    ~GameResultPopup() override;

    static GameResultPopup* create();
    // data: the play's result figures, laid out by mode; a figure missing
    // from it shows as 0.
    static GameResultPopup* CreateLayer(GameMode mode, std::vector<int> data, std::function<void()>&& onRetry,
                                        std::function<void()>&& onNext, std::function<void()>&& onMenu);

    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void OnSetNodes();
    // Shows the mode's elements with their values; animateGold also counts
    // the gold label up.
    void OnRefresh(bool animateGold);
    void OnReceiveMessage(signed char* message);
    void OnClick_Retry(engine::Ref* sender);
    void OnClick_Next(engine::Ref* sender);
    void OnClick_Cancle(engine::Ref* sender);
    void OnClick_Leader(engine::Ref* sender);
    void OnClick_Share(engine::Ref* sender);
    void OnClick_Shop(engine::Ref* sender);
    void OnClick_Search(engine::Ref* sender);
    void OnClick_RewardAds(engine::Ref* sender);

    GameMode GetMode() const { return mode; }
    const std::vector<int>& GetData() const { return data; }
    engine::Node* GetRoot() const { return root; }
    engine::Sprite* GetTitleImage() const { return titleImage; }
    engine::Label* GetStageLabel() const { return stageLabel; }
    engine::Node* GetStarHolder() const { return starHolder; }
    engine::SkeletonNode* GetStarAnimation(int i) const { return starAnimations[static_cast<size_t>(i)]; }
    engine::Sprite* GetWinImage() const { return winImage; }
    engine::Label* GetGoldGameLabel() const { return goldGameLabel; }
    engine::Label* GetGoldLabel() const { return goldLabel; }
    engine::Sprite* GetWaveBox() const { return waveBox; }
    engine::Sprite* GetScoreBox() const { return scoreBox; }
    engine::Sprite* GetSingleBox() const { return singleBox; }
    engine::Sprite* GetGoldBox() const { return goldBox; }
    engine::Button* GetShareButton() const { return shareButton; }
    engine::Button* GetRetryButtonA() const { return retryButtonA; }
    engine::Button* GetLeaderButton() const { return leaderButton; }
    engine::Button* GetNextButton() const { return nextButton; }
    engine::Button* GetRetryButtonB() const { return retryButtonB; }
    engine::Button* GetSearchButton() const { return searchButton; }
    engine::Button* GetRewardButton() const { return rewardButton; }
    engine::Button* GetShopButton() const { return shopButton; }
    engine::Button* GetMenuButton() const { return menuButton; }

private:
    // The figure at `index` of the data, 0 when the data is shorter.
    int Figure(size_t index) const;
    int GoldEarned() const;
    void ShowGold(int value);
    void CountGoldUp();
    void ShowStars(int stars);

    std::function<void()> retryCallback;
    std::function<void()> nextCallback;
    std::function<void()> menuCallback;
    engine::Node* root = nullptr;
    GameMode mode = GameMode::Stage;
    std::vector<int> data;
    engine::Sprite* titleImage = nullptr;
    engine::Label* stageLabel = nullptr;
    engine::Node* starHolder = nullptr;
    std::array<engine::SkeletonNode*, 3> starAnimations{};
    engine::Sprite* winImage = nullptr;
    engine::Label* goldGameLabel = nullptr;
    engine::Label* goldLabel = nullptr;
    engine::Sprite* waveBox = nullptr;
    engine::Sprite* scoreBox = nullptr;
    engine::Sprite* singleBox = nullptr;
    engine::Sprite* goldBox = nullptr;
    engine::Button* shareButton = nullptr;
    engine::Button* retryButtonA = nullptr;
    engine::Button* leaderButton = nullptr;
    engine::Button* nextButton = nullptr;
    engine::Button* retryButtonB = nullptr;
    engine::Button* searchButton = nullptr;
    engine::Button* rewardButton = nullptr;
    // The gold label's parent, and the button that is always shown (kept for
    // the pilot and tests).
    engine::Button* shopButton = nullptr;
    engine::Button* menuButton = nullptr;

    std::array<bool, 3> starScheduled{};
    int goldShown = 0;  // the number the gold label shows
    bool closed = false;
};

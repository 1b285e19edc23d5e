#pragma once
// The question whether to leave the game, with a third button for the
// maker's other games. The host shows its mid-screen ad while the popup
// exists. The back key answers No.

#include <functional>

#include "engine/scene/layer.h"

namespace engine {
class Button;
class Label;
class Node;
class Ref;
}  // namespace engine

class ExitGamePopup : public engine::Layer {
public:
    // The question's entry in the text table.
    static constexpr int kQuestionText = 8;

    ExitGamePopup();
    ~ExitGamePopup() override;
    static ExitGamePopup* create();
    static ExitGamePopup* CreateLayer(std::function<void()>&& onYes, std::function<void()>&& onNo,
                                      std::function<void()>&& onMoreGames);
    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void OnSetNodes();
    void OnRefresh();
    void OnClick_Yes(engine::Ref* sender);
    void OnClick_No(engine::Ref* sender);
    void OnClick_MoreGames(engine::Ref* sender);

    engine::Label* Question() const { return question; }
    engine::Button* YesButton() const { return yesButton; }
    engine::Button* NoButton() const { return noButton; }
    engine::Button* MoreButton() const { return moreButton; }

private:
    std::function<void()> yesCallback;
    std::function<void()> noCallback;
    std::function<void()> moreGamesCallback;
    engine::Node* root = nullptr;
    engine::Label* question = nullptr;
    engine::Button* yesButton = nullptr;
    engine::Button* noButton = nullptr;
    engine::Button* moreButton = nullptr;
    bool closed = false;
};

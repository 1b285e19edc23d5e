#pragma once
// The daily attendance card, shown once a day over the main menu: seven
// stamps, one a day, today's arriving in an animation (the reward itself was
// granted before the card opens). The card answers neither OK nor the back
// key until today's stamp has landed, one second after it opens.

#include <functional>

#include "engine/scene/layer.h"

namespace engine {
class Button;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class EveryDayEventPopup : public engine::Layer {
public:
    static constexpr int kDays = 7;

    static EveryDayEventPopup* create();
    // A day outside 0..6 counts as day 0.
    static EveryDayEventPopup* CreateLayer(int dayIndex, std::function<void()>&& onOk);
    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void OnSetNodes();
    // Stamps 0 up to today show.
    void OnRefresh();
    // Today's stamp fades in from twice its size while the card takes no input.
    void OnAnimation();
    void OnClick_Ok(engine::Ref* sender);

    int GetDayIndex() const { return dayIndex; }
    engine::Sprite* Card() const { return card; }
    engine::Button* OkButton() const { return okButton; }
    engine::Sprite* Stamp(int day) const { return stamps[day]; }

private:
    std::function<void()> okCallback;
    int dayIndex = 0;  // today's place in the seven-day run, 0 to 6
    engine::Node* root = nullptr;
    engine::Sprite* stamps[kDays] = {};
    engine::Sprite* card = nullptr;
    engine::Button* okButton = nullptr;
    bool closed = false;
};

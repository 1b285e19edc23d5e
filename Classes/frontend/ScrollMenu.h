#pragma once
// A button menu for a scrolling list. Its touches are not swallowed, so the
// table under it gets the same touch and scrolls with the finger; it takes
// no touch that begins above the band's upper edge or below its lower one
// (the bars over and under the list), and it starts an item only when the
// finger is lifted within 30 px, along both axes, of where it went down.

#include <vector>

#include "engine/ui/menu.h"

class ScrollMenu : public engine::Menu {
public:
    // The band that takes touches, in design y.
    static constexpr float kBandTop = 1020.f;
    static constexpr float kBandBottom = 150.f;
    // A lift farther than this from the start, along either axis, starts nothing.
    static constexpr float kTapSlop = 30.f;

    // The items up to the first null one.
    template <class... Items>
    static ScrollMenu* create(engine::MenuItem* first, Items... rest) {
        std::vector<engine::MenuItem*> items;
        for (engine::MenuItem* item : {first, static_cast<engine::MenuItem*>(rest)...}) {
            if (!item) break;
            items.push_back(item);
        }
        return createWithArray(items);
    }
    static ScrollMenu* createWithItem(engine::MenuItem* item) { return create(item, nullptr); }
    // Null when the set-up fails.
    static ScrollMenu* createWithArray(const std::vector<engine::MenuItem*>& items);

    ~ScrollMenu() override;
    bool init() override;
    bool initWithArray(const std::vector<engine::MenuItem*>& items);

    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    float bandTop = kBandTop;
    float bandBottom = kBandBottom;
    engine::Vec2 touchStart;
    engine::Vec2 touchEnd;
};

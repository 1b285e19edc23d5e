/*
 * Puts a touch filter in front of the base menu. touchBegan stores the start point and passes on
 * only touches inside the band; touchEnded measures the lift against that point and ends the touch
 * in the base menu as either a click or a cancel.
 */
#include "frontend/ScrollMenu.h"

ScrollMenu* ScrollMenu::createWithArray(const std::vector<engine::MenuItem*>& items) {
    auto* menu = new (std::nothrow) ScrollMenu();
    if (menu && menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

ScrollMenu::~ScrollMenu() = default;

bool ScrollMenu::init() { return initWithArray({}); }

bool ScrollMenu::initWithArray(const std::vector<engine::MenuItem*>& items) {
    if (!engine::Menu::initWithItems(items)) return false;
    bandTop = kBandTop;
    bandBottom = kBandBottom;
    // The table below takes the same touch.
    setSwallowsTouches(false);
    return true;
}

bool ScrollMenu::touchBegan(engine::Touch* touch, engine::Event* event) {
    touchStart = touch->location();
    // Both edges belong to the band: y 1020 and y 150 pass, y 1021 and y 149 do not.
    if (touchStart.y > bandTop || touchStart.y < bandBottom) return false;
    return engine::Menu::touchBegan(touch, event);
}

void ScrollMenu::touchMoved(engine::Touch* touch, engine::Event* event) { engine::Menu::touchMoved(touch, event); }

void ScrollMenu::touchEnded(engine::Touch* touch, engine::Event* event) {
    touchEnd = touch->location();
    const engine::Vec2 d = touchEnd - touchStart;
    if (d.x > kTapSlop || d.y > kTapSlop || d.x < -kTapSlop || d.y < -kTapSlop) {
        // The base menu was given this touch in touchBegan, so it must hear of its end here too. A
        // shift of exactly 30 is still a tap.
        engine::Menu::touchCancelled(touch, event);
        return;
    }
    engine::Menu::touchEnded(touch, event);
}

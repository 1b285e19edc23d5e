/*
 * Runs a small state machine over one touch: touchBegan moves from Waiting to Tracking, and a
 * lift, a cancel or leaving the scene moves back. All selection changes pass through select, which
 * keeps the old and new items' looks in step with _selectedItem. The listener's closures call the
 * virtual handlers, so a subclass override takes effect without registering anything again.
 */
#include "engine/ui/menu.h"

#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"

namespace engine {

Menu* Menu::create() { return createRef<Menu>(); }

Menu* Menu::create(const std::vector<MenuItem*>& items) { return createRef<Menu>(items); }

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    const Size window = Director::instance().windowSize();
    setAnchorIgnored(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(window);
    setPosition(window.width / 2, window.height / 2);
    int z = 0;
    for (MenuItem* item : items) {
        if (item) addChild(item, z);
        // The index advances past null entries too: items {a, null, b} get z 0 and 2.
        ++z;
    }
    _selectedItem = nullptr;
    _state = State::Waiting;
    setCascadeColor(true);
    setCascadeOpacity(true);

    _listener = TouchListener::create();
    if (!_listener) return false;
    _listener->setSwallow(true);
    // The dispatcher keeps the menu alive while it calls these.
    _listener->began = [this](Touch* touch, Event* event) { return touchBegan(touch, event); };
    _listener->moved = [this](Touch* touch, Event* event) { touchMoved(touch, event); };
    _listener->ended = [this](Touch* touch, Event* event) { touchEnded(touch, event); };
    _listener->cancelled = [this](Touch* touch, Event* event) { touchCancelled(touch, event); };
    Director::instance().dispatcher().addListener(_listener.get(), this);
    return true;
}

void Menu::setSwallowsTouches(bool swallow) {
    if (_listener) _listener->setSwallow(swallow);
}

bool Menu::visibleWithAncestors() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const std::vector<Node*>& children = getChildren();
    // Walking the children backwards tries the last one first, so where items overlap the later
    // child wins. Children that are not menu items are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(touch->location())) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Moves within the same item stop here, so selected() is not called again for each one. On a
    // change the old item is unselected before the new one is selected.
    if (item == _selectedItem.get()) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = item;
    if (item) item->selected();
}

bool Menu::touchBegan(Touch* touch, Event*) {
    if (_state != State::Waiting || !_enabled || !visibleWithAncestors()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    select(item);
    _state = State::Tracking;
    return true;
}

void Menu::touchMoved(Touch* touch, Event*) {
    if (_state != State::Tracking) return;
    select(itemForTouch(touch));
}

void Menu::touchEnded(Touch*, Event*) {
    if (_state != State::Tracking) return;
    // The item is held locally because select(nullptr) clears the member. The menu is already back
    // in Waiting when the callback runs, so the callback finds it ready for a new touch.
    RefPtr<MenuItem> item = _selectedItem;
    select(nullptr);
    _state = State::Waiting;
    // An item taken out of the menu meanwhile is not activated.
    if (item && item->getParent() == this) item->activate();
}

void Menu::touchCancelled(Touch*, Event*) {
    select(nullptr);
    _state = State::Waiting;
}

void Menu::onExit() {
    select(nullptr);
    _state = State::Waiting;
    Layer::onExit();
}

}  // namespace engine

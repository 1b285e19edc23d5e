#pragma once
// A menu of image menu items. It covers the window: it ignores its anchor
// for positioning and starts at the window's centre (callers move it). It
// tracks one touch at a time with a swallowing listener of its own: a touch
// that begins on an item selects it (the topmost visible, enabled one under
// the finger), the selection follows the finger, and lifting the finger
// unselects and activates the item selected then. A cancelled touch, or the
// menu leaving the scene, only unselects. A touch that begins on no item,
// while the menu is disabled or hidden, or while it tracks another, is
// refused and goes on to what lies below.
//
// A subclass may override the four touch handlers (they call the base for
// the menu's own behaviour) and may let its touches pass on to what lies
// below with setSwallowsTouches(false).

#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/event.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/layer.h"
#include "engine/ui/menu_item.h"

namespace engine {

class Menu : public Layer {
public:
    enum class State { Waiting, Tracking };

    static Menu* create();
    // The items become children at z = their index; null items are skipped.
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items) { return initWithItems(items); }
    bool initWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    State state() const { return _state; }
    MenuItem* selectedItem() const { return _selectedItem.get(); }

    void setSwallowsTouches(bool swallow);
    TouchListener* touchListener() const { return _listener.get(); }

    virtual bool touchBegan(Touch* touch, Event* event);
    virtual void touchMoved(Touch* touch, Event* event);
    virtual void touchEnded(Touch* touch, Event* event);
    virtual void touchCancelled(Touch* touch, Event* event);

    void onExit() override;

protected:
    // The topmost visible, enabled item under the touch, or null.
    MenuItem* itemForTouch(const Touch* touch) const;
    void select(MenuItem* item);

    State _state = State::Waiting;
    RefPtr<MenuItem> _selectedItem;

private:
    bool visibleWithAncestors() const;

    bool _enabled = true;
    RefPtr<TouchListener> _listener;
};

}  // namespace engine

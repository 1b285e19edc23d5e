#pragma once
// The shared look and touch of a check box and a radio button: a
// background, a pressed background shown while a claimed touch is inside,
// and a mark on top while selected. An explicit size stretches all three;
// captions and icons are children. A touch that ends inside calls clicked().
// Hidden, it takes no touches (like every listener under a hidden node).

#include <string_view>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/composite_node.h"
#include "engine/scene/event_listener.h"
#include "engine/ui/res.h"

namespace engine {

class CheckButton : public CompositeNode {
public:
    bool init(std::string_view background, std::string_view pressedBackground, std::string_view mark, Res res);

    bool isSelected() const { return _selected; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isPressed() const { return _touchInside; }

    Sprite* backgroundImage() const { return _background; }
    Sprite* pressedImage() const { return _pressed; }
    Sprite* markImage() const { return _mark; }
    TouchListener* touchListener() const { return _listener.get(); }

    // An explicit size is kept (the images stretch to it); otherwise the size
    // follows the background image.
    void setContentSize(const Size& size) override;
    void onExit() override;

protected:
    // Marks or unmarks, without any event.
    void mark(bool selected);
    // A touch ended inside.
    virtual void clicked() = 0;

private:
    void layout();
    void refreshLook();
    bool contains(const Touch* touch) const;

    Sprite* _background = nullptr;  // parts
    Sprite* _pressed = nullptr;
    Sprite* _mark = nullptr;
    bool _hasPressed = false;
    bool _explicitSize = false;
    bool _selected = false;
    bool _enabled = true;
    bool _touchInside = false;
    RefPtr<TouchListener> _listener;
};

}  // namespace engine

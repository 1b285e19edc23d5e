#pragma once
// A push button: a normal, a pressed and a disabled image, an optional
// title, and a click callback.
//
// While enabled, its own swallowing touch listener claims touches inside its
// content rectangle (node space, edges included); the pressed image (or the
// normal one) shows while a claimed touch is inside, and a touch that ends
// inside calls the click callback with the button. Disabled, it shows its
// disabled image (or the normal one) and claims nothing. Its size follows the
// normal image unless set explicitly, in which case the images stretch to it.
// The images and the title are parts of the button, not children, so
// getChildren() holds only what callers added. Colour and opacity cascade.

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/composite_node.h"
#include "engine/scene/event_listener.h"
#include "engine/ui/res.h"

namespace engine {

class Button : public CompositeNode {
public:
    using ClickCallback = std::function<void(Ref* sender)>;
    static constexpr float kDefaultTitleSize = 20.f;

    // Empty names leave that image out.
    static Button* create(std::string_view normal = "", std::string_view pressed = "", std::string_view disabled = "",
                          Res res = Res::Frame);
    bool init(std::string_view normal, std::string_view pressed, std::string_view disabled, Res res);

    void setImages(std::string_view normal, std::string_view pressed, std::string_view disabled, Res res = Res::Frame);
    void setNormalImage(std::string_view name, Res res = Res::Frame);
    void setPressedImage(std::string_view name, Res res = Res::Frame);
    void setDisabledImage(std::string_view name, Res res = Res::Frame);
    // The image nodes: always there (blank when left out), able to run actions.
    Sprite* normalImage() const { return _normal; }
    Sprite* pressedImage() const { return _pressed; }
    Sprite* disabledImage() const { return _disabled; }

    void onClick(ClickCallback callback) { _onClick = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Whether a claimed touch is inside now.
    bool isPressed() const { return _touchInside; }
    TouchListener* touchListener() const { return _listener.get(); }

    // The title: a centred label made on first use.
    void setTitle(std::string_view text);
    std::string title() const;
    void setTitleSize(float size);
    Label* titleLabel();

    // An explicit size is kept (images stretch to it); otherwise the size
    // follows the normal image.
    void setContentSize(const Size& size) override;
    void onExit() override;

private:
    void setImage(Sprite* image, bool* present, std::string_view name, Res res);
    void layout();
    void refreshLook();
    bool contains(const Touch* touch) const;

    Sprite* _normal = nullptr;  // parts
    Sprite* _pressed = nullptr;
    Sprite* _disabled = nullptr;
    Label* _title = nullptr;
    bool _hasNormal = false;
    bool _hasPressed = false;
    bool _hasDisabled = false;
    bool _explicitSize = false;
    bool _enabled = true;
    bool _touchInside = false;
    ClickCallback _onClick;
    RefPtr<TouchListener> _listener;
};

}  // namespace engine

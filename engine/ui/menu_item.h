#pragma once
// An image menu item: a normal, a selected and a disabled image and a
// callback. Its size is that of its normal image; it shows its selected image
// (or the normal one) while selected and its disabled image (or the normal
// one) while disabled. Callers tint the images. The images are parts of the
// item, centred on it, so getChildren() holds only what callers added.
// An item takes no touches itself: the menu it is in decides.

#include <functional>
#include <string_view>

#include "engine/nodes/sprite.h"
#include "engine/scene/composite_node.h"

namespace engine {

class MenuItem : public CompositeNode {
public:
    using Callback = std::function<void(Ref* sender)>;

    // Without images (size zero until a normal frame is set).
    static MenuItem* create();
    // Null images are left out; a given image must have no parent.
    static MenuItem* create(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback);
    bool init() override;
    bool init(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback);

    // A frame of the sprite-frame cache; an empty name leaves the image out.
    void setNormalFrame(std::string_view name);
    void setSelectedFrame(std::string_view name);
    void setDisabledFrame(std::string_view name);
    // The image nodes: always there (blank when left out).
    Sprite* normalImage() const { return _normal; }
    Sprite* selectedImage() const { return _selected; }
    Sprite* disabledImage() const { return _disabled; }

    void setCallback(Callback callback) { _callback = std::move(callback); }

    // The menu calls these as the finger comes, goes and lifts.
    virtual void selected();
    virtual void unselected();
    // Runs the callback with the item, when enabled.
    virtual void activate();
    bool isSelected() const { return _isSelected; }

    // A disabled item is unselected and is never picked by a menu.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    // Whether a point in world space lies on the item (edges included).
    bool containsWorldPoint(Vec2 point) const;

private:
    void setImage(Sprite*& slot, bool& present, Sprite* image);
    void setFrame(Sprite* image, bool& present, std::string_view name);
    void layout();
    void refreshLook();

    Sprite* _normal = nullptr;  // parts
    Sprite* _selected = nullptr;
    Sprite* _disabled = nullptr;
    bool _hasNormal = false;
    bool _hasSelected = false;
    bool _hasDisabled = false;
    bool _enabled = true;
    bool _isSelected = false;
    Callback _callback;
};

}  // namespace engine

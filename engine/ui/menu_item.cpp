/*
 * Keeps an item's three sprites, their presence flags and its enabled and selected state, and
 * derives from these which sprite is visible. Every image change ends in layout, which takes the
 * size from the normal image, centres the sprites and calls refreshLook; state changes call
 * refreshLook alone. init creates blank sprites before it places any given image, since layout
 * uses all three pointers unchecked.
 */
#include "engine/ui/menu_item.h"

#include "engine/base/ref_ptr.h"

namespace engine {

MenuItem* MenuItem::create() { return createRef<MenuItem>(); }

MenuItem* MenuItem::create(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback) {
    return createRef<MenuItem>(normal, selected, disabled, std::move(callback));
}

bool MenuItem::init() { return init(nullptr, nullptr, nullptr, nullptr); }

bool MenuItem::init(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback) {
    if (!Node::init()) return false;
    _normal = Sprite::create();
    _selected = Sprite::create();
    _disabled = Sprite::create();
    if (!_normal || !_selected || !_disabled) return false;
    addPart(_normal);
    addPart(_selected);
    addPart(_disabled);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacity(true);
    setCascadeColor(true);
    setImage(_normal, _hasNormal, normal);
    setImage(_selected, _hasSelected, selected);
    setImage(_disabled, _hasDisabled, disabled);
    _callback = std::move(callback);
    return true;
}

void MenuItem::setImage(Sprite*& slot, bool& present, Sprite* image) {
    // A null image keeps the blank sprite from init and leaves the flag false, so that state shows
    // the normal sprite.
    if (!image) return;
    // A refused image (one with a parent) leaves the blank one in place.
    RefPtr<Sprite> keep(slot);
    if (!replacePart(slot, image)) {
        Sprite* blank = Sprite::create();
        if (blank && addPart(blank)) slot = blank;
        present = false;
        layout();
        return;
    }
    slot = image;
    present = true;
    layout();
}

void MenuItem::setFrame(Sprite* image, bool& present, std::string_view name) {
    // Only the frame of the existing sprite changes here, whereas setImage swaps the sprite
    // itself.
    present = !name.empty();
    if (name.empty()) image->setFrame(static_cast<SpriteFrame*>(nullptr));
    else image->setFrame(name);
    layout();
}

void MenuItem::setNormalFrame(std::string_view name) { setFrame(_normal, _hasNormal, name); }
void MenuItem::setSelectedFrame(std::string_view name) { setFrame(_selected, _hasSelected, name); }
void MenuItem::setDisabledFrame(std::string_view name) { setFrame(_disabled, _hasDisabled, name); }

void MenuItem::selected() {
    _isSelected = true;
    refreshLook();
}

void MenuItem::unselected() {
    _isSelected = false;
    refreshLook();
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may drop the last other reference to the item, for example by removing its
    // menu.
    RefPtr<MenuItem> keep(this);
    Callback callback = _callback;  // the callback may replace itself
    callback(this);
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
    // The flag is cleared directly, without a call to unselected(), so overrides of that method do
    // not run. Enabling the item again shows it unselected.
    if (!enabled) _isSelected = false;
    refreshLook();
}

bool MenuItem::containsWorldPoint(Vec2 point) const {
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(toNodeSpace(point));
}

void MenuItem::layout() {
    // The normal image alone sets the size and so the touch area. With a 60 by 30 normal image the
    // centre is (30, 15), and a 70 by 40 selected image overhangs by 5 on each side without
    // widening the area.
    Node::setContentSize(_hasNormal ? _normal->getContentSize() : Size());
    const Size& size = getContentSize();
    for (Sprite* image : {_normal, _selected, _disabled}) {
        image->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        image->setPosition(Vec2(size.width / 2, size.height / 2));
    }
    refreshLook();
}

void MenuItem::refreshLook() {
    const bool showSelected = _enabled && _isSelected && _hasSelected;
    const bool showDisabled = !_enabled && _hasDisabled;
    _normal->setVisible(!showSelected && !showDisabled);
    _selected->setVisible(showSelected);
    _disabled->setVisible(showDisabled);
}

}  // namespace engine

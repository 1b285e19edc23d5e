/*
 * Draws a push button as three overlaid sprites and an optional label, and works out from a few
 * flags which sprite is visible. The touch closures installed by init and the setters change those
 * flags, then reach refreshLook directly or through layout, so visibility is decided in one place.
 * Image, size and title changes go through layout, which settles the size and centres the parts
 * first. The three sprites must exist before any of this runs, because layout and refreshLook use
 * them unchecked.
 */
#include "engine/ui/button.h"

#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/event_dispatcher.h"

namespace engine {

Button* Button::create(std::string_view normal, std::string_view pressed, std::string_view disabled, Res res) {
    return createRef<Button>(normal, pressed, disabled, res);
}

bool Button::init(std::string_view normal, std::string_view pressed, std::string_view disabled, Res res) {
    if (!Node::init()) return false;
    _normal = Sprite::create();
    _pressed = Sprite::create();
    _disabled = Sprite::create();
    if (!_normal || !_pressed || !_disabled) return false;
    addPart(_normal);
    addPart(_pressed);
    addPart(_disabled);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacity(true);
    setCascadeColor(true);

    _listener = TouchListener::create();
    if (!_listener) return false;
    _listener->setSwallow(true);
    // The dispatcher keeps the button alive while it calls these.
    _listener->began = [this](Touch* touch, Event*) {
        // A new touch means no earlier one is still claimed: a press whose
        // end never reached the button (hidden or paused meanwhile) ends here.
        _touchInside = _enabled && contains(touch);
        refreshLook();
        return _touchInside;
    };
    _listener->moved = [this](Touch* touch, Event*) {
        _touchInside = _enabled && contains(touch);
        refreshLook();
    };
    _listener->ended = [this](Touch* touch, Event*) {
        // The hit is tested afresh at the lift point, so a finger that slid off, or a button
        // disabled meanwhile, gives no click. The result is kept in a local because the pressed
        // look is cleared before the callback runs.
        const bool click = _enabled && contains(touch);
        _touchInside = false;
        refreshLook();
        if (click && _onClick) {
            // The callback may release the button, so this reference keeps it alive until the call
            // returns.
            RefPtr<Button> keep(this);
            ClickCallback callback = _onClick;  // the callback may replace itself
            callback(this);
        }
    };
    _listener->cancelled = [this](Touch*, Event*) {
        _touchInside = false;
        refreshLook();
    };
    Director::instance().dispatcher().addListener(_listener.get(), this);

    setImages(normal, pressed, disabled, res);
    return true;
}

void Button::setImage(Sprite* image, bool* present, std::string_view name, Res res) {
    *present = !name.empty();
    // An empty name blanks the sprite but keeps it as a part, so pointers handed out by the image
    // getters stay valid.
    if (name.empty()) {
        image->setFrame(static_cast<SpriteFrame*>(nullptr));
    } else if (res == Res::Frame) {
        image->setFrame(name);
    } else {
        image->setImage(name);
    }
    layout();
}

void Button::setImages(std::string_view normal, std::string_view pressed, std::string_view disabled, Res res) {
    setNormalImage(normal, res);
    setPressedImage(pressed, res);
    setDisabledImage(disabled, res);
}

void Button::setNormalImage(std::string_view name, Res res) { setImage(_normal, &_hasNormal, name, res); }

void Button::setPressedImage(std::string_view name, Res res) { setImage(_pressed, &_hasPressed, name, res); }

void Button::setDisabledImage(std::string_view name, Res res) { setImage(_disabled, &_hasDisabled, name, res); }

void Button::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) _touchInside = false;
    refreshLook();
}

void Button::onExit() {
    // The dispatcher drops the claim of a node that leaves; so does the look.
    _touchInside = false;
    refreshLook();
    CompositeNode::onExit();
}

void Button::setContentSize(const Size& size) {
    _explicitSize = true;
    Node::setContentSize(size);
    layout();
}

Label* Button::titleLabel() {
    if (!_title) {
        _title = Label::createSystem("", "", kDefaultTitleSize);
        if (_title) addPart(_title);
        layout();
    }
    return _title;
}

void Button::setTitle(std::string_view text) {
    if (Label* label = titleLabel()) label->setString(text);
    layout();
}

std::string Button::title() const { return _title ? _title->getString() : std::string(); }

void Button::setTitleSize(float size) {
    if (Label* label = titleLabel()) label->setFontSize(size);
    layout();
}

void Button::layout() {
    // The base version is called because the override would mark the size as explicit and call
    // layout again without end. With an 80 by 40 normal image and no explicit size, the parts are
    // centred at (40, 20).
    if (!_explicitSize) Node::setContentSize(_normal->getContentSize());
    const Size& size = getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    for (Sprite* image : {_normal, _pressed, _disabled}) {
        image->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        image->setPosition(centre);
        if (_explicitSize && image->hasImage()) image->setContentSize(size);
    }
    if (_title) {
        _title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        _title->setPosition(centre);
    }
    refreshLook();
}

// One flag needs _enabled and the other its opposite, so they are never both true and exactly one
// sprite is visible. A state without an image of its own falls back to the normal sprite.
void Button::refreshLook() {
    bool showPressed = _enabled && _touchInside && _hasPressed;
    bool showDisabled = !_enabled && _hasDisabled;
    _normal->setVisible(!showPressed && !showDisabled);
    _pressed->setVisible(showPressed);
    _disabled->setVisible(showDisabled);
}

bool Button::contains(const Touch* touch) const {
    const Size& size = getContentSize();
    return Rect(Vec2::ZERO, size).containsPoint(toNodeSpace(touch->location()));
}

}  // namespace engine

/*
 * Turns touches into a look and a clicked() call for subclasses that decide what a click means.
 * The listener's handlers keep _touchInside current, mark keeps _selected, and refreshLook derives
 * the visibility of the three sprites from both. Size changes go through layout, which ends in
 * refreshLook.
 */
#include "engine/ui/check_button.h"

#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/event_dispatcher.h"

namespace engine {

namespace {

void show(Sprite* image, std::string_view name, Res res) {
    // An empty name leaves the freshly created sprite blank.
    if (name.empty()) return;
    if (res == Res::Frame) image->setFrame(name);
    else image->setImage(name);
}

}  // namespace

bool CheckButton::init(std::string_view background, std::string_view pressedBackground, std::string_view mark,
                       Res res) {
    if (!Node::init()) return false;
    _background = Sprite::create();
    _pressed = Sprite::create();
    _mark = Sprite::create();
    if (!_background || !_pressed || !_mark) return false;
    addPart(_background);
    addPart(_pressed);
    addPart(_mark);
    show(_background, background, res);
    show(_pressed, pressedBackground, res);
    show(_mark, mark, res);
    // Without a pressed image the background has to stay visible during a touch, or the widget
    // would vanish under the finger.
    _hasPressed = !pressedBackground.empty();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacity(true);
    setCascadeColor(true);

    _listener = TouchListener::create();
    if (!_listener) return false;
    _listener->setSwallow(true);
    // The dispatcher keeps the widget alive while it calls these.
    _listener->began = [this](Touch* touch, Event*) {
        _touchInside = _enabled && contains(touch);
        refreshLook();
        return _touchInside;
    };
    _listener->moved = [this](Touch* touch, Event*) {
        _touchInside = _enabled && contains(touch);
        refreshLook();
    };
    _listener->ended = [this](Touch* touch, Event*) {
        // Tested afresh at the release point, so a touch that slid off and lifted outside does
        // nothing.
        const bool click = _enabled && contains(touch);
        _touchInside = false;
        refreshLook();
        if (click) {
            // clicked() may run a handler that removes the widget; the reference holds it until
            // the call returns.
            RefPtr<CheckButton> keep(this);
            clicked();
        }
    };
    _listener->cancelled = [this](Touch*, Event*) {
        _touchInside = false;
        refreshLook();
    };
    Director::instance().dispatcher().addListener(_listener.get(), this);
    // Runs after the images are set, because the default size is read from the background.
    layout();
    return true;
}

void CheckButton::setEnabled(bool enabled) {
    _enabled = enabled;
    // Drops the pressed look at once instead of waiting for the finger's next move.
    if (!enabled) _touchInside = false;
    refreshLook();
}

void CheckButton::setContentSize(const Size& size) {
    _explicitSize = true;
    Node::setContentSize(size);
    layout();
}

void CheckButton::onExit() {
    // Leaving the scene during a touch must not leave the pressed background showing when the
    // widget comes back.
    _touchInside = false;
    refreshLook();
    CompositeNode::onExit();
}

void CheckButton::mark(bool selected) {
    _selected = selected;
    refreshLook();
}

void CheckButton::layout() {
    // Calls the base directly, since the override would mark this size as explicit and end the
    // following of the background.
    if (!_explicitSize) Node::setContentSize(_background->getContentSize());
    const Size& size = getContentSize();
    // A 40 by 30 box puts all three images at (20, 15).
    const Vec2 centre(size.width / 2, size.height / 2);
    for (Sprite* image : {_background, _pressed, _mark}) {
        image->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        image->setPosition(centre);
        if (_explicitSize && image->hasImage()) image->setContentSize(size);
    }
    refreshLook();
}

void CheckButton::refreshLook() {
    const bool pressed = _touchInside && _hasPressed;
    _background->setVisible(!pressed);
    _pressed->setVisible(pressed);
    // The mark depends on selection alone, so it stays visible over either background.
    _mark->setVisible(_selected);
}

bool CheckButton::contains(const Touch* touch) const {
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(toNodeSpace(touch->location()));
}

}  // namespace engine

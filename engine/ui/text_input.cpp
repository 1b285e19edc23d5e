/*
 * Routes keys, text and touches to the one input that holds the dispatcher's key focus. The static
 * functions look that input up afresh on each call and hand it to a virtual callback, so no focus
 * state is kept here. Losing the focus has two forms: dropFocus only clears it, while loseFocus
 * also tells the input through onFocusLost.
 */
#include "engine/ui/text_input.h"

#include "engine/base/ref_ptr.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

EventDispatcher& dispatcher() { return Director::instance().dispatcher(); }

// Keeps the focused input alive while it acts (it may remove itself).
template <class F>
void withFocused(F fn) {
    // The key focus may be empty or held by a receiver of another kind; the cast then gives null
    // and the call does nothing.
    auto* input = dynamic_cast<TextInput*>(dispatcher().keyFocus());
    if (!input) return;
    RefPtr<Ref> keep(dynamic_cast<Ref*>(input));
    fn(input);
}

}  // namespace

TextInput::~TextInput() = default;

TextInput* TextInput::focused() { return dynamic_cast<TextInput*>(dispatcher().keyFocus()); }

void TextInput::insertText(std::string_view utf8) {
    withFocused([&](TextInput* input) { input->onInsert(utf8); });
}

void TextInput::deleteBackward() {
    withFocused([](TextInput* input) { input->onDeleteBackward(); });
}

void TextInput::pressReturn() {
    withFocused([](TextInput* input) { input->onReturn(); });
}

void TextInput::loseFocus() {
    withFocused([](TextInput* input) {
        // The focus is cleared before the callback, so hasFocus() is already false inside
        // onFocusLost.
        input->dropFocus();
        input->onFocusLost();
    });
}

void TextInput::takeFocus() {
    if (hasFocus()) return;
    // The previous input has to hear of its loss before the focus is replaced, since loseFocus
    // would otherwise reach this input instead.
    loseFocus();
    dispatcher().setKeyFocus(this);
}

void TextInput::dropFocus() {
    if (hasFocus()) dispatcher().setKeyFocus(nullptr);
}

// Return and Escape act when released, so their release does not reach the
// key listeners once editing has ended.
void TextInput::focusedKey(KeyCode code, bool pressed) {
    if (code == KeyCode::BACKSPACE && pressed) deleteBackward();
    else if (code == KeyCode::ENTER && !pressed) pressReturn();
    else if (code == KeyCode::BACK && !pressed) loseFocus();
}

void TextInput::focusedText(const std::string& utf8) { onInsert(utf8); }

void TextInput::focusedTouchBegan(Vec2 location) {
    Node* node = inputNode();
    // The touch is converted to the node's own coordinates, where the rectangle starts at zero:
    // with a 200 x 40 node, a local point (210, 10) is outside.
    if (node && Rect(Vec2::ZERO, node->getContentSize()).containsPoint(node->toNodeSpace(location))) return;
    loseFocus();
}

RefPtr<TouchListener> TextInput::listenForTaps(std::function<void()> begin) {
    // inputNode is pure virtual here, so this has to run once the derived object is built, as in
    // an init.
    Node* node = inputNode();
    RefPtr<TouchListener> listener = TouchListener::create();
    if (!listener) return listener;
    auto inside = [node](Touch* touch) {
        return Rect(Vec2::ZERO, node->getContentSize()).containsPoint(node->toNodeSpace(touch->location()));
    };
    listener->setSwallow(true);
    listener->began = [inside](Touch* touch, Event*) { return inside(touch); };
    // The position is tested again at the end, so a finger that slides off before lifting starts
    // nothing.
    listener->ended = [inside, begin = std::move(begin)](Touch* touch, Event*) {
        if (inside(touch)) begin();
    };
    Director::instance().dispatcher().addListener(listener.get(), node);
    return listener;
}

}  // namespace engine

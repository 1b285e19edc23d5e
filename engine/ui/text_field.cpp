/*
 * Keeps a string and the label that shows it in step: a change of text goes through setString to
 * refreshLabel, which sets colour, wording and size together. Typed text and Backspace arrive
 * through the TextInput callbacks and are applied to decoded code points. Whether the field is
 * being edited is not stored here but asked of the dispatcher's key focus. init has to succeed
 * first, since the label and the listener are used without a null check.
 */
#include "engine/ui/text_field.h"

#include "engine/base/utf8.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/event_dispatcher.h"

namespace engine {

namespace {
const Color4B kPlaceholderColor(166, 166, 166, 255);
const Color4B kTextColor(255, 255, 255, 255);
}  // namespace

TextField* TextField::create(std::string_view placeholder, std::string_view font, float size) {
    return createRef<TextField>(placeholder, font, size);
}

bool TextField::init(std::string_view placeholder, std::string_view font, float size) {
    if (!Node::init()) return false;
    _placeholder = std::string(placeholder);
    _label = Label::createSystem("", font, size);
    if (!_label || !addPart(_label)) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacity(true);
    setCascadeColor(true);

    _listener = listenForTaps([this] { beginEditing(); });
    if (!_listener) return false;
    refreshLabel();
    return true;
}

void TextField::setTouchEnabled(bool enabled) { _listener->setEnabled(enabled); }

void TextField::refreshLabel() {
    const bool empty = _text.empty();
    _label->setTextColor(empty ? kPlaceholderColor : kTextColor);
    _label->setString(empty ? _placeholder : _text);
    // The label needs its new string before this, because the field takes its size from it; a 100
    // x 30 label is then centred at (50, 15).
    Node::setContentSize(_label->getContentSize());
    _label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    const Size& size = getContentSize();
    _label->setPosition(Vec2(size.width / 2, size.height / 2));
}

void TextField::setString(std::string_view text) {
    _text = std::string(text);
    refreshLabel();
}

void TextField::beginEditing() { takeFocus(); }

void TextField::endEditing() { dropFocus(); }

void TextField::onExit() {
    // loseFocus acts on whichever input has the focus, so without this check one field's exit
    // would end another's editing.
    if (hasFocus()) TextInput::loseFocus();
    CompositeNode::onExit();
}

void TextField::onInsert(std::string_view utf8) {
    std::u32string text = utf8::decode(_text);
    // Control characters below 0x20 and 0x7F are dropped, so "a\nb" adds "ab".
    for (char32_t c : utf8::decode(utf8))
        if (c >= 0x20 && c != 0x7F) text.push_back(c);
    setString(utf8::encode(text));
}

void TextField::onDeleteBackward() {
    std::u32string text = utf8::decode(_text);
    if (text.empty()) return;
    // One code point goes, not one byte, so the stored UTF-8 is never cut inside a character.
    text.pop_back();
    setString(utf8::encode(text));
}

void TextField::onReturn() { dropFocus(); }

}  // namespace engine

/*
 * Shows a line of text or its placeholder in one label and edits it through the TextInput
 * callbacks. A tap leads to beginEditing, which takes the focus; typed input then passes through
 * accepts and the length limit into _text. Setters that affect the display end in refreshLabel,
 * which rebuilds the label from the stored fields. Delegate calls come from the input and focus
 * paths, so setText stays silent.
 */
#include "engine/ui/edit_box.h"

#include "engine/base/utf8.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/event_dispatcher.h"

namespace engine {

EditBox* EditBox::create(const Size& size, Node* background) { return createRef<EditBox>(size, background); }

bool EditBox::init(const Size& size, Node* background) {
    if (!Node::init()) return false;
    if (background) {
        if (!addPart(background)) return false;
        _background = background;
    }
    _label = Label::createSystem("", "", _fontSize);
    if (!_label || !addPart(_label)) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacity(true);
    setCascadeColor(true);

    _listener = listenForTaps([this] { beginEditing(); });
    if (!_listener) return false;
    // Comes after the label is made, because layout returns early without one.
    setContentSize(size);
    return true;
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    layout();
}

void EditBox::layout() {
    if (!_label) return;
    const Size& size = getContentSize();
    if (_background) {
        _background->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        _background->setPosition(Vec2(size.width / 2, size.height / 2));
        _background->setContentSize(size);
    }
    refreshLabel();
}

// One line, never wrapped, placed by the alignment at the box's middle height
// and no wider than the box.
void EditBox::refreshLabel() {
    const bool empty = _text.empty();
    _label->setFontSize(empty ? _placeholderSize : _fontSize);
    _label->setTextColor(empty ? _placeholderColor : _fontColor);
    _label->setString(empty ? _placeholder : _text);
    const Size& size = getContentSize();
    // Position and anchor change together: in a box 200 wide, Right gives x = 200 and anchor 1, so
    // the label's right edge meets the box's.
    const float x = _align == HAlign::Left ? 0.f : _align == HAlign::Right ? size.width : size.width / 2;
    const float anchorX = _align == HAlign::Left ? 0.f : _align == HAlign::Right ? 1.f : 0.5f;
    _label->setAnchorPoint(Vec2(anchorX, 0.5f));
    _label->setPosition(Vec2(x, size.height / 2));
    // A text wider than the box is narrowed to its width, so none of it
    // spills over the box's edges.
    const float width = _label->getContentSize().width;
    // A 400 wide label in a 200 wide box gets scale 0.5. The reset to 1 matters when a shorter
    // text follows a narrowed one.
    _label->setScale(width > size.width && width > 0.f ? size.width / width : 1.f);
}

void EditBox::setText(std::string_view text) {
    _text = std::string(text);
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    _fontColor = Color4B(color.r, color.g, color.b, 255);
    refreshLabel();
}

void EditBox::setFontSize(float size) {
    _fontSize = size;
    refreshLabel();
}

void EditBox::setPlaceholder(std::string_view text) {
    _placeholder = std::string(text);
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    _placeholderColor = Color4B(color.r, color.g, color.b, 255);
    refreshLabel();
}

void EditBox::setPlaceholderFontSize(float size) {
    _placeholderSize = size;
    refreshLabel();
}

void EditBox::setTextHorizontalAlignment(HAlign align) {
    _align = align;
    refreshLabel();
}

void EditBox::beginEditing() {
    // A tap on a box that already has the focus must not report editingBegan again.
    if (hasFocus()) return;
    takeFocus();
    if (_delegate) _delegate->editingBegan(this);
}

void EditBox::onExit() {
    if (hasFocus()) TextInput::loseFocus();
    CompositeNode::onExit();
}

bool EditBox::accepts(char32_t c) const {
    // Control characters are refused in both modes, so a pasted line break or tab is dropped.
    if (c < 0x20 || c == 0x7F) return false;
    // Filters single characters, not the form of the number: "1-2." passes.
    if (_mode == InputMode::Numeric) return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    return true;
}

void EditBox::onInsert(std::string_view utf8) {
    // Decoded so that the limit counts code points, not bytes: "é" takes two bytes in UTF-8 but
    // counts as one.
    std::u32string text = utf8::decode(_text);
    bool changed = false;
    for (char32_t c : utf8::decode(utf8)) {
        if (!accepts(c)) continue;
        // A negative limit means none. With a limit of 5 and 4 characters present, inserting "abc"
        // adds only the "a".
        if (_maxLength >= 0 && static_cast<int>(text.size()) >= _maxLength) break;
        text.push_back(c);
        changed = true;
    }
    if (!changed) return;
    setText(utf8::encode(text));
    if (_delegate) _delegate->textChanged(this, _text);
}

void EditBox::onDeleteBackward() {
    std::u32string text = utf8::decode(_text);
    if (text.empty()) return;
    // Removes a whole code point; cutting a byte off _text could leave broken UTF-8.
    text.pop_back();
    setText(utf8::encode(text));
    if (_delegate) _delegate->textChanged(this, _text);
}

void EditBox::onReturn() {
    dropFocus();
    if (!_delegate) return;
    // The delegate may release the box in editingEnded, and returnPressed still needs it.
    RefPtr<EditBox> keep(this);
    _delegate->editingEnded(this);
    _delegate->returnPressed(this);
}

void EditBox::onFocusLost() {
    if (_delegate) _delegate->editingEnded(this);
}

}  // namespace engine

#pragma once
// A one-line text box on a background stretched to its size. A tap focuses
// it (editingBegan); typed text calls textChanged after each change; Return
// calls editingEnded and then returnPressed; losing the focus otherwise (a
// touch elsewhere, another input, Escape) calls editingEnded alone. setText
// calls nothing. Numeric mode takes only digits, '+', '-' and '.'; input
// past the maximum length is ignored. The text shows on one line in the
// font colour, or the placeholder in its own colour while the text is empty,
// placed by the alignment and narrowed to the box's width when it is wider. A tint of the box cascades to the
// background. The delegate is not retained.

#include <string>
#include <string_view>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/label.h"
#include "engine/scene/composite_node.h"
#include "engine/scene/event_listener.h"
#include "engine/ui/text_input.h"

namespace engine {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editingBegan(EditBox*) {}
    virtual void editingEnded(EditBox*) {}
    virtual void textChanged(EditBox*, const std::string& /*text*/) {}
    virtual void returnPressed(EditBox*) = 0;
};

class EditBox : public CompositeNode, public TextInput {
public:
    enum class InputMode { Any, Numeric };
    enum class ReturnType { Default, Done };

    // The background (any node, a nine-slice sprite as a rule) becomes a
    // part stretched to the size; null leaves the box without one.
    static EditBox* create(const Size& size, Node* background);
    bool init(const Size& size, Node* background);

    void setText(std::string_view text);
    const std::string& getText() const { return _text; }
    void setFontColor(const Color3B& color);
    void setFontSize(float size);
    void setPlaceholder(std::string_view text);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontSize(float size);
    void setInputMode(InputMode mode) { _mode = mode; }
    void setMaxLength(int length) { _maxLength = length; }
    void setReturnType(ReturnType type) { _returnType = type; }
    ReturnType returnType() const { return _returnType; }
    void setTextHorizontalAlignment(HAlign align);
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }

    // Focuses the box as a tap does.
    void beginEditing();
    Node* background() const { return _background.get(); }
    // The label that shows the text or the placeholder.
    Label* textLabel() const { return _label; }
    TouchListener* touchListener() const { return _listener.get(); }

    void setContentSize(const Size& size) override;
    void onExit() override;

protected:
    Node* inputNode() override { return this; }
    void onInsert(std::string_view utf8) override;
    void onDeleteBackward() override;
    void onReturn() override;
    void onFocusLost() override;

private:
    void refreshLabel();
    void layout();
    bool accepts(char32_t c) const;

    RefPtr<Node> _background;  // a part
    Label* _label = nullptr;   // a part
    std::string _text;
    std::string _placeholder;
    Color4B _fontColor{255, 255, 255, 255};
    Color4B _placeholderColor{166, 166, 166, 255};
    float _fontSize = 20.f;
    float _placeholderSize = 20.f;
    HAlign _align = HAlign::Left;
    InputMode _mode = InputMode::Any;
    ReturnType _returnType = ReturnType::Default;
    int _maxLength = -1;
    EditBoxDelegate* _delegate = nullptr;
    RefPtr<TouchListener> _listener;
};

}  // namespace engine

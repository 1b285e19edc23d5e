#pragma once
// A text field: a label that takes typed text. Its size follows the text, or
// the placeholder (grey) while the text is empty. A tap inside it begins
// editing, unless its touch is switched off (an owner then begins editing
// itself); Return ends editing, as do a touch elsewhere, another input and
// Escape. setString changes the text without any event.

#include <string>
#include <string_view>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/label.h"
#include "engine/scene/composite_node.h"
#include "engine/scene/event_listener.h"
#include "engine/ui/text_input.h"

namespace engine {

class TextField : public CompositeNode, public TextInput {
public:
    static TextField* create(std::string_view placeholder, std::string_view font, float size);
    bool init(std::string_view placeholder, std::string_view font, float size);

    void setString(std::string_view text);
    const std::string& getString() const { return _text; }
    const std::string& placeholder() const { return _placeholder; }
    // Takes the focus: typed text goes here (the keyboard opens).
    void beginEditing();
    void endEditing();
    bool isEditing() const { return hasFocus(); }
    void setTouchEnabled(bool enabled);
    Label* textLabel() const { return _label; }

    void onExit() override;

protected:
    Node* inputNode() override { return this; }
    void onInsert(std::string_view utf8) override;
    void onDeleteBackward() override;
    void onReturn() override;
    void onFocusLost() override {}

private:
    void refreshLabel();

    Label* _label = nullptr;  // a part
    std::string _text;
    std::string _placeholder;
    RefPtr<TouchListener> _listener;
};

}  // namespace engine

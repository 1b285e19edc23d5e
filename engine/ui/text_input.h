#pragma once
// The keyboard focus of text inputs (edit boxes and text fields). One input
// at a time has the focus; while it has it, every key event goes to it alone
// (Backspace deletes, Return and Escape end editing, other keys are ignored:
// text comes from insertText). A touch that begins outside the focused input
// takes the focus away. The backends queue typed text with the dispatcher
// (queueText), so it keeps its order with the keys and touches around it;
// the static functions act on the focused input at once.

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/key_code.h"

namespace engine {

class Node;

class TextInput : public KeyFocusReceiver {
public:
    ~TextInput() override;

    // The input with the focus, or null.
    static TextInput* focused();
    static void insertText(std::string_view utf8);
    static void deleteBackward();
    static void pressReturn();
    static void loseFocus();

    bool hasFocus() const { return focused() == this; }

    void focusedKey(KeyCode code, bool pressed) override;
    void focusedTouchBegan(Vec2 location) override;
    void focusedText(const std::string& utf8) override;

protected:
    // Takes the focus (the input that had it loses it first).
    void takeFocus();
    // Gives the focus up without calling anything.
    void dropFocus();
    // A swallowing touch listener on the input's node, added to the dispatcher:
    // a touch that begins and ends inside its content rectangle runs `begin`.
    RefPtr<TouchListener> listenForTaps(std::function<void()> begin);

    // The node the input is: a touch outside its content rectangle takes the focus away.
    virtual Node* inputNode() = 0;
    virtual void onInsert(std::string_view utf8) = 0;
    virtual void onDeleteBackward() = 0;
    virtual void onReturn() = 0;
    // The focus went elsewhere (another input, a touch outside, Escape).
    virtual void onFocusLost() = 0;
};

}  // namespace engine

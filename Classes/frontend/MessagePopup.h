#pragma once
// The message box: a yes/no question or a one-button notice.
// Placeholder until the front end draws it: it answers yes by itself one
// action step after it is shown (see PopupPlaceholder.h).

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/layer.h"

// The button layouts of the message box.
enum class MessagePopupBtnType : int32_t {
    YesNo = 0,  // No and Yes; the back key is No
    Ok = 1,     // one OK button that runs the yes callback
};

class MessagePopup : public engine::Layer {
public:
    static MessagePopup* create();
    // Returns the box, not yet added anywhere. Both callbacks must be callable;
    // an Ok box never runs onNo.
    static MessagePopup* CreateLayer(std::string text, MessagePopupBtnType type, std::function<void()>&& onYes,
                                     std::function<void()>&& onNo);

    const std::string& GetText() const { return text; }
    MessagePopupBtnType GetBtnType() const { return btnType; }

    void onEnter() override;

private:
    std::function<void()> yesCallback;
    std::function<void()> noCallback;
    MessagePopupBtnType btnType = MessagePopupBtnType::YesNo;
    std::string text;
    bool answerQueued = false;
};

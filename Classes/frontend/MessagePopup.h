#pragma once
// The message box: a yes/no question or a one-button notice over a dimmed
// screen. The host shows its mid-screen ad while a box exists.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/layer.h"

namespace engine {
class Button;
class Label;
class Node;
class Ref;
}  // namespace engine

// The button layouts of the message box.
enum class MessagePopupBtnType : int32_t {
    YesNo = 0,  // No and Yes; the back key is No
    Ok = 1,     // one OK button that runs the yes callback
};

class MessagePopup : public engine::Layer {
public:
    MessagePopup();
    ~MessagePopup() override;

    static MessagePopup* create();
    // Returns the box, not yet added anywhere. An Ok box never runs onNo.
    static MessagePopup* CreateLayer(std::string text, MessagePopupBtnType type, std::function<void()>&& onYes,
                                     std::function<void()>&& onNo);

    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void OnSetNodes();
    void OnRefresh();
    void OnClick_Yes(engine::Ref* sender);
    void OnClick_No(engine::Ref* sender);

    const std::string& GetText() const { return text; }
    MessagePopupBtnType GetBtnType() const { return btnType; }
    engine::Label* GetMessageLabel() const { return messageLabel; }
    engine::Button* GetYesButton() const { return yesButton; }
    engine::Button* GetNoButton() const { return noButton; }
    engine::Button* GetOkButton() const { return okButton; }

private:
    std::function<void()> yesCallback;
    std::function<void()> noCallback;
    MessagePopupBtnType btnType = MessagePopupBtnType::YesNo;
    std::string text;
    engine::Node* root = nullptr;
    engine::Label* messageLabel = nullptr;
    engine::Button* yesButton = nullptr;
    engine::Button* noButton = nullptr;
    engine::Button* okButton = nullptr;
    bool closed = false;
};

/*
 * Builds a message box with three buttons and shows the ones that fit its type. CreateLayer first
 * lets init build the nodes, then stores the text, type and callbacks, and finally calls OnRefresh
 * to bring the nodes in line with them. Both answers and the back key end in PopupUtil::Close with
 * the same closed flag.
 */
#include "frontend/MessagePopup.h"

#include <utility>

#include "core/NetworkManager.h"
#include "engine/nodes/label.h"
#include "engine/ui/button.h"
#include "engine/ui/nine_slice_sprite.h"
#include "frontend/PopupUtil.h"

using engine::Vec2;

// Requesting the ad here and hiding it in the destructor ties it to the object's life, so it goes
// away however the box is closed.
MessagePopup::MessagePopup() { NetworkManager::GetInstance()->SendShowMidAd(); }

MessagePopup::~MessagePopup() { NetworkManager::GetInstance()->SendHideMidAd(); }

MessagePopup* MessagePopup::create() { return engine::createRef<MessagePopup>(); }

MessagePopup* MessagePopup::CreateLayer(std::string text, MessagePopupBtnType type, std::function<void()>&& onYes,
                                        std::function<void()>&& onNo) {
    MessagePopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    popup->btnType = type;
    popup->text = std::move(text);
    popup->yesCallback = std::move(onYes);
    popup->noCallback = std::move(onNo);
    // This must follow the assignments above: init ran with the default type and no text, so until
    // now the nodes show neither.
    popup->OnRefresh();
    return popup;
}

bool MessagePopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    return true;
}

void MessagePopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);

    engine::NineSliceSprite* panel = PopupUtil::AddPanel(root, 379);

    messageLabel = engine::Label::createSystem("", "", 28, {600, 200}, engine::HAlign::Center, engine::VAlign::Center);
    messageLabel->setPosition(340, 265);
    panel->addChild(messageLabel);

    // All three buttons are built because the type is not known yet while init runs.
    noButton = PopupUtil::MakeButton("button_no.webp", [this] { OnClick_No(nullptr); });
    noButton->setPosition(132, 90);
    panel->addChild(noButton);
    yesButton = PopupUtil::MakeButton("button_yes.webp", [this] { OnClick_Yes(nullptr); });
    yesButton->setPosition(539, 90);
    panel->addChild(yesButton);
    okButton = PopupUtil::MakeButton("everyday_ok.webp", [this] { OnClick_Yes(nullptr); });
    okButton->setPosition(335, 90);
    panel->addChild(okButton);
}

void MessagePopup::OnRefresh() {
    const bool yesNo = btnType == MessagePopupBtnType::YesNo;
    yesButton->setVisible(yesNo);
    noButton->setVisible(yesNo);
    okButton->setVisible(!yesNo);
    messageLabel->setString(text);
}

void MessagePopup::OnClick_Yes(engine::Ref*) { PopupUtil::Close(this, closed, yesCallback); }

void MessagePopup::OnClick_No(engine::Ref*) { PopupUtil::Close(this, closed, noCallback); }

void MessagePopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    PopupUtil::DeferBackKey(this, code, [this] {
        // An Ok box has no No button, so the back key counts as its OK and runs the yes callback.
        if (btnType == MessagePopupBtnType::Ok) OnClick_Yes(nullptr);
        else OnClick_No(nullptr);
    });
}

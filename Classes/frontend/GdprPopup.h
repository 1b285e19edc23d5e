#pragma once
// The consent popup, with three pages: the start-up page (agree, or quit),
// the page opened from the options menu (agree, or withdraw), and the
// withdrawal notice (withdraw and quit, or keep). Its buttons carry their
// normal image only and play the effect "05"; the close button and the back
// key act one action step later, and differ by page (see the source).

#include <cstdint>
#include <functional>

#include "engine/scene/layer.h"
#include "engine/ui/button.h"

// The page the popup shows.
enum class GdprPopupBtnType : int32_t {
    First = 0,   // consent title and text, close, agree A, learn more
    Option = 1,  // consent title and text, close, agree B, disagree, learn more
    Notice = 2,  // notice title and text, yes, no, learn more
};

class GdprPopup : public engine::Layer {
public:
    // How long after a withdrawal the application ends.
    static constexpr float kQuitDelay = 0.3f;

    static GdprPopup* create();
    // Returns the popup showing `page`, not yet added anywhere.
    static GdprPopup* CreateLayer(GdprPopupBtnType page, std::function<void()>&& onClose);
    bool init() override;

    void OnSetNodes();
    void OnRefresh();
    void OnClick_Yes(engine::Ref* sender);
    void OnClick_No(engine::Ref* sender);
    void OnClick_Cancle(engine::Ref* sender);
    void OnClick_LearnMore(engine::Ref* sender);
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    GdprPopupBtnType page() const { return btnType; }
    engine::Node* consentTitle() const { return titleGdpr; }
    engine::Node* noticeTitle() const { return titleNotice; }
    engine::Button* closeButton() const { return btnClose; }
    engine::Button* agreeButtonA() const { return btnAgreeA; }
    engine::Button* agreeButtonB() const { return btnAgreeB; }
    engine::Button* disagreeButton() const { return btnDisagree; }
    engine::Button* yesButton() const { return btnYes; }
    engine::Button* noButton() const { return btnNo; }
    engine::Button* learnMoreButton() const { return btnLearnMore; }

private:
    // A button of one normal frame on the board, calling `handler`.
    engine::Button* AddButton(const char* frame, engine::Vec2 at, void (GdprPopup::*handler)(engine::Ref*));
    // Once: runs onClose while the popup is still in its parent, then removes it.
    void Close();

    std::function<void()> closeCallback;
    GdprPopupBtnType btnType = GdprPopupBtnType::First;
    engine::Node* root = nullptr;
    engine::Node* board = nullptr;
    engine::Node* titleGdpr = nullptr;
    engine::Node* titleNotice = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Button* btnAgreeA = nullptr;
    engine::Button* btnAgreeB = nullptr;
    engine::Button* btnDisagree = nullptr;
    engine::Button* btnYes = nullptr;
    engine::Button* btnNo = nullptr;
    engine::Button* btnLearnMore = nullptr;
    bool closed = false;
};

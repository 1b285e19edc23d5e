#pragma once
// The options slide menu, in from the right over the main menu: the music
// and effects switches, the reward offer with the device identifier, the
// video-channel or social page, help, the review page, sharing, the consent
// page (only where consent rules apply) and the app version. It swallows
// every touch while open; a tap beside the panel, the back key, or a button
// that leaves closes it, and so does a drag to the right of more than 100,
// which leaves the buttons answering while it slides out. Once it has begun
// to close, the consent button does nothing.

#include <functional>

#include "engine/scene/layer.h"
#include "frontend/SlideMenu.h"

namespace engine {
class Button;
class Event;
class Label;
class Touch;
}  // namespace engine

class GameOptionPopup : public engine::Layer {
public:
    // The panel's centre; the container slides in from x = +500.
    static constexpr float kPanelX = 474.f;
    // The store page the review button opens: this app's own.
    static constexpr const char* kOwnPackage = "com.tarvelo.pellastra";

    static GameOptionPopup* create();
    static GameOptionPopup* CreateLayer(std::function<void()>&& onClose);
    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void SetNodes();
    void SlideIn();
    void SlideOut();
    // The common way out: slides out, and nothing in the menu answers meanwhile.
    void OnEventRemove();
    void OnClick_Exit(engine::Ref* sender);

    bool OnClickPanel_Begin(engine::Touch* touch, engine::Event* event);
    void OnClickPanel_Moved(engine::Touch* touch, engine::Event* event);
    void OnClickPanel_Ended(engine::Touch* touch, engine::Event* event);

    void Refresh();

    void OnClick_Sound_BGM(engine::Ref* sender);
    void OnClick_Sound_Eff(engine::Ref* sender);
    void OnClick_Reward(engine::Ref* sender);
    void OnClick_Connect(engine::Ref* sender);
    void OnClick_Help(engine::Ref* sender);
    void OnClick_Review(engine::Ref* sender);
    void OnClick_Share(engine::Ref* sender);
    void OnClick_GDPR(engine::Ref* sender);

    const SlideMenu::Frame& Frame() const { return frame; }
    engine::Button* MusicButton() const { return musicButton; }
    engine::Button* EffectsButton() const { return effectsButton; }
    engine::Label* UuidLabel() const { return uuidLabel; }
    engine::Button* YoutubeButton() const { return youtubeButton; }
    engine::Button* FacebookButton() const { return facebookButton; }
    engine::Label* VersionLabel() const { return versionLabel; }
    // Null where consent rules do not apply.
    engine::Button* ConsentButton() const { return consentButton; }
    bool IsClosing() const { return closing; }

private:
    // The beginning of every way out: from now on the consent button does nothing.
    void BeginClosing();

    std::function<void()> closeCallback;
    SlideMenu::Frame frame;  // root, the two touch listeners, container and panel
    engine::Button* musicButton = nullptr;
    engine::Button* effectsButton = nullptr;
    engine::Label* uuidLabel = nullptr;
    engine::Button* youtubeButton = nullptr;
    engine::Button* facebookButton = nullptr;
    engine::Label* versionLabel = nullptr;
    engine::Button* consentButton = nullptr;
    bool closing = false;
};

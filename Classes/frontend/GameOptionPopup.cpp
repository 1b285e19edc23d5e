/*
 * Builds the options column, shows the current settings in it and carries out what its buttons
 * ask. Settings live in MainManager, not in the menu: a switch writes the new value there and
 * Refresh reads everything back into the images and labels. CreateLayer calls Refresh once after
 * init, since the nodes are built with provisional images and empty texts. Buttons that lead
 * elsewhere send their request and leave through OnEventRemove. The consent page is the exception:
 * it opens on top of this menu, which is refreshed when that page reports back.
 */
#include "frontend/GameOptionPopup.h"

#include <utility>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/NetworkManager.h"
#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/label.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/ui/button.h"
#include "frontend/GdprManager.h"
#include "frontend/GdprPopup.h"
#include "frontend/PopupUtil.h"

namespace {

// The two switches share row 0, at x = 247 - 85 = 162 and 247 + 85 = 332; the other buttons are
// centred on 247.
constexpr float kColumnX = 247.f;
constexpr float kSwitchOffset = 85.f;

// Row 0 is at y = 975, row 1 at 835 and row 6, the consent button's, at 135.
float Row(int i) { return 975.f - 140.f * static_cast<float>(i); }

MainManager* Main() { return MainManager::GetInstance(); }
NetworkManager* Net() { return NetworkManager::GetInstance(); }
void Click() { AudioManager::GetInstance()->playEffect(SlideMenu::kClickSound); }

}  // namespace

GameOptionPopup* GameOptionPopup::create() { return engine::createRef<GameOptionPopup>(); }

GameOptionPopup* GameOptionPopup::CreateLayer(std::function<void()>&& onClose) {
    GameOptionPopup* menu = create();
    if (!menu) return nullptr;
    PopupUtil::Prepare(menu);
    menu->closeCallback = std::move(onClose);
    menu->Refresh();
    return menu;
}

bool GameOptionPopup::init() {
    if (!engine::Layer::init()) return false;
    SetNodes();
    SlideIn();
    return true;
}

void GameOptionPopup::SetNodes() {
    frame = SlideMenu::Build(
        this, kPanelX, true, [this](engine::Touch* t, engine::Event* e) { return OnClickPanel_Begin(t, e); },
        [this](engine::Touch* t, engine::Event* e) { OnClickPanel_Moved(t, e); },
        [this](engine::Touch* t, engine::Event* e) { OnClickPanel_Ended(t, e); });
    engine::Node* panel = frame.panel;
    using SlideMenu::AddButton;
    using SlideMenu::ByLanguage;

    // These file names only give the switches a first image; Refresh replaces them with the one
    // for the language and the setting.
    musicButton = AddButton(panel, "slide_bgmsoundon.webp", {kColumnX - kSwitchOffset, Row(0)},
                            [this] { OnClick_Sound_BGM(nullptr); });
    effectsButton = AddButton(panel, "slide_effectsoundon.webp", {kColumnX + kSwitchOffset, Row(0)},
                              [this] { OnClick_Sound_Eff(nullptr); });
    engine::Button* reward =
        AddButton(panel, ByLanguage("slide_reward"), {kColumnX, Row(1)}, [this] { OnClick_Reward(nullptr); });
    // A child of the reward button, so its position is relative to that button. The text comes
    // from Refresh.
    uuidLabel = engine::Label::createTTF("", "fonts/arial.ttf", 24, {}, engine::HAlign::Left);
    uuidLabel->setPosition(174, 22);
    reward->addChild(uuidLabel);
    // The two page buttons share row 2; Refresh decides which of them shows.
    youtubeButton = AddButton(panel, ByLanguage("slide_youtube", true, false), {kColumnX, Row(2)},
                              [this] { OnClick_Connect(nullptr); });
    facebookButton = AddButton(panel, ByLanguage("slide_facebook", true, false), {kColumnX, Row(2)},
                               [this] { OnClick_Connect(nullptr); });
    AddButton(panel, ByLanguage("slide_help"), {kColumnX, Row(3)}, [this] { OnClick_Help(nullptr); });
    AddButton(panel, ByLanguage("slide_review"), {kColumnX, Row(4)}, [this] { OnClick_Review(nullptr); });
    AddButton(panel, ByLanguage("slide_share"), {kColumnX, Row(5)}, [this] { OnClick_Share(nullptr); });
    // Read once, while the menu is built, so a later change of isGdprOn does not add or remove the
    // button here.
    if (GdprManager::getInstance()->isGdprOn)
        consentButton = AddButton(panel, "bt_option_gdpr.webp", {kColumnX, Row(6)}, [this] { OnClick_GDPR(nullptr); });
    versionLabel = engine::Label::createSystem("", "", 30, {}, engine::HAlign::Center);
    versionLabel->setPosition(245, 30);
    panel->addChild(versionLabel);
}

void GameOptionPopup::SlideIn() { SlideMenu::SlideIn(frame, SlideMenu::kSlideDistance); }

void GameOptionPopup::SlideOut() { SlideMenu::SlideOut(this, frame, SlideMenu::kSlideDistance, closeCallback); }

// Nothing sets the flag back, so a menu that has begun to leave stays closed to the consent page.
void GameOptionPopup::BeginClosing() { closing = true; }

void GameOptionPopup::OnEventRemove() {
    BeginClosing();
    SlideOut();
    SlideMenu::Silence(this, frame);
}

void GameOptionPopup::OnClick_Exit(engine::Ref*) { OnEventRemove(); }

void GameOptionPopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code == engine::KeyCode::BACK) OnClick_Exit(nullptr);
}

bool GameOptionPopup::OnClickPanel_Begin(engine::Touch* touch, engine::Event* event) {
    return SlideMenu::Claims(touch, event);
}

void GameOptionPopup::OnClickPanel_Moved(engine::Touch* touch, engine::Event*) {
    // The opposite direction to the menu on the left: only a drag to the right, and only past the
    // limit, closes.
    if (touch->location().x - touch->startLocation().x <= SlideMenu::kCloseDrag) return;
    // Off with the back key and the two listeners; the buttons still answer while it slides.
    BeginClosing();
    SlideOut();
    setKeyboardEnabled(false);
    frame.dimListener->setEnabled(false);
    frame.panelListener->setEnabled(false);
}

void GameOptionPopup::OnClickPanel_Ended(engine::Touch*, engine::Event*) { OnEventRemove(); }

void GameOptionPopup::Refresh() {
    using SlideMenu::ByLanguage;
    uuidLabel->setString(Main()->uuid);
    SlideMenu::SetFrame(musicButton, ByLanguage(Main()->GetSound_Bgm() ? "slide_bgmsoundon" : "slide_bgmsoundoff"));
    SlideMenu::SetFrame(effectsButton,
                        ByLanguage(Main()->GetSound_Eff() ? "slide_effectsoundon" : "slide_effectsoundoff"));
    versionLabel->setString("Ver " + Main()->appVersion);
    // 0 shows the video button, 1 the social one; any other value hides both.
    const int social = Main()->GetSocialMedia(1);
    youtubeButton->setVisible(social == 0);
    facebookButton->setVisible(social == 1);
}

void GameOptionPopup::OnClick_Sound_BGM(engine::Ref*) {
    // This switch clicks before the change, because turning the music on or off has no bearing on
    // the effect.
    Click();
    Main()->SetSound_Bgm(!Main()->GetSound_Bgm());
    Refresh();
}

void GameOptionPopup::OnClick_Sound_Eff(engine::Ref*) {
    // The click after the change: heard when effects come on, not when they go off.
    Main()->SetSound_Eff(!Main()->GetSound_Eff());
    Click();
    Refresh();
}

// Unlike the buttons below, this one leaves the menu open.
void GameOptionPopup::OnClick_Reward(engine::Ref*) { Net()->SendReward(); }

void GameOptionPopup::OnClick_Connect(engine::Ref*) {
    // The same setting that Refresh reads, so the request matches the button on show.
    if (Main()->GetSocialMedia(1) != 0) Net()->SendFacebook();
    else Net()->SendYoutube();
    OnEventRemove();
}

void GameOptionPopup::OnClick_Help(engine::Ref*) {
    Net()->SendHelp();
    OnEventRemove();
}

void GameOptionPopup::OnClick_Review(engine::Ref*) {
    Net()->SendReview(kOwnPackage);
    OnEventRemove();
}

void GameOptionPopup::OnClick_Share(engine::Ref*) {
    Net()->SendShare();
    OnEventRemove();
}

// Closing is tested twice: at the tap, and again when the action runs, since the menu may have
// begun to leave in between. Without the second test the consent page could open over a menu that
// is sliding out.
void GameOptionPopup::OnClick_GDPR(engine::Ref*) {
    if (closing) return;
    Click();
    runAction(engine::Call::create([this] {
        if (closing) return;
        engine::Node* scene = getParent();
        if (!scene) return;
        engine::EventDispatcher& dispatcher = engine::Director::instance().dispatcher();
        const auto& children = scene->getChildren();
        // Child 0 is the scene's camera; from the main menu's layer to this menu.
        for (size_t i = 1; i < children.size(); ++i) dispatcher.pauseListeners(children[i], true);
        // The callback runs later, when the menu may be gone; the weak reference then gives null
        // and the refresh is skipped.
        engine::WeakRef<GameOptionPopup> self(this);
        GdprPopup* consent = GdprPopup::CreateLayer(GdprPopupBtnType::Option, [scene, self] {
            const auto& now = scene->getChildren();
            // The consent popup is still the last child: the one below it is this menu.
            if (now.size() >= 2) engine::Director::instance().dispatcher().resumeListeners(now[now.size() - 2], true);
            if (GameOptionPopup* menu = self.get()) menu->Refresh();
        });
        if (consent) scene->addChild(consent);
    }));
}

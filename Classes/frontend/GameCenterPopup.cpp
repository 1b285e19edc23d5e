/*
 * Lays out the menu's buttons, turns their taps into requests to NetworkManager and keeps the sign
 * buttons in step with the sign-in state. CreateLayer builds the nodes and starts the slide
 * through init, then stores the callback and calls Refresh, which gives the upper buttons their
 * images. The kUpper table ties each upper button's image to its request by index. Requests from
 * the upper buttons, the back key and the panel touches all leave through OnEventRemove, while the
 * two sign buttons keep the menu open.
 */
#include "frontend/GameCenterPopup.h"

#include <utility>

#include "core/AudioManager.h"
#include "core/NetworkManager.h"
#include "engine/scene/event.h"
#include "engine/ui/button.h"
#include "frontend/PopupUtil.h"
#include "frontend/SlideMenu.h"

namespace {

// The upper buttons stand at y = 975, 799, 623, 447 and 271. One more step of 176 gives 95, which
// is kSignY, so a change of the top or the step should move the sign buttons too.
constexpr float kColumnX = 247.f;
constexpr float kColumnTop = 975.f;
constexpr float kColumnStep = 176.f;
constexpr float kSignY = 95.f;

// The five upper buttons: image stem and request, top to bottom.
struct Upper {
    const char* stem;
    // A plain function pointer, so the table's lambdas can capture nothing; each fetches the
    // manager when it is called.
    void (*send)();
};
const Upper kUpper[5] = {
    {"slide_multi", [] { NetworkManager::GetInstance()->SendMultiplay(); }},
    {"slide_achieve", [] { NetworkManager::GetInstance()->SendAchivements(); }},
    {"slide_leader", [] { NetworkManager::GetInstance()->SendLeaderboards(); }},
    {"slide_friends", [] { NetworkManager::GetInstance()->SendInvatefriends(); }},
    {"slide_invite", [] { NetworkManager::GetInstance()->SendInvates(); }},
};

}  // namespace

GameCenterPopup::GameCenterPopup() {
    // Registered under this as the key. The destructor removes it with the same key, because the
    // lambda holds a bare pointer to the menu.
    NetworkManager::GetInstance()->PushRefreshCallback(this, [this](signed char* m) { OnReceiveMessage(m); });
}

GameCenterPopup::~GameCenterPopup() { NetworkManager::GetInstance()->PopRefreshCallback(this); }

GameCenterPopup* GameCenterPopup::create() { return engine::createRef<GameCenterPopup>(); }

GameCenterPopup* GameCenterPopup::CreateLayer(std::function<void()>&& onClose) {
    GameCenterPopup* menu = create();
    if (!menu) return nullptr;
    PopupUtil::Prepare(menu);
    menu->closeCallback = std::move(onClose);
    menu->Refresh();
    return menu;
}

bool GameCenterPopup::init() {
    if (!engine::Layer::init()) return false;
    SetNodes();
    SlideIn();
    return true;
}

void GameCenterPopup::SetNodes() {
    frame = SlideMenu::Build(
        this, kPanelX, false, [this](engine::Touch* t, engine::Event* e) { return OnClickPanel_Begin(t, e); },
        [this](engine::Touch* t, engine::Event* e) { OnClickPanel_Moved(t, e); },
        [this](engine::Touch* t, engine::Event* e) { OnClickPanel_Ended(t, e); });
    // The order must match kUpper: Refresh puts the image of kUpper[i] on button i, and handler i
    // sends the request at that same index.
    static void (GameCenterPopup::*const handlers[5])(engine::Ref*) = {
        &GameCenterPopup::OnClick_Multiplayer, &GameCenterPopup::OnClick_Achieve, &GameCenterPopup::OnClick_Leaderboard,
        &GameCenterPopup::OnClick_Friends, &GameCenterPopup::OnClick_Invite};
    for (int i = 0; i < 5; ++i) {
        const auto handler = handlers[i];
        // Created without an image; Refresh sets the one for the current language.
        upperButtons[i] =
            SlideMenu::AddButton(frame.panel, "", {kColumnX, kColumnTop - kColumnStep * static_cast<float>(i)},
                                 [this, handler] { (this->*handler)(nullptr); });
    }
    // Both sign buttons occupy the same spot, and Refresh leaves exactly one of them visible.
    signInButton = SlideMenu::AddButton(frame.panel, SlideMenu::ByLanguage("slide_signin", false), {kColumnX, kSignY},
                                        [this] { OnClick_SignIn(nullptr); });
    signOutButton = SlideMenu::AddButton(frame.panel, SlideMenu::ByLanguage("slide_signout", false), {kColumnX, kSignY},
                                         [this] { OnClick_SignOut(nullptr); });
}

void GameCenterPopup::SlideIn() { SlideMenu::SlideIn(frame, -SlideMenu::kSlideDistance); }

void GameCenterPopup::SlideOut() { SlideMenu::SlideOut(this, frame, -SlideMenu::kSlideDistance, closeCallback); }

void GameCenterPopup::OnEventRemove() {
    SlideOut();
    SlideMenu::Silence(this, frame);
}

void GameCenterPopup::OnClick_Exit(engine::Ref*) { OnEventRemove(); }

void GameCenterPopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code == engine::KeyCode::BACK) OnClick_Exit(nullptr);
}

bool GameCenterPopup::OnClickPanel_Begin(engine::Touch* touch, engine::Event* event) {
    return SlideMenu::Claims(touch, event);
}

void GameCenterPopup::OnClickPanel_Moved(engine::Touch* touch, engine::Event*) {
    // Only a drag to the left counts, and the limit itself is not enough: from x = 300, reaching
    // 200 keeps the menu open and 199 closes it.
    if (touch->location().x - touch->startLocation().x < -SlideMenu::kCloseDrag) OnEventRemove();
}

void GameCenterPopup::OnClickPanel_Ended(engine::Touch*, engine::Event*) { OnEventRemove(); }

// Needs the buttons from SetNodes, so it can run only after init has succeeded.
void GameCenterPopup::Refresh() {
    const bool signedIn = NetworkManager::GetInstance()->isSignedIn;
    signInButton->setVisible(!signedIn);
    signOutButton->setVisible(signedIn);
    for (int i = 0; i < 5; ++i) SlideMenu::SetFrame(upperButtons[i], SlideMenu::ByLanguage(kUpper[i].stem));
}

void GameCenterPopup::OnReceiveMessage(signed char* message) {
    // A null message is ignored, and so is an empty one, whose first character is the terminator.
    if (message && message[0] == 'p') Refresh();
}

void GameCenterPopup::SendAndLeave(void (*send)()) {
    AudioManager::GetInstance()->playEffect(SlideMenu::kClickSound);
    // The request goes out before the slide begins, so it does not wait for the menu to leave.
    send();
    OnEventRemove();
}

void GameCenterPopup::OnClick_Multiplayer(engine::Ref*) { SendAndLeave(kUpper[0].send); }
void GameCenterPopup::OnClick_Achieve(engine::Ref*) { SendAndLeave(kUpper[1].send); }
void GameCenterPopup::OnClick_Leaderboard(engine::Ref*) { SendAndLeave(kUpper[2].send); }
void GameCenterPopup::OnClick_Friends(engine::Ref*) { SendAndLeave(kUpper[3].send); }
void GameCenterPopup::OnClick_Invite(engine::Ref*) { SendAndLeave(kUpper[4].send); }

// The menu stays open and the buttons do not change here; they swap when message 'p' arrives and
// Refresh reads the new state. Signing out works the same way.
void GameCenterPopup::OnClick_SignIn(engine::Ref*) {
    AudioManager::GetInstance()->playEffect(SlideMenu::kClickSound);
    NetworkManager::GetInstance()->SendSignIn();
}

void GameCenterPopup::OnClick_SignOut(engine::Ref*) {
    AudioManager::GetInstance()->playEffect(SlideMenu::kClickSound);
    NetworkManager::GetInstance()->SendSignOut();
}

#pragma once
// The online-services slide menu, in from the left over the main menu: sign
// in or out of the game service, a versus match, achievements, leaderboards,
// friends and invitations. It swallows every touch while open; a tap beside
// the panel, a drag to the left of more than 100, the back key or any of the
// five upper buttons closes it. The sign buttons change when the host
// reports the sign-in state (message 'p').

#include <functional>

#include "engine/scene/layer.h"
#include "frontend/SlideMenu.h"

namespace engine {
class Button;
class Event;
class Node;
class Touch;
}  // namespace engine

class GameCenterPopup : public engine::Layer {
public:
    // The panel's centre; the container slides in from x = -500.
    static constexpr float kPanelX = 245.f;

    GameCenterPopup();
    ~GameCenterPopup() override;
    static GameCenterPopup* create();
    static GameCenterPopup* CreateLayer(std::function<void()>&& onClose);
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
    // 'p' (the sign-in state changed) refreshes; other messages are ignored.
    void OnReceiveMessage(signed char* message);

    void OnClick_Multiplayer(engine::Ref* sender);
    void OnClick_Achieve(engine::Ref* sender);
    void OnClick_Leaderboard(engine::Ref* sender);
    void OnClick_Friends(engine::Ref* sender);
    void OnClick_Invite(engine::Ref* sender);
    void OnClick_SignIn(engine::Ref* sender);
    void OnClick_SignOut(engine::Ref* sender);

    const SlideMenu::Frame& Frame() const { return frame; }
    engine::Button* SignInButton() const { return signInButton; }
    engine::Button* SignOutButton() const { return signOutButton; }
    // The five upper buttons, top to bottom: multiplayer, achievements,
    // leaderboards, friends, invite.
    engine::Button* UpperButton(int i) const { return upperButtons[i]; }

private:
    // "snd05", the request, then the way out.
    void SendAndLeave(void (*send)());

    std::function<void()> closeCallback;
    SlideMenu::Frame frame;  // root, the two touch listeners, container and panel
    engine::Button* signInButton = nullptr;
    engine::Button* signOutButton = nullptr;
    engine::Button* upperButtons[5] = {};
};

// The two slide menus over the main menu, driven by touches, keys and host
// messages: how they slide in and out, which touches and drags close them,
// what each button sends, the switches and the social toggle, the sign-in
// state, and the consent page opened from the options menu.

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "frontend/GameCenterPopup.h"
#include "frontend/GameOptionPopup.h"
#include "frontend/GdprPopup.h"
#include "frontend_fixture.h"

namespace fronttest {
namespace {

using engine::Vec2;

// A spot on each panel away from its buttons, in world coordinates once slid in.
const Vec2 kCenterPanelSpot{450, 500};
// The options panel is 490 wide and centred at x 474, so it reaches from 229 to 719 and holds x
// 600. The other panel reaches from 0 to 490 and holds x 450.
const Vec2 kOptionPanelSpot{600, 485};

// Opens the online-services menu and the options menu from a running main menu and checks how they
// move, close and answer. Both slide in for half a second, pause the main menu while they are up
// and wake it when they are gone, so the tests advance the time by 0.5 before they look at a
// settled state. Buttons are checked by the codes that reach the host and by the order of the
// sounds. Language, version, sign-in state, consent flag and social toggle live in singletons,
// which is why TearDown puts them back.
class SlideMenus : public FrontTest {
protected:
    SlideMenus() : FrontTest(LevelData::Generated) {}
    void SetUp() override {
        FrontTest::SetUp();
        WriteRecord(R"({"saveCount":1,"lastAccessEventTime":1700000000})");  // no attendance today
        const std::string wav = engine::testing_media::wavBytes({1, 8000, 16, 800});
        // snd03 is heard when a menu slides in and again when it begins to close, and many checks
        // below listen for it.
        engine::testing_media::writeFile(assets / AudioManager::GetInstance()->EffPath("snd03"), wav);
        // The size matters: the expected panel centre of 245, 564 is half of 490 by 1128, and the
        // taps beside the panel count on its width.
        engine::SpriteFrameCache::add("slide.webp",
                                      engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 490, 1128)));
        for (const char* stem : {"slide_multi", "slide_achieve", "slide_leader", "slide_friends", "slide_invite",
                                 "slide_signin", "slide_signout", "slide_reward", "slide_youtube", "slide_facebook",
                                 "slide_help", "slide_review", "slide_share"}) {
            for (const char* suffix : {".webp", "_kr.webp", "_jp.webp"})
                engine::SpriteFrameCache::add(std::string(stem) + suffix,
                                              engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 300, 120)));
        }
        // The two switches sit side by side with centres 170 apart, so pictures 140 wide leave a
        // gap and a tap at one centre cannot land on the other.
        for (const char* stem :
             {"slide_bgmsoundon", "slide_bgmsoundoff", "slide_effectsoundon", "slide_effectsoundoff"}) {
            for (const char* suffix : {".webp", "_kr.webp", "_jp.webp"})
                engine::SpriteFrameCache::add(std::string(stem) + suffix,
                                              engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 140, 120)));
        }
        engine::SpriteFrameCache::add("bt_option_gdpr.webp",
                                      engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 300, 100)));
    }
    void TearDown() override {
        // These values outlast the game of a single test. Left as they are, they would give the
        // next test a consent button, a sign-out button or another language.
        GdprManager::getInstance()->isGdprOn = false;
        NetworkManager::GetInstance()->isSignedIn = false;
        MainManager* main = MainManager::GetInstance();
        main->languageCode = 0;
        main->appVersion = "1.0.0";
        // The options menu turns this toggle whenever it closes, so its value after a test depends
        // on how many times that happened.
        main->socialMediaToggle = 0;
        FrontTest::TearDown();
    }

    // The main menu, with one of its slide menus opened by its button and slid in.
    template <class Menu>
    Menu* Open(MainScene*& menu) {
        // The main menu is opened anew on each call and handed back through the reference, so a
        // test can check whether it is paused.
        menu = OpenMenu();
        if (!menu) return nullptr;
        // The type of the menu picks the button: the online services have their own, and the other
        // type used here is the options menu.
        TapNode(FindButton(menu, std::is_same_v<Menu, GameCenterPopup> ? "menu_google.webp" : "menu_option.webp"));
        // Half a second is the full length of the slide, so the buttons are at their final places
        // when a test taps them.
        Advance(0.5);
        return Over<Menu>();
    }
    static bool Paused(engine::Node* node) { return engine::EventDispatcher::isPaused(node); }
    // The last host message's arguments.
    std::vector<engine::HostArg> LastSent() const { return host.calls().back().args; }
};

// Reads both menus at the start, the middle and the end of the slide. They mirror each other: the
// online services come from the left, the options from the right.
TEST_F(SlideMenus, TheyFadeAndSlideInFromTheirOwnSide) {
    MainManager::GetInstance()->languageCode = 2;
    MainScene* menu = nullptr;
    for (bool center : {true, false}) {
        SCOPED_TRACE(center ? "online services" : "options");
        menu = OpenMenu();
        Effects();
        // The handler is called directly instead of through a tap, so the starting state can be
        // read before any time has passed.
        menu->OnClick_Btn(nullptr, center ? ButtonKind::GameCenter : ButtonKind::Option);
        engine::Layer* slide = center ? static_cast<engine::Layer*>(Over<GameCenterPopup>())
                                      : static_cast<engine::Layer*>(Over<GameOptionPopup>());
        ASSERT_NE(slide, nullptr);
        const SlideMenu::Frame& frame = center ? Over<GameCenterPopup>()->Frame() : Over<GameOptionPopup>()->Frame();
        // The click of the button comes first, then the sound of the slide.
        EXPECT_EQ(Effects(), (std::vector<std::string>{"snd05", "snd03"}));
        EXPECT_TRUE(Paused(menu));
        // The container does the moving, from 500 beyond its place to 0. The panel keeps its
        // position inside it.
        EXPECT_EQ(frame.container->getPosition(), Vec2(center ? -500 : 500, 0));
        EXPECT_EQ(frame.root->getOpacity(), 0);
        EXPECT_EQ(frame.panel->getPosition(), Vec2(center ? 245 : 474, 564));
        // One picture serves both sides, turned over for the options menu.
        EXPECT_EQ(frame.panel->isFlipX(), !center);
        Advance(0.25);
        // Half the time brings the container about half the way, to -250 or 250, give or take 10.
        EXPECT_NEAR(frame.container->getPosition().x, center ? -250 : 250, 10);
        Advance(0.25);
        EXPECT_EQ(frame.container->getPosition(), Vec2(0, 0));
        EXPECT_EQ(frame.root->getOpacity(), 255);
        EXPECT_EQ(frame.root->getChildren()[0]->getOpacity(), 204) << "the dim layer";
        // The dim layer keeps its own opacity of 204. Once the root has faded in to 255, it takes
        // nothing away from that.
        EXPECT_EQ(frame.root->getChildren()[0]->displayedOpacity(), 204);
    }
}

// First checks pictures and places in three languages, then the sign-in exchange with the host,
// and last the five upper buttons, which close the menu.
TEST_F(SlideMenus, TheOnlineServicesButtonsSendTheirCodesAndTheSignButtonsFollowTheHost) {
    // The sign buttons have a suffix of their own because language 0 uses the plain picture for
    // them, though its upper buttons use _kr.
    const struct {
        int language;
        const char* suffix;
        const char* signSuffix;
    } languages[] = {{0, "_kr.webp", ".webp"}, {1, ".webp", ".webp"}, {2, "_jp.webp", "_jp.webp"}};
    const char* stems[] = {"slide_multi", "slide_achieve", "slide_leader", "slide_friends", "slide_invite"};
    // The codes run in the same order as the stems, so the button at index 0 shows slide_multi and
    // sends 20.
    const int codes[] = {20, 71, 70, 60, 61};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        MainManager::GetInstance()->languageCode = l.language;
        // The game starts over so that the menus are built in the language just set, which
        // outlasts the reset.
        harness.reset();
        MainScene* menu = nullptr;
        GameCenterPopup* slide = Open<GameCenterPopup>(menu);
        ASSERT_NE(slide, nullptr);
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(Shows(slide->UpperButton(i)->normalImage(), std::string(stems[i]) + l.suffix)) << i;
            EXPECT_TRUE(Shows(slide->UpperButton(i)->pressedImage(), std::string(stems[i]) + l.suffix)) << i;
            // Pressing swaps in the same picture, tinted gray.
            EXPECT_EQ(slide->UpperButton(i)->pressedImage()->getColor(), engine::Color3B::GRAY);
            // The buttons stand 176 apart, from 975 down to 975 - 704 = 271 for the fifth.
            EXPECT_EQ(Centre(slide->UpperButton(i)), Vec2(247, 975 - 176 * i)) << i;
        }
        EXPECT_TRUE(Shows(slide->SignInButton()->normalImage(), std::string("slide_signin") + l.signSuffix));
        EXPECT_TRUE(Shows(slide->SignOutButton()->normalImage(), std::string("slide_signout") + l.signSuffix));
        // One more step of 176 below the fifth button gives 95, the place of the sign buttons.
        EXPECT_EQ(Centre(slide->SignInButton()), Vec2(247, 95));
    }

    // Signing in and out keeps the menu open; the buttons change with the host's 'p'.
    MainScene* menu = nullptr;
    GameCenterPopup* slide = Open<GameCenterPopup>(menu);
    ASSERT_NE(slide, nullptr);
    EXPECT_TRUE(slide->SignInButton()->isVisible());
    EXPECT_FALSE(slide->SignOutButton()->isVisible());
    Effects();
    TapNode(slide->SignInButton());
    // 40 asks the host to sign in and 41, further down, to sign out. The tap sends the request and
    // leaves the buttons as they are.
    EXPECT_EQ(HostCalls(40), 1);
    EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
    EXPECT_TRUE(slide->SignInButton()->isVisible()) << "nothing changes before the host answers";
    // The argument of 'p' is the new state: 1 shows the sign-out button, 0 the sign-in button.
    HostMessage('p', {1});
    EXPECT_FALSE(slide->SignInButton()->isVisible());
    EXPECT_TRUE(slide->SignOutButton()->isVisible());
    TapNode(slide->SignOutButton());
    EXPECT_EQ(HostCalls(41), 1);
    HostMessage('y');
    EXPECT_TRUE(slide->SignOutButton()->isVisible()) << "other messages change nothing";
    HostMessage('p', {0});
    EXPECT_TRUE(slide->SignInButton()->isVisible());
    // A whole second is twice the length of the slide, so a menu that had begun to close would be
    // gone by now.
    Advance(1);
    EXPECT_EQ(Over<GameCenterPopup>(), slide);

    // Each upper button clicks, sends its code and closes the menu.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(codes[i]);
        // The first round uses the menu left open by the sign-in part. Its button closes it, so
        // the later rounds have to open a new one.
        slide = Over<GameCenterPopup>() ? Over<GameCenterPopup>() : Open<GameCenterPopup>(menu);
        ASSERT_NE(slide, nullptr);
        Effects();
        // Calls are compared with the count before the tap, so earlier messages with the same code
        // do not matter.
        const int before = HostCalls(codes[i]);
        TapNode(slide->UpperButton(i));
        EXPECT_EQ(HostCalls(codes[i]), before + 1);
        // snd05 is the button's click and snd03 the menu starting to slide out.
        EXPECT_EQ(Effects(), (std::vector<std::string>{"snd05", "snd03"}));
        Advance(0.5);
        Step();
        EXPECT_EQ(Over<GameCenterPopup>(), nullptr);
        EXPECT_FALSE(Paused(menu));
    }
}

// Runs seven gestures on both menus, 14 rounds in all, and checks for each whether the menu closes
// and the main menu wakes.
TEST_F(SlideMenus, TapsBesideThePanelDragsToItsSideAndTheBackKeyClose) {
    // A gesture with its expected outcome. The act gets the menu's side because places and
    // directions are mirrored between the two.
    struct Way {
        const char* name;
        bool closes;
        std::function<void(bool center)> act;
    };
    auto spot = [](bool center) { return center ? kCenterPanelSpot : kOptionPanelSpot; };
    // Gives the step towards the menu's own side: left and negative for the online services, right
    // and positive for the options.
    auto toward = [](bool center, float by) { return center ? -by : by; };
    const Way ways[] = {
        {"a tap beside the panel", true,
         [this](bool center) {
             // x 650 is beyond the left panel, which ends at 490, and x 100 is short of the right
             // one, which begins at 229.
             Tap(center ? Vec2{650, 500} : Vec2{100, 500});
         }},
        {"a tap on the panel", false, [&, this](bool center) { Tap(spot(center)); }},
        {"a tap from the panel to beside it", false,
         [&, this](bool center) {
             // The panel is 1128 high, so y 1250 lies above it. x stays the same, so this cannot
             // count as a drag to the side. A tap that started on the panel does not close it,
             // wherever it ends.
             Drag(spot(center), {{spot(center).x, 1250}});
         }},
        {"a drag of exactly 100 to its side", false,
         [&, this](bool center) { Drag(spot(center), {spot(center) + Vec2(toward(center, 100), 0)}); }},
        {"a drag of 101 to its side", true,
         [&, this](bool center) {
             // The limit is 100 and has to be passed: 100 stays open, 101 closes. The touch is
             // played by hand here so that the sound can be checked between the move and the
             // release.
             harness->touchDown(spot(center).x, spot(center).y);
             Step();
             harness->touchMove(spot(center).x + toward(center, 101), spot(center).y);
             Step();
             EXPECT_EQ(Effects(), std::vector<std::string>{"snd03"}) << "closing as the move arrives";
             harness->touchUp(spot(center).x + toward(center, 101), spot(center).y);
             Step();
         }},
        {"a long drag the other way", false,
         [&, this](bool center) { Drag(spot(center), {spot(center) - Vec2(toward(center, 200), 0)}); }},
        {"the back key", true,
         [this](bool) {
             // Just the release of the key is sent, and that is enough to start the closing.
             harness->keyUp(engine::KeyCode::BACK);
             Step();
             EXPECT_EQ(Effects(), std::vector<std::string>{"snd03"}) << "at once";
         }},
    };
    for (bool center : {true, false}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(center ? "online services: " : "options: ") + way.name);
            MainScene* menu = nullptr;
            const bool opened =
                center ? Open<GameCenterPopup>(menu) != nullptr : Open<GameOptionPopup>(menu) != nullptr;
            ASSERT_TRUE(opened);
            // Read afresh for each round, because every closing of the options menu swaps it
            // between 0 and 1.
            const int toggle = MainManager::GetInstance()->GetSocialMedia(1);
            Effects();
            way.act(center);
            // The steps around the half second leave room for work put off to the next frame, both
            // before the slide and after it.
            Step();
            Advance(0.5);
            Step();
            const bool gone = center ? Over<GameCenterPopup>() == nullptr : Over<GameOptionPopup>() == nullptr;
            EXPECT_EQ(gone, way.closes);
            // The main menu sleeps as long as the slide menu is there, so a gesture that does not
            // close leaves it paused.
            EXPECT_EQ(Paused(menu), !way.closes);
            if (!center) {
                EXPECT_EQ(MainManager::GetInstance()->GetSocialMedia(1), way.closes ? 1 - toggle : toggle)
                    << "closing the options menu turns the social toggle";
            }
        }
    }
}

// Tries buttons, back key and drags during the half second of sliding out. How the closing began
// matters for the options menu: a drag leaves its buttons working, a tap beside the panel does
// not.
TEST_F(SlideMenus, WhileSlidingOutOnlyTheOptionsButtonsStillAnswerAfterADrag) {
    // The online-services menu after a tap beside it: nothing answers.
    MainScene* menu = nullptr;
    GameCenterPopup* center = Open<GameCenterPopup>(menu);
    ASSERT_NE(center, nullptr);
    Tap({650, 500});
    // Taken after the closing tap, so a message sent by one of the three attempts below would
    // raise it.
    const int multi = HostCalls(20);
    TapNode(center->UpperButton(0));
    harness->keyUp(engine::KeyCode::BACK);
    Drag(kCenterPanelSpot, {kCenterPanelSpot - Vec2(200, 0)});
    EXPECT_EQ(HostCalls(20), multi);
    Advance(0.5);
    EXPECT_EQ(Over<GameCenterPopup>(), nullptr);

    // The options menu after a drag: the back key and the frame's listeners
    // are off, but a button still acts; after a tap beside it nothing does.
    for (bool dragged : {true, false}) {
        SCOPED_TRACE(dragged ? "dragged" : "tapped beside");
        GameOptionPopup* options = Open<GameOptionPopup>(menu);
        ASSERT_NE(options, nullptr);
        if (dragged) {
            Drag(kOptionPanelSpot, {kOptionPanelSpot + Vec2(150, 0)});
        } else {
            Tap({100, 500});
        }
        // Both ways count as closing, so this flag alone does not tell whether a button still
        // acts.
        EXPECT_TRUE(options->IsClosing());
        const bool music = MainManager::GetInstance()->GetSound_Bgm();
        const int reward = HostCalls(53);
        // Both taps come before the half second that ends the slide, so the buttons still exist.
        TapNode(options->MusicButton());
        TapNode(FindButton(options, "slide_reward_kr.webp"));
        EXPECT_EQ(MainManager::GetInstance()->GetSound_Bgm(), dragged ? !music : music);
        // Code 53 is the reward offer. After the drag it goes out once; after the tap beside the
        // panel the count stays as it was.
        EXPECT_EQ(HostCalls(53), reward + (dragged ? 1 : 0));
        Advance(0.5);
        EXPECT_EQ(Over<GameOptionPopup>(), nullptr);
        EXPECT_FALSE(Paused(menu));
    }
}

// Walks through the options menu from top to bottom: labels, the two sound switches, the reward
// offer that keeps it open, and the five buttons that send a code and close it.
TEST_F(SlideMenus, TheOptionsButtonsAndSwitches) {
    MainManager* main = MainManager::GetInstance();
    main->languageCode = 0;
    main->appVersion = "2.3.4";
    // The round over the leaving buttons begins with the video channel, which shows while the
    // toggle is 0.
    main->socialMediaToggle = 0;
    MainScene* menu = nullptr;
    GameOptionPopup* options = Open<GameOptionPopup>(menu);
    ASSERT_NE(options, nullptr);
    // The panel's left edge is at 229, so the switches are centred at x 391 and 561.
    const float panelLeft = 474 - 245;
    EXPECT_EQ(Centre(options->MusicButton()), Vec2(panelLeft + 162, 975));
    EXPECT_EQ(Centre(options->EffectsButton()), Vec2(panelLeft + 332, 975));
    EXPECT_EQ(options->UuidLabel()->getString(), main->uuid);
    EXPECT_EQ(options->UuidLabel()->getPosition(), Vec2(174, 22));
    EXPECT_EQ(options->UuidLabel()->font(), "fonts/arial.ttf");
    EXPECT_EQ(options->UuidLabel()->hAlign(), engine::HAlign::Left);
    EXPECT_EQ(options->VersionLabel()->getString(), "Ver 2.3.4");
    EXPECT_EQ(options->VersionLabel()->getPosition(), Vec2(245, 30));
    EXPECT_EQ(options->VersionLabel()->kind(), engine::Label::Kind::System);
    EXPECT_EQ(options->VersionLabel()->hAlign(), engine::HAlign::Center);
    EXPECT_EQ(options->ConsentButton(), nullptr) << "no consent rules here";
    EXPECT_TRUE(Shows(options->MusicButton()->normalImage(), "slide_bgmsoundon_kr.webp"));

    // The music switch clicks first; the effects switch clicks after the change.
    Effects();
    TapNode(options->MusicButton());
    EXPECT_FALSE(main->GetSound_Bgm());
    EXPECT_TRUE(Shows(options->MusicButton()->normalImage(), "slide_bgmsoundoff_kr.webp"));
    // Both states of the button change with the setting, so a press does not flash the old
    // picture.
    EXPECT_TRUE(Shows(options->MusicButton()->pressedImage(), "slide_bgmsoundoff_kr.webp"));
    EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
    TapNode(options->EffectsButton());
    EXPECT_FALSE(main->GetSound_Eff());
    EXPECT_TRUE(Shows(options->EffectsButton()->normalImage(), "slide_effectsoundoff_kr.webp"));
    EXPECT_TRUE(Effects().empty()) << "effects just went off";
    // Effects have to be on again for the rounds below, which listen for the slide's snd03.
    TapNode(options->EffectsButton());
    EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"}) << "effects just came on";
    TapNode(options->MusicButton());
    EXPECT_TRUE(main->GetSound_Bgm());

    // The reward offer stays, silent.
    Effects();
    TapNode(FindButton(options, "slide_reward_kr.webp"));
    EXPECT_EQ(HostCalls(53), 1);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(Over<GameOptionPopup>(), options);

    // The leaving buttons send silently and close; the social toggle picks the page.
    const struct {
        const char* name;
        int code;
        const char* frame;
    } leaving[] = {{"video channel", 91, "slide_youtube_kr.webp"},
                   {"social page", 90, "slide_facebook_kr.webp"},
                   {"help", 118, "slide_help_kr.webp"},
                   {"review", 102, "slide_review_kr.webp"},
                   {"share", 92, "slide_share_kr.webp"}};
    // The order of the rows counts. The toggle is 0 for the video channel, and the closing turns
    // it to 1 for the social page; then it goes on as 0, 1, 0 for help, review and share.
    for (const auto& l : leaving) {
        SCOPED_TRACE(l.name);
        // The reward offer left the menu open, so the first round uses it and the others open a
        // new one.
        options = Over<GameOptionPopup>() ? Over<GameOptionPopup>() : Open<GameOptionPopup>(menu);
        ASSERT_NE(options, nullptr);
        const int social = main->GetSocialMedia(1);
        // Just one of the two buttons shows at a time, and the toggle says which.
        EXPECT_EQ(options->YoutubeButton()->isVisible(), social == 0);
        EXPECT_EQ(options->FacebookButton()->isVisible(), social == 1);
        engine::Button* button = FindButton(options, l.frame);
        ASSERT_NE(button, nullptr);
        if (l.code == 91) {
            ASSERT_EQ(social, 0);
        }
        if (l.code == 90) {
            ASSERT_EQ(social, 1) << "the previous close turned the toggle";
        }
        Effects();
        const int before = HostCalls(l.code);
        TapNode(button);
        EXPECT_EQ(HostCalls(l.code), before + 1);
        // The review message carries a package name after its code, so its arguments are compared
        // in full.
        if (l.code == 102) {
            EXPECT_EQ(LastSent(), (std::vector<engine::HostArg>{102, std::string("com.tarvelo.pellastra")}));
        }
        EXPECT_EQ(Effects(), std::vector<std::string>{"snd03"}) << "only the slide is heard";
        Advance(0.5);
        Step();
        EXPECT_EQ(Over<GameOptionPopup>(), nullptr);
    }
}

// Opens the consent page over the options menu, closes it again, and then checks that a menu on
// its way out no longer opens it.
TEST_F(SlideMenus, TheConsentPageOpensFromTheOptionsMenuUnlessItIsClosing) {
    Launch();
    // The consent button exists only when the flag is on as the options menu is built, so the flag
    // is set before Open.
    GdprManager::getInstance()->isGdprOn = true;
    MainScene* menu = nullptr;
    GameOptionPopup* options = Open<GameOptionPopup>(menu);
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->ConsentButton(), nullptr);
    EXPECT_EQ(Centre(options->ConsentButton()), Vec2(474 - 245 + 247, 135));

    Effects();
    TapNode(options->ConsentButton());
    EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
    GdprPopup* consent = Over<GdprPopup>();
    // The page is opened in a deferred step, which may or may not have run by the end of the tap;
    // one more step covers the second case.
    if (!consent) {
        Step();
        consent = Over<GdprPopup>();
    }
    ASSERT_NE(consent, nullptr);
    EXPECT_EQ(consent->page(), GdprPopupBtnType::Option);
    EXPECT_TRUE(Paused(menu));
    // Three layers are stacked now, and the two lower ones are both paused. Closing the page may
    // wake just the one directly beneath it.
    EXPECT_TRUE(Paused(options));
    // Changed while the page covers the menu, so the new text on the version label can come only
    // from a refresh on return.
    MainManager::GetInstance()->appVersion = "9.9";
    consent->OnClick_Cancle(nullptr);  // agrees, one step later
    Frames(3);
    EXPECT_EQ(Over<GdprPopup>(), nullptr);
    EXPECT_FALSE(Paused(options));
    EXPECT_TRUE(Paused(menu)) << "the main menu waits for the options menu";
    EXPECT_EQ(options->VersionLabel()->getString(), "Ver 9.9") << "refreshed";

    // Once closing has begun, by a drag or a way out, the button and its deferred step do nothing.
    for (bool byDrag : {true, false}) {
        SCOPED_TRACE(byDrag ? "drag" : "back key");
        // The first round goes on with the menu that the consent page gave back.
        options = Over<GameOptionPopup>() ? Over<GameOptionPopup>() : Open<GameOptionPopup>(menu);
        ASSERT_NE(options, nullptr);
        if (byDrag) {
            // Unlike the music switch, which still acts after a drag, the consent button checks
            // for closing and does nothing.
            Drag(kOptionPanelSpot, {kOptionPanelSpot + Vec2(150, 0)});
            TapNode(options->ConsentButton());
        } else {
            // The order is the point: the request is queued while the menu is still open, and the
            // exit begins before the queued step runs. That step has to look again and open
            // nothing.
            options->OnClick_GDPR(nullptr);  // the deferred step is queued
            options->OnClick_Exit(nullptr);
        }
        // 0.6 seconds cover the half second of the slide with some time left for the removal.
        Advance(0.6);
        EXPECT_EQ(Over<GdprPopup>(), nullptr);
        EXPECT_EQ(Over<GameOptionPopup>(), nullptr);
        EXPECT_FALSE(Paused(menu));
    }
}

}  // namespace
}  // namespace fronttest

// The cross-promotion screen built from a ready catalogue of a local server:
// the grid of each layout with icon 0 at the bottom left, the art's scale,
// the installed apps' mark, the taps that send their codes and stay, the
// pulse, the ways back to the main menu, and the road from the logo and the
// main menu's more button.

#include <algorithm>
#include <string>
#include <variant>

#include "engine/scene/event_dispatcher.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "frontend/ExitGamePopup.h"
#include "frontend/IntroScene.h"
#include "frontend/MoreScene.h"
#include "frontend_fixture.h"
#include "promo_fixture.h"

namespace fronttest {
namespace {

using engine::Vec2;
using promotest::PromoApps;
using promotest::PromoServer;

// Drives the cross-promotion screen against one local PromoServer. A test calls Ready first, which
// loads a catalogue into MoreManager, and then OpenScreen, which builds the scene from it. The
// static helpers find items in the node tree by their user data or texture path and give their
// places in world space, where taps land.
class PromoScreen : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        // The manager is reached through a static instance, so a catalogue or installed package
        // from an earlier test would still be there if it were not closed.
        MoreManager::closeInstance();
        WriteRecord();
        MainManager::GetInstance()->languageCode = 2;  // no terms scene
    }
    void TearDown() override {
        MoreManager::closeInstance();
        // MainManager outlives the test too, so the language set in SetUp is put back for the
        // tests that follow.
        MainManager::GetInstance()->languageCode = 0;
        FrontTest::TearDown();
    }

    // A ready catalogue of `apps` apps, the first `installed` of them installed.
    void Ready(TARV_SCREEN screen, engine::Size background, int apps = 12, int installed = 0, int rate = 100) {
        // Launches only when nothing is running. The logo test launches by itself and calls this
        // while the intro shows, and a second launch here would restart that intro.
        if (!harness) Launch();
        const auto list = PromoApps(apps);
        // Packages are noted before the catalogue starts to load, so the marks are known by the
        // time it is ready.
        for (int i = 0; i < installed; ++i) MoreManager::getInstance()->addInstalledPackage(list[i].package);
        promo.ServeFiles(list, background);
        promo.Start(promo.Catalogue(list, rate), "kr", screen);
        // A fatal assertion leaves only this helper, not the test that called it, so tests still
        // check the screen they get from OpenScreen.
        ASSERT_TRUE(harness->waitForHttp(20));
        ASSERT_TRUE(MoreManager::getInstance()->isReady);
    }
    MoreScene* OpenScreen() {
        engine::Director::instance().replaceScene(MoreScene::CreateScene(), engine::Transition::fade(0.2f));
        Step();
        SettleFade();
        Step();
        return Running<MoreScene>();
    }
    // The menu item that carries icon i, and the frame it sits on.
    static engine::MenuItem* IconItem(MoreScene* screen, int i) { return Find(screen, &screen->Icon(i)); }
    // Searches depth first, the node itself before its children. The key is an address, so the
    // item must point at the very Icon(i) object of this screen; an equal copy would not match.
    static engine::MenuItem* Find(engine::Node* root, const void* data) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(root); item && item->getUserData() == data) return item;
        for (engine::Node* child : root->getChildren())
            if (engine::MenuItem* found = Find(child, data)) return found;
        return nullptr;
    }
    // The item (in a menu of its own on the screen) whose normal image is the file.
    static engine::MenuItem* ItemOf(MoreScene* screen, const std::string& file) {
        // Looks only at direct children that are menus with exactly one item. The icons' menus
        // hang below their frames, so they are not met here.
        for (engine::Node* child : screen->getChildren()) {
            auto* menu = dynamic_cast<engine::Menu*>(child);
            if (!menu || menu->getChildrenCount() != 1) continue;
            auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildren()[0]);
            const engine::SpriteFrame* frame = item ? item->normalImage()->frame() : nullptr;
            if (frame && frame->texture && frame->texture->path() == file) return item;
        }
        return nullptr;
    }
    // World position of a point given as a fraction of the node's size.
    static Vec2 At(const engine::Node* node, float fx, float fy) {
        // The content size is unscaled; toWorldSpace then applies the scale of the node and its
        // parents. (0, 0) is the bottom left corner and (1, 1) the top right, whatever the anchor.
        const engine::Size& s = node->getContentSize();
        return node->toWorldSpace({s.width * fx, s.height * fy});
    }
    static void ExpectNear(Vec2 got, Vec2 want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 0.01) << what;
        EXPECT_NEAR(got.y, want.y, 0.01) << what;
    }
    std::string LastReview() const {
        // Goes from the newest call back, so the first match is the latest call with code 102 and
        // a string after it. Without a match the result is an empty string.
        for (auto it = host.calls().rbegin(); it != host.calls().rend(); ++it) {
            if (it->args.size() == 2 && std::holds_alternative<int>(it->args[0]) && std::get<int>(it->args[0]) == 102)
                return std::get<std::string>(it->args[1]);
        }
        return "";
    }

    // The local files of the three buttons.
    struct ButtonFiles {
        std::string close, more, start;
    };
    static ButtonFiles Art() {
        const std::string dir = engine::FileUtils::writablePath();
        return {dir + "close.webp", dir + "more.webp", dir + "start.webp"};
    }

    PromoServer promo;
};

TEST_F(PromoScreen, TheGridFollowsTheLayoutAndTheArtSetsTheScale) {
    struct Case {
        const char* name;
        TARV_SCREEN screen;
        engine::Size background;
        float k;
        int rows, columns;
        float x0, y0, xStep, yStep, buttonY, margin;
    };
    const Case cases[] = {
        // clang-format off
        {"rows, art of the screen's size", TARV_SCREEN_ROW, {720, 1280}, 1.f, 2, 6, 0.03f, 0.25f, 0.159f, 0.285f,
         0.027f, 0.03f},
        {"columns, art twice as wide", TARV_SCREEN_COL, {1440, 1280}, 0.5f, 4, 3, 0.047f, 0.164f, 0.328f, 0.179f,
         0.02f, 0.047f},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoreManager::closeInstance();
        Ready(c.screen, c.background);
        MoreScene* screen = OpenScreen();
        ASSERT_NE(screen, nullptr);

        engine::Node* background = screen->getChildren()[0];
        EXPECT_EQ(background->getContentSize(), c.background);
        EXPECT_EQ(background->getScale(), 1.f) << "the background keeps its own size";
        EXPECT_EQ(background->getPosition(), Vec2(360, 640));

        for (int r = 0; r < c.rows; ++r) {
            for (int j = 0; j < c.columns; ++j) {
                const int i = c.columns * r + j;
                engine::MenuItem* item = IconItem(screen, i);
                ASSERT_NE(item, nullptr) << i;
                engine::Node* frame = item->getParent()->getParent();
                EXPECT_EQ(frame->getScale(), c.k);
                ExpectNear(At(frame, 0, 0), {720 * (c.x0 + c.xStep * j), 1280 * (c.y0 + c.yStep * r)},
                           "frame corner of icon " + std::to_string(i));
                ExpectNear(At(item, 0.5f, 1), At(frame, 0.5f, 1), "icon top centre " + std::to_string(i));
                EXPECT_EQ(item->getContentSize(), PromoServer::kIconSize);
                EXPECT_EQ(item->selectedImage()->getColor(), engine::Color3B(125, 147, 185));
            }
        }
        const ButtonFiles art = Art();
        engine::MenuItem* close = ItemOf(screen, art.close);
        engine::MenuItem* more = ItemOf(screen, art.more);
        engine::MenuItem* start = ItemOf(screen, art.start);
        ASSERT_TRUE(close && more && start);
        ExpectNear(At(close, 1, 1), {720, 1280}, "close at the top right");
        ExpectNear(At(more, 0, 0), {720 * c.x0, 1280 * c.buttonY}, "more at the bottom left");
        const engine::Size ss = PromoServer::kStartSize;
        ExpectNear(start->getPosition(),
                   {720 - 720 * c.margin - ss.width * c.k / 2, 1280 * c.buttonY + ss.height * c.k / 2},
                   "start's bottom right corner at the margins");
        for (engine::MenuItem* button : {close, more}) EXPECT_EQ(button->getScale(), c.k);

        // The start button pulses between k and 1.03 k, 0.71 s a round, for as long as it lives.
        float low = 10, high = 0;
        for (int frame = 0; frame < 90; ++frame) {
            Step();
            low = std::min(low, start->getScale());
            high = std::max(high, start->getScale());
        }
        EXPECT_NEAR(low, c.k, 2e-3);
        EXPECT_NEAR(high, 1.03f * c.k, 2e-3);
    }
}

TEST_F(PromoScreen, IconsAndTheMoreButtonSendTheirCodesAndTheScreenStays) {
    Ready(TARV_SCREEN_COL, {720, 1280}, 12, 12);  // every app installed
    MoreScene* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // The first and the last of the 12 icons stand for the whole grid.
    for (int i : {0, 11}) {
        engine::MenuItem* item = IconItem(screen, i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(screen->Icon(i).state, 1);
        EXPECT_EQ(item->normalImage()->getOpacity(), 75) << "installed apps are faded";
        ASSERT_EQ(item->getChildrenCount(), 1u);
        engine::Node* gotIt = item->getChildren()[0];
        EXPECT_EQ(gotIt->getContentSize(), PromoServer::kGotItSize);
        EXPECT_EQ(gotIt->getAnchorPoint(), Vec2(0.5f, 0));
        // With its anchor at the bottom centre, the mark sits in the middle of the icon's lower
        // edge.
        EXPECT_EQ(gotIt->getPosition(), Vec2(PromoServer::kIconSize.width / 2, 0));

        // Called to empty the record, so that the check after the tap sees only the sounds of that
        // tap.
        Effects();
        Tap(At(item, 0.5f, 0.5f));
        EXPECT_EQ(LastReview(), screen->Icon(i).package) << "its store page, installed or not";
        EXPECT_TRUE(Effects().empty());
        EXPECT_EQ(Running<MoreScene>(), screen);
    }
    Tap(At(ItemOf(screen, Art().more), 0.5f, 0.5f));
    EXPECT_EQ(HostCalls(103), 1);
    // Leaves time for a late scene change to show itself.
    Frames(20);
    EXPECT_EQ(Running<MoreScene>(), screen);
    EXPECT_FALSE(engine::Director::instance().inTransition());
}

TEST_F(PromoScreen, StartCloseAndTheBackKeyGoOnToTheMainMenu) {
    Ready(TARV_SCREEN_ROW, {720, 1280});
    for (const char* way : {"start", "close", "back key"}) {
        SCOPED_TRACE(way);
        MoreScene* screen = OpenScreen();
        ASSERT_NE(screen, nullptr);
        Effects();
        const ButtonFiles art = Art();
        if (std::string(way) == "back key") {
            harness->keyPress(engine::KeyCode::BACK);
            Step();
        } else {
            Tap(At(ItemOf(screen, way == std::string("start") ? art.start : art.close), 0.5f, 0.5f));
        }
        EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
        EXPECT_TRUE(engine::Director::instance().inTransition());
        // The incoming scene already counts as the running one while the fade is still on.
        EXPECT_EQ(SceneName(), "MainScene");
        // The fade has to end before the next round replaces the scene again.
        SettleFade();
    }
    // Other keys do nothing.
    MoreScene* screen = OpenScreen();
    harness->keyPress(engine::KeyCode::ENTER);
    Frames(3);
    EXPECT_EQ(Running<MoreScene>(), screen);
}

TEST_F(PromoScreen, TheLogoAndTheMoreButtonOpenTheScreenOnceTheCatalogueIsReady) {
    struct Case {
        const char* name;
        int rate;
        bool firstRun;
        const char* afterLogo;
    };
    // Rates of 100 and 0 leave nothing to chance. The third case differs from the first only in
    // having no record.
    const Case cases[] = {
        {"rate 100", 100, false, "MoreScene"},
        {"rate 0", 0, false, "MainScene"},
        {"a first run", 100, true, "MainScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoreManager::closeInstance();
        // Removing the folder takes away the saved record, which is what makes a first run. The
        // record is written again before Launch so that the start can read it.
        fs::remove_all(writable);
        fs::create_directories(writable);
        if (!c.firstRun) WriteRecord();
        Launch();
        ASSERT_EQ(SceneName(), "IntroScene");
        // The catalogue must be ready while the logo still shows, since the choice of the next
        // scene falls when the logo ends.
        Ready(TARV_SCREEN_COL, {720, 1280}, 12, 0, c.rate);
        Advance(IntroScene::kShowSeconds + 0.05);
        EXPECT_EQ(SceneName(), c.afterLogo);
        SettleFade();
    }
    // Once the chance is used, the more button opens the ready screen whatever the rate.
    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    TapNode(FindButton(menu, "menu_more.webp"));
    EXPECT_EQ(SceneName(), "MoreScene");
    // With a ready catalogue the button opens the game's own screen and does not send code 103 to
    // the host.
    EXPECT_EQ(HostCalls(103), 0);
}

TEST_F(PromoScreen, AScreenThatCannotBeBuiltLeavesEachCallerWhereItIs) {
    Launch();
    ASSERT_EQ(SceneName(), "IntroScene");
    Ready(TARV_SCREEN_COL, {720, 1280});
    // The background is gone since the catalogue became ready.
    ASSERT_TRUE(fs::remove(g_etcInfo[MORE_ETC_BG].path));
    EXPECT_EQ(MoreScene::CreateScene(), nullptr);
    Advance(IntroScene::kShowSeconds + 0.05);
    EXPECT_EQ(SceneName(), "MainScene") << "the logo goes on to the main menu";
    SettleFade();

    MainScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    TapNode(FindButton(menu, "menu_more.webp"));
    Frames(3);
    EXPECT_EQ(Running<MainScene>(), menu);
    EXPECT_FALSE(engine::Director::instance().inTransition());
    TapNode(FindButton(menu, "exit.webp"));
    ExitGamePopup* exit = Over<ExitGamePopup>();
    ASSERT_NE(exit, nullptr);
    TapNode(exit->MoreButton());
    Frames(3);
    EXPECT_EQ(Over<ExitGamePopup>(), nullptr);
    EXPECT_EQ(Running<MainScene>(), menu);
    EXPECT_FALSE(engine::EventDispatcher::isPaused(menu)) << "the menu answers again";
    EXPECT_EQ(HostCalls(103), 0);
}

}  // namespace
}  // namespace fronttest

// The main menu's slide menus and notices, the shop and the buy box, and the
// cross-promotion screen, drawn by the GL renderer with the generated art:
// each shows over the menu where it belongs. Every check draws the frame with
// the screen and without it. PELLASTRA_SHOTS=folder keeps each frame as a PNG for a look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/MainManager.h"
#include "engine/headless/harness.h"
#include "engine/nodes/label.h"
#include "engine/render/png_file.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "engine/ui/radio_group.h"
#include "frontend/EveryDayEventPopup.h"
#include "frontend/ExitGamePopup.h"
#include "frontend/GameCenterPopup.h"
#include "frontend/GameOptionPopup.h"
#include "frontend/MainScene.h"
#include "frontend/MoreManager.h"
#include "frontend/MoreScene.h"
#include "frontend/RewardPopup.h"
#include "frontend/ShopBuyItemPopup.h"
#include "frontend/ShopPopup.h"
#include "support/fresh_game.h"
#include "support/loopback_http_server.h"
#include "support/screen_shot.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

using Pixels = std::vector<uint8_t>;

// A solid image of one colour, as PNG bytes.
std::string SolidPng(int w, int h, engine::Color4B c, const fs::path& scratch) {
    // Four bytes per pixel, with the width widened to size_t first so the product is not worked
    // out in int.
    Pixels rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    // The encoder writes to a path, so the bytes take a detour through the scratch file, which the
    // next call overwrites.
    engine::writePng(scratch.string(), rgba, w, h);
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fixture that puts the real main menu on screen over a prepared save. A test takes a picture of
// the bare menu first, opens its screen, draws again and compares single points of the two
// pictures, so no reference images are kept.
class PromoScreens : public testsupport::ShotTest {
protected:
    PromoScreens() : ShotTest("pellastra-promo-shot-") {}
    void SetUp() override {
        ShotTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function; without this
        // check the launch would go on regardless.
        if (IsSkipped() || HasFatalFailure()) return;
        testsupport::FreshGameState();
        // The folder and the save must exist before the launch below. The temporary stream closes
        // at the end of its statement, so the JSON is on disk by then.
        fs::create_directories(dir / "writable");
        // A returning player who has had today's attendance.
        std::ofstream(dir / "writable" / "userInfo.json")
            << R"({"saveCount":1,"gold":12345,"lastAccessEventTime":1700000000})";
        // Start without a cross-promotion manager left over from an earlier test in this process.
        MoreManager::closeInstance();
        engine::testing::HarnessOptions o;
        o.resourceRoot = PELLASTRA_ASSET_DIR;
        o.writablePath = (dir / "writable").string();
        o.drawing = true;
        // A delegate of its own, launched afresh whatever ran before in this process.
        o.makeApplication = [] { return std::make_unique<AppDelegate>(); };
        harness = std::make_unique<engine::testing::Harness>(o);
        ASSERT_TRUE(harness->launch());
        harness->stepFrames(2);
        // Go straight to the menu, whatever scene the launch opened. The 0.5 advanced next
        // outlasts the 0.2 fade, so the old scene is gone when the menu is looked up.
        engine::Director::instance().replaceScene(MainScene::createScene(), engine::Transition::fade(0.2f));
        harness->advance(0.5);
        menu = Running<MainScene>();
        ASSERT_NE(menu, nullptr);
    }
    // This also runs after a skipped or failed SetUp, when harness may still be null; resetting it
    // is then harmless. The harness goes before the base class cleans up.
    void TearDown() override {
        MoreManager::closeInstance();
        harness.reset();
        testsupport::FreshGameState();
        ShotTest::TearDown();
    }

    // Looks up the layer of type T that a scene holds as its second child. The result is null
    // without a scene, with fewer than two children, or when that child has another type, so
    // callers assert on it.
    template <class T>
    static T* Running() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        return scene && scene->getChildrenCount() > 1 ? dynamic_cast<T*>(scene->getChildren()[1]) : nullptr;
    }
    // Runs one more frame and renders it, so a change made just before the call is in the picture.
    // The game moves on by that frame too. The name is used only for the kept PNG.
    Pixels Draw(const std::string& name) {
        harness->step();
        Pixels rgba = testsupport::DrawShot(*surface, harness->lastFrame());
        EXPECT_FALSE(rgba.empty());
        if (const char* keep = std::getenv("PELLASTRA_SHOTS"))
            engine::writePng((fs::path(keep) / (name + ".png")).string(), rgba, testsupport::kShotWidth,
                             testsupport::kShotHeight);
        return rgba;
    }
    static engine::Color4B At(const Pixels& rgba, Vec2 p) { return testsupport::ShotPixel(rgba, p); }
    static int Brightness(engine::Color4B c) { return c.r + c.g + c.b; }
    // Adds up the red, green and blue distances and ignores alpha. A sum of 30 still counts as the
    // same colour: {30, 60, 120} matches {40, 70, 130}, but not {41, 70, 130}.
    static bool Differs(engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
    }
    // The scene's popup of type T, or null.
    template <class T>
    static T* Over() {
        for (engine::Node* child : engine::Director::instance().runningScene()->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    std::unique_ptr<engine::testing::Harness> harness;
    // Not owned: it belongs to the running scene and must not be used once that scene is replaced.
    MainScene* menu = nullptr;
};

TEST_F(PromoScreens, TheSlideMenusCoverTheirSideAndDimTheRest) {
    const Pixels bare = Draw("menu");
    struct Case {
        const char* name;
        ButtonKind kind;
        Vec2 onPanel, beside;
    };
    // The two menus lie on opposite sides, so the point beside one is near the left edge and the
    // point beside the other near the right.
    const Case cases[] = {{"online-services", ButtonKind::GameCenter, {245, 700}, {650, 700}},
                          {"options", ButtonKind::Option, {474, 700}, {70, 700}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the menu's click handler directly, without a touch; the time advanced next lets
        // the slide finish before the picture.
        menu->OnClick_Btn(nullptr, c.kind);
        harness->advance(0.6);
        const Pixels open = Draw(std::string("slide-") + c.name);
        EXPECT_TRUE(Differs(At(open, c.onPanel), At(bare, c.onPanel)));
        // For a bare brightness of 500 the limit is 260, while a fifth is 100. The 10 lets a black
        // point pass, as 0 < 0 would fail. Below 19 an undimmed point would pass as well, so
        // choose a bright one.
        EXPECT_LT(Brightness(At(open, c.beside)), Brightness(At(bare, c.beside)) / 2 + 10) << "dimmed to a fifth";
        // The back key has to close the menu completely: the next case compares with the same bare
        // picture.
        harness->keyPress(engine::KeyCode::BACK);
        harness->advance(0.6);
        const Pixels closed = Draw(std::string("slide-") + c.name + "-closed");
        EXPECT_FALSE(Differs(At(closed, c.onPanel), At(bare, c.onPanel)));
    }
}

TEST_F(PromoScreens, TheNoticesShowTheirPanelsOverTheDimmedMenu) {
    const Pixels bare = Draw("menu");
    struct Case {
        const char* name;
        // A function, so that each popup is created only when its turn comes and not while the
        // table is built.
        std::function<engine::Node*()> open;
        Vec2 onPanel, beside;
    };
    // The second point is the same for all three, 30 below the top edge and above the panels,
    // where only the dimming shows.
    const Case cases[] = {
        {"attendance", [] { return EveryDayEventPopup::CreateLayer(3, [] {}); }, {360, 546}, {360, 1250}},
        {"reward", [] { return RewardPopup::CreateLayer(500, [] {}); }, {360, 484}, {360, 1250}},  // its OK
        {"exit", [] { return ExitGamePopup::CreateLayer([] {}, [] {}, [] {}); }, {360, 379}, {360, 1250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* popup = c.open();
        engine::Director::instance().runningScene()->addChild(popup);
        harness->advance(1.1);
        const Pixels open = Draw(std::string("notice-") + c.name);
        EXPECT_TRUE(Differs(At(open, c.onPanel), At(bare, c.onPanel)));
        EXPECT_LT(Brightness(At(open, c.beside)), Brightness(At(bare, c.beside)) / 2 + 10)
            << Brightness(At(open, c.beside)) << " against " << Brightness(At(bare, c.beside));
        // Take the notice away, or the next one would be drawn over it.
        popup->removeFromParent();
    }
}

TEST_F(PromoScreens, TheShopAndTheBuyBoxShowTheirBoards) {
    const Pixels bare = Draw("menu");
    ShopPopup* shop = ShopPopup::CreateLayer(false, [] {});
    engine::Director::instance().runningScene()->addChild(shop);
    const Pixels cash = Draw("shop-cash");
    // A point 20 in from the corner of the node that holds the price, turned into world space. It
    // is kept for the second picture, after the tab has changed.
    const Vec2 pack0 = shop->PackPrice(0)->getParent()->toWorldSpace({20, 20});
    EXPECT_TRUE(Differs(At(cash, pack0), At(bare, pack0))) << "the first pack's button";
    shop->Tabs()->select(1);
    const Pixels items = Draw("shop-items");
    // Compared with the first tab and not with the bare menu, from which it would differ even if
    // the tab had not changed.
    EXPECT_TRUE(Differs(At(items, pack0), At(cash, pack0))) << "the first bundle's button in its place";
    // The shop has to go first, so that the buy box is compared over the menu alone.
    shop->removeFromParent();

    ShopBuyItemPopup* box = ShopBuyItemPopup::CreateLayer(
        3, true, [] {}, [] {});
    engine::Director::instance().runningScene()->addChild(box);
    const Pixels boxed = Draw("buy-box");
    const engine::Size buySize = box->BuyButton()->getContentSize();
    // Halfway across the button but only 10 above its lower edge.
    const Vec2 buy = box->BuyButton()->toWorldSpace({buySize.width / 2, 10});
    EXPECT_TRUE(Differs(At(boxed, buy), At(bare, buy))) << "the buy button";
    EXPECT_LT(Brightness(At(boxed, {360, 1250})), Brightness(At(bare, {360, 1250})) / 2 + 10);
}

TEST_F(PromoScreens, TheCrossPromotionScreenShowsTheDownloadedArt) {
    // The art and icons already in the writable folder; only the catalogue is fetched.
    const fs::path scratch = dir / "scratch.png";
    const fs::path writable = dir / "writable";
    // Writes a one-colour PNG into the writable folder. Each picture gets its own colour, so a
    // single pixel tells which one was drawn.
    auto put = [&](const std::string& name, int w, int h, engine::Color4B c) {
        std::ofstream(writable / name, std::ios::binary) << SolidPng(w, h, c, scratch);
    };
    // The names match the last part of the catalogue's addresses plus the ending: art/bg_col is
    // bg_col.png. The server has a route for the catalogue only, so the pictures must come from
    // here.
    put("bg_col.png", 720, 1280, {30, 60, 120, 255});
    put("gotit.png", 60, 30, {250, 250, 250, 255});
    put("iconback.png", 200, 200, {240, 200, 40, 255});
    put("more.png", 220, 90, {40, 200, 80, 255});
    put("start.png", 220, 90, {220, 60, 60, 255});
    put("close.png", 80, 80, {200, 200, 200, 255});
    testsupport::LoopbackHttpServer server;
    std::string apps;
    for (int i = 0; i < 12; ++i) {
        // Red rises by 20 per app up to 220 for app 11, which still fits in a byte.
        put("icon" + std::to_string(i) + ".png", 160, 160, {static_cast<uint8_t>(20 * i), 0, 200, 255});
        apps += std::string(i ? "," : "") + R"({"AOS_PACKAGE":"com.other.app)" + std::to_string(i) +
                R"(","AOS_ALLOW_CONTRY_CODE":"all","IMG_URL":"http://127.0.0.1/icon/icon)" + std::to_string(i) + "\"}";
    }
    const std::string art = "http://127.0.0.1/art/";
    server.route("/catalogue.json", testsupport::LoopbackHttpServer::Reply(
                                        R"({"RATE":100,"BG_IMG_URL_COL":")" + art + R"(bg_col","GOTIT_IMG_URL":")" +
                                        art + R"(gotit","ICONBACK_IMG_URL":")" + art + R"(iconback","MORE_IMG_URL":")" +
                                        art + R"(more","START_IMG_URL":")" + art + R"(start","X_IMG_URL":")" + art +
                                        R"(close","PACKAGE":[)" + apps + "]}"));
    // One app is registered as installed before the catalogue is requested, so the grid can hold
    // an icon in the installed state.
    MoreManager::getInstance()->addInstalledPackage("com.other.app0");
    MoreManager::getInstance()->connect_cdn(TARV_OS_AOS, TARV_IMGTYPE_PNG, TARV_SCREEN_COL, "com.tarvelo.pellastra",
                                            "kr", server.url("/catalogue.json").c_str(), false);
    ASSERT_TRUE(harness->waitForHttp(20));
    // The scene is built from the catalogue, so stop here if it did not arrive whole.
    ASSERT_TRUE(MoreManager::getInstance()->isReady);
    engine::Director::instance().replaceScene(MoreScene::CreateScene(), engine::Transition::fade(0.2f));
    harness->advance(0.5);
    MoreScene* screen = Running<MoreScene>();
    ASSERT_NE(screen, nullptr);
    const Pixels shot = Draw("more-scene");
    // The background between the icons; each icon's frame at its place in the grid.
    EXPECT_FALSE(Differs(At(shot, {360, 1240}), {30, 60, 120, 255}));
    // Rows count from the bottom. Icon 4 is row 1, column 1: its frame's lower left corner is at x
    // = 720 * 0.375 = 270 and y = 1280 * 0.343, about 439.
    for (int r = 0; r < 4; ++r) {
        for (int j = 0; j < 3; ++j) {
            const int i = 3 * r + j;
            const Vec2 frame(720 * (0.047f + 0.328f * j) + 5, 1280 * (0.164f + 0.179f * r) + 5);  // above its corner
            EXPECT_FALSE(Differs(At(shot, frame), {240, 200, 40, 255})) << "frame of icon " << i;
            const _IconInfo& icon = screen->Icon(i);
            // The grid need not keep the catalogue's order, so the expected colour comes from the
            // package name: com.other.app7 gives 7 and a red of 140.
            const int n = std::stoi(icon.package.substr(std::string("com.other.app").size()));
            // The 160 icon is centred across the 200 frame and touches its top, so its middle is
            // 100 across and 200 - 80 = 120 up. That leaves the frame's lower corner uncovered for
            // the check above.
            const Vec2 middle(720 * (0.047f + 0.328f * j) + 100, 1280 * (0.164f + 0.179f * r) + 200 - 80);
            const engine::Color4B drawn = At(shot, middle);
            if (icon.state == 1) {
                EXPECT_LT(Brightness(drawn), 600) << "the installed app's icon is faded over its frame";
            } else {
                EXPECT_FALSE(Differs(drawn, {static_cast<uint8_t>(20 * n), 0, 200, 255})) << "icon " << i;
            }
        }
    }
    // The buttons are 90 high and start 2% above the bottom, so 45 more is their middle; 50 is
    // well inside their 220 width.
    EXPECT_FALSE(Differs(At(shot, {720 - 720 * 0.047f - 50, 1280 * 0.02f + 45}), {220, 60, 60, 255})) << "start";
    EXPECT_FALSE(Differs(At(shot, {720 * 0.047f + 50, 1280 * 0.02f + 45}), {40, 200, 80, 255})) << "more";
    EXPECT_FALSE(Differs(At(shot, {720 - 20, 1280 - 20}), {200, 200, 200, 255})) << "close";
}

}  // namespace

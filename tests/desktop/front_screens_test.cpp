// The front end's scenes drawn by the GL renderer with the generated art, on
// the player's road: the terms scene (its texts inside their frames, in
// whole lines), the consent popup (a player in France),
// the logo, the day's attendance card and the main menu with its stage list,
// whose buttons are cut off at the list's edges. Pixels are read back at known points.
//
// For a look with the file tool: PELLASTRA_SHOTS=folder keeps each scene as
// a PNG there.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "engine/desktop/gl_surface.h"
#include "engine/headless/harness.h"
#include "engine/headless/recording_host_channel.h"
#include "engine/nodes/image.h"
#include "engine/nodes/label.h"
#include "engine/platform/jni_helper.h"
#include "engine/render/png_file.h"
#include "engine/render/render_queue.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/nine_slice_sprite.h"
#include "engine/ui/scroll_view.h"
#include "frontend/AgreeScene.h"
#include "frontend/EveryDayEventPopup.h"
#include "frontend/GdprManager.h"
#include "frontend/GdprScene.h"
#include "frontend/ListItemDelegate.h"
#include "frontend/MainScene.h"
#include "support/display.h"
#include "support/fresh_game.h"
#include "support/game_probes.h"
#include "support/screen_shot.h"

namespace {

namespace fs = std::filesystem;
using engine::Color4B;
using engine::Vec2;

class FrontScreens : public testsupport::ShotTest {
protected:
    FrontScreens() : ShotTest("pellastra-front-shot-") {}
    void SetUp() override {
        ShotTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testsupport::FreshGameState();
        host.setAnswer(GdprManager::kHostClass, "gdpr_getCountry", "FR");
        engine::JniHelper::setHostChannel(&host);
        engine::testing::HarnessOptions o;
        o.resourceRoot = PELLASTRA_ASSET_DIR;
        o.writablePath = dir.string();
        o.drawing = true;
        o.makeApplication = [] { return std::make_unique<AppDelegate>(); };
        harness = std::make_unique<engine::testing::Harness>(o);
    }
    void TearDown() override {
        harness.reset();
        testsupport::FreshGameState();
        engine::JniHelper::setHostChannel(nullptr);
        ShotTest::TearDown();
    }

    // Draws the last frame; with PELLASTRA_SHOTS set it is kept as NAME.png.
    std::vector<uint8_t> Draw(const char* name) {
        std::vector<uint8_t> rgba = testsupport::DrawShot(*surface, harness->lastFrame());
        EXPECT_FALSE(rgba.empty());
        if (const char* keep = std::getenv("PELLASTRA_SHOTS"))
            engine::writePng((fs::path(keep) / (std::string(name) + ".png")).string(), rgba, testsupport::kShotWidth,
                             testsupport::kShotHeight);
        return rgba;
    }
    static Color4B At(const std::vector<uint8_t>& rgba, Vec2 p) { return testsupport::ShotPixel(rgba, p); }
    static bool Near(Color4B a, Color4B b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    static Vec2 Centre(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->toWorldSpace({size.width / 2, size.height / 2});
    }
    void Tap(Vec2 at) {
        harness->touchDown(at.x, at.y);
        harness->step();
        harness->touchUp(at.x, at.y);
        harness->step();
    }
    // Frames until the running scene's layer is a T and no fade runs.
    template <class T>
    T* Settle() {
        for (int i = 0; i < 300; ++i) {
            engine::Scene* scene = engine::Director::instance().runningScene();
            if (scene && !engine::Director::instance().inTransition() && scene->getChildrenCount() > 1)
                if (auto* layer = dynamic_cast<T*>(scene->getChildren()[1])) {
                    harness->stepFrames(2);
                    return layer;
                }
            harness->step();
        }
        return nullptr;
    }

    std::unique_ptr<engine::testing::Harness> harness;
    engine::testing::RecordingHostChannel host;
};

TEST_F(FrontScreens, EachSceneOfTheRoadShowsWhereItBelongs) {
    ASSERT_TRUE(harness->launch());
    AgreeScene* terms = Settle<AgreeScene>();
    ASSERT_NE(terms, nullptr);
    std::vector<uint8_t> shot = Draw("1-terms");
    // The dark grey backdrop between the panels, beside the first checkbox.
    EXPECT_TRUE(Near(At(shot, {40, 715}), {40, 40, 40, 255}));
    // The panels and the checkboxes are drawn over it.
    EXPECT_FALSE(Near(At(shot, {20, 1010}), {40, 40, 40, 255}));
    // Across the first checkbox some pixels are not the backdrop's.
    bool boxDrawn = false;
    const Vec2 box = Centre(terms->termsBox());
    for (float dx = -50; dx <= 50; dx += 2) boxDrawn |= !Near(At(shot, box + Vec2(dx, 0)), {40, 40, 40, 255});
    EXPECT_TRUE(boxDrawn);
    const Color4B unticked = At(shot, Centre(terms->termsTick()));
    Tap(Centre(terms->termsBox()));
    shot = Draw("2-terms-ticked");
    EXPECT_FALSE(Near(At(shot, Centre(terms->termsTick())), unticked, 4));  // the tick shows

    Tap(Centre(terms->personalBox()));
    GdprScene* consent = Settle<GdprScene>();
    ASSERT_NE(consent, nullptr);
    shot = Draw("3-consent");
    // The board over the dim layer, which darkens the corners.
    const Color4B corner = At(shot, {10, 10});
    EXPECT_LE(corner.r + corner.g + corner.b, 3 * 60);
    EXPECT_FALSE(Near(At(shot, {360, 640}), corner));
    EXPECT_FALSE(Near(At(shot, Centre(consent->popup()->agreeButtonA())), corner));

    Tap(Centre(consent->popup()->agreeButtonA()));
    ASSERT_NE(Settle<engine::Node>(), nullptr);
    shot = Draw("4-logo");
    EXPECT_EQ(engine::Director::sceneName(*engine::Director::instance().runningScene()), "IntroScene");
    EXPECT_TRUE(Near(At(shot, {10, 10}), {255, 255, 255, 255}));  // white around the logo

    MainScene* menu = Settle<MainScene>();
    ASSERT_NE(menu, nullptr);
    // The first arrival of the day brings the attendance card; its OK takes
    // input once today's stamp has landed.
    EveryDayEventPopup* card = nullptr;
    for (int i = 0; i < 10 && !card; ++i, harness->step()) card = testsupport::FirstChildOf<EveryDayEventPopup>();
    ASSERT_NE(card, nullptr);
    harness->advance(1.1);
    Draw("5-attendance");
    Tap(Centre(card->OkButton()));
    harness->stepFrames(2);
    ASSERT_EQ(testsupport::FirstChildOf<EveryDayEventPopup>(), nullptr);
    shot = Draw("6-main-menu");
    // Stage 1's button shows above the list's lower edge.
    engine::TableView* table = menu->StageTable();
    const Vec2 stage1 = table->container()->toWorldSpace(ListItemDelegate::SlotPosition(9));
    const std::vector<uint8_t> withList = shot;

    // Moved down so that stage 1's button straddles the list's lower edge
    // (y 178): its upper half shows, its lower half is cut off.
    table->setOffset({0, -(stage1.y - 178)});
    harness->step();
    const std::vector<uint8_t> cut = Draw("7-main-menu-cut");
    table->setVisible(false);
    harness->step();
    const std::vector<uint8_t> bare = Draw("8-main-menu-without-list");
    table->setVisible(true);
    auto differs = [](Color4B a, Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
    };
    EXPECT_TRUE(differs(At(withList, stage1), At(bare, stage1)));                // the button at rest
    EXPECT_TRUE(differs(At(cut, {106, 178 + 20}), At(bare, {106, 178 + 20})));   // above the edge
    EXPECT_FALSE(differs(At(cut, {106, 178 - 12}), At(bare, {106, 178 - 12})));  // under it: nothing
}

// The terms texts as drawn: each scrolling view lies inside the plain inner
// area of its frame with room around it, and shows whole lines only, at rest
// and scrolled: a line the view's edge would cut is not drawn, so the view's
// lowest rows hold no ink.
TEST_F(FrontScreens, TheTermsTextsSitInsideTheirFramesAndShowWholeLines) {
    ASSERT_TRUE(harness->launch());
    AgreeScene* terms = Settle<AgreeScene>();
    ASSERT_NE(terms, nullptr);
    engine::Image frame;
    ASSERT_TRUE(frame.load("res/agree/popup.png", engine::Image::Keep::Pixels));
    auto framePixel = [&](int x, int row) {
        const uint8_t* c = &frame.pixels()[(static_cast<size_t>(row) * frame.width() + x) * 4];
        return Color4B{c[0], c[1], c[2], c[3]};
    };
    const Color4B innerFill = framePixel(frame.width() / 2, frame.height() / 2);
    constexpr float kRoom = 3;  // design pixels of plain frame around the text

    std::vector<engine::ScrollView*> views;
    for (engine::Node* child : terms->getChildren()) {
        auto* panel = dynamic_cast<engine::NineSliceSprite*>(child);
        if (!panel) continue;
        engine::ScrollView* view = nullptr;
        for (engine::Node* inner : panel->getChildren())
            if (!view) view = dynamic_cast<engine::ScrollView*>(inner);
        ASSERT_NE(view, nullptr);
        views.push_back(view);
        // Every point of the text area and the room around it shows the
        // frame's inner fill, wherever the slices put the image.
        const engine::Rect area(view->getPosition() - Vec2(kRoom, kRoom),
                                engine::Size(view->viewSize().width + 2 * kRoom, view->viewSize().height + 2 * kRoom));
        int off = 0;
        for (const engine::NineSliceSprite::Slice& slice : panel->slices()) {
            if (!(slice.node.size.width > 0) || !(slice.node.size.height > 0)) continue;
            for (float y = std::floor(slice.node.minY()) + 0.5f; y < slice.node.maxY(); ++y)
                for (float x = std::floor(slice.node.minX()) + 0.5f; x < slice.node.maxX(); ++x) {
                    if (!area.containsPoint({x, y})) continue;
                    const float u =
                        slice.image.minX() + (x - slice.node.minX()) * slice.image.size.width / slice.node.size.width;
                    const float v =
                        slice.image.minY() + (y - slice.node.minY()) * slice.image.size.height / slice.node.size.height;
                    const int row = frame.height() - 1 - static_cast<int>(v);
                    off += !Near(framePixel(static_cast<int>(u), row), innerFill, 2);
                }
        }
        EXPECT_EQ(off, 0) << "points of the text area and its room off the frame's inner area";
    }
    ASSERT_EQ(views.size(), 2u);

    // A label is drawn exactly when it lies wholly inside its view.
    auto wholeLinesOnly = [&](const char* when) {
        for (engine::ScrollView* view : views) {
            int shown = 0;
            for (engine::Node* line : view->container()->getChildren()) {
                if (!dynamic_cast<engine::Label*>(line)) continue;
                const engine::Rect box = line->boundingBox();
                const float bottom = view->offset().y + box.minY(), top = view->offset().y + box.maxY();
                const bool whole = bottom >= -0.01f && top <= view->viewSize().height + 0.01f;
                EXPECT_EQ(line->isVisible(), whole) << when << ": a line from " << bottom << " to " << top;
                shown += line->isVisible();
            }
            EXPECT_GT(shown, 10) << when;
        }
        // The terms view's lowest rows, across its width, show no ink.
        const std::vector<uint8_t> shot = Draw("terms-whole-lines");
        const Vec2 corner = views[0]->toWorldSpace(Vec2::ZERO);
        int ink = 0;
        for (float y = corner.y + 1; y < corner.y + 4; y += 2)
            for (float x = corner.x; x < corner.x + views[0]->viewSize().width; x += 2) {
                const Color4B c = At(shot, {x, y});
                ink += c.r + c.g + c.b < 3 * 128;
            }
        EXPECT_EQ(ink, 0) << when;
    };
    wholeLinesOnly("at rest");
    // Scrolled part of a line down, and back to the top.
    views[0]->setOffset(views[0]->minOffset() + Vec2(0, 37.3f));
    harness->step();
    wholeLinesOnly("scrolled");
    views[0]->setOffset(views[0]->minOffset());
    harness->step();
    wholeLinesOnly("back at the top");
}

}  // namespace

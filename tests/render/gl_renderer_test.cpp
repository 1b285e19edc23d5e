// The GL renderer on a real OpenGL ES 2.0 context (Mesa under Xvfb): small
// scenes are drawn, and pixels read back at known points.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/desktop/gl_surface.h"
#include "engine/headless/harness.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/font_face.h"
#include "engine/nodes/label.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/texture.h"
#include "engine/render/draw_pass.h"
#include "engine/render/quad.h"
#include "engine/render/render_queue.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "support/display.h"

namespace engine {
namespace {

// The window shows the 720×1280 design area at half size.
constexpr int kWidth = 360, kHeight = 640;

// A texture of one colour (premultiplied, as textures made in memory are).
RefPtr<Texture> plainTexture(int w, int h, Color4B c) {
    // Widening w first makes the whole product size_t arithmetic; an 8×8 texture takes 256 bytes,
    // four to a pixel.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    return RefPtr<Texture>(Texture::createWithPixels("plain", w, h, std::move(rgba)));
}

testing::HarnessOptions drawing() {
    testing::HarnessOptions o;
    o.drawing = true;
    return o;
}

// Each test gets a fixture of its own: SetUp opens the surface, then starts a harness and runs an
// empty scene on it. A test adds nodes to `scene`, calls draw() to fill `pixels`, and looks at
// single points with at(). What at() returns is therefore as old as the last read-back.
class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // A skip here also keeps the test body from running, while TearDown still runs and resets
        // two null pointers. The helper remembers its first outcome, so later tests neither start
        // another Xvfb nor wait for one.
        if (!testsupport::ensureDisplay(why)) GTEST_SKIP() << why;
        SurfaceOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        surface = GlSurface::create(options, why);
        // A fatal failure in SetUp stops the test body too, which is why the tests use `surface`
        // unchecked.
        ASSERT_TRUE(surface) << why;
        harness = std::make_unique<testing::Harness>(drawing());
        scene = Scene::create();
        Director::instance().runFirstScene(scene);
        harness->step();
    }
    void TearDown() override {
        // The reverse of the order in SetUp: whatever the harness destroys goes while the surface
        // still exists.
        harness.reset();
        surface.reset();
    }

    // Runs a frame and draws what it kept.
    void draw() {
        // The step has to come first, since lastFrame() is what gets rendered and nodes added
        // after the previous step are not in it yet. Each call advances the game by exactly one
        // step, which the fade test counts on.
        harness->step();
        surface->renderer().render(harness->lastFrame(), Size(720, 1280));
        int w = 0, h = 0;
        ASSERT_TRUE(surface->renderer().readPixels(pixels, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // The pixel at a design point (origin bottom left).
    Color4B at(float x, float y) const {
        // Both axes halve, and y also flips because row 0 is the top. For (200, 300), px is 100
        // and row is 640 - 1 - 150 = 489. Points must satisfy 0 <= x < 720 and 0 <= y < 1280; y =
        // 1280 would already give row -1.
        const int px = static_cast<int>(x * kWidth / 720);
        const int row = kHeight - 1 - static_cast<int>(y * kHeight / 1280);
        const uint8_t* p = &pixels[(static_cast<size_t>(row) * kWidth + static_cast<size_t>(px)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<GlSurface> surface;
    std::unique_ptr<testing::Harness> harness;
    Scene* scene = nullptr;
    std::vector<uint8_t> pixels;
};

// Alpha is not compared, so the fourth number of an expected colour has no effect. The tolerance
// absorbs rounding in blending.
void expectColor(Color4B got, Color4B want, const char* where, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

TEST_F(GlRendererTest, SpritesShowTheirImageWhereTheyAreInTheirTintAndOpacity) {
    RefPtr<Texture> red = plainTexture(8, 8, {255, 0, 0, 255});
    Sprite* image = Sprite::createFromTexture(red.get(), Rect(0, 0, 8, 8));
    image->setContentSize({100, 60});
    image->setPosition(200, 300);  // centred: 150..250 × 270..330
    scene->addChild(image);
    Sprite* tinted = Sprite::createSolid({100, 100});
    // With the anchor in its corner the square covers 400..500 × 600..700, so the point read at
    // (450, 650) is its middle.
    tinted->setAnchorPoint({0, 0});
    tinted->setPosition(400, 600);
    tinted->setColor({0, 255, 255});
    tinted->setOpacity(128);  // half over the black background
    scene->addChild(tinted);
    draw();
    expectColor(at(200, 300), {255, 0, 0, 255}, "image centre");
    // Six design units in from the corner at (150, 270), which is three window pixels: close
    // enough to catch a misplaced or wrongly sized sprite, yet clear of the edge itself.
    expectColor(at(156, 276), {255, 0, 0, 255}, "inside its bottom-left corner");
    expectColor(at(140, 300), {0, 0, 0, 255}, "left of it");
    expectColor(at(200, 340), {0, 0, 0, 255}, "above it");
    expectColor(at(450, 650), {0, 128, 128, 255}, "half-opaque cyan on black");
    // Row 0 of the read-back is the top of the frame.
    expectColor(Color4B(pixels[0], pixels[1], pixels[2], 255), {0, 0, 0, 255}, "top-left pixel");
}

TEST_F(GlRendererTest, AdditiveBlendingAddsWhereNormalBlendingCovers) {
    ColorLayer* ground = ColorLayer::create(Color4B(100, 0, 0, 255), 720, 1280);
    // Added before the sprites so that it lies beneath them; both blends need something other than
    // black to work on.
    scene->addChild(ground);
    Sprite* normal = Sprite::createSolid({100, 100});
    normal->setPosition(200, 200);
    normal->setColor({0, 0, 200});
    normal->setOpacity(128);
    scene->addChild(normal);
    Sprite* additive = Sprite::createSolid({100, 100});
    additive->setPosition(500, 200);
    additive->setColor({0, 0, 200});
    additive->setOpacity(128);
    additive->setBlend(Blend::Additive);
    scene->addChild(additive);
    draw();
    // Opacity 128 is about 0.502. Normal blending leaves 100 × 0.498 ≈ 50 of the red and brings
    // 200 × 0.502 ≈ 100 of blue; additive blending brings the same blue but leaves the red at 100.
    expectColor(at(200, 200), {50, 0, 100, 255}, "normal: half the ground, half the blue");
    expectColor(at(500, 200), {100, 0, 100, 255}, "additive: the ground kept, half the blue added");
}

TEST_F(GlRendererTest, ClippingNodesShowContentOnlyWhereTheStencilLetsIt) {
    // The stencil: a texture whose left half is opaque and right half nearly
    // transparent, 200×100 at (100,100).
    std::vector<uint8_t> halves(20 * 10 * 4, 0);
    // Only the alpha byte, at offset 3 of each pixel, is written. Stretched tenfold, columns 0..9
    // cover design x 100..200 and columns 10..19 cover 200..300.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) halves[(y * 20 + x) * 4 + 3] = 255;
    // Alpha 20 is about 0.08 of full: under the 0.5 threshold, but not zero, so the pixels still
    // count as drawn when no threshold applies.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) halves[(y * 20 + x) * 4 + 3] = 20;
    RefPtr<Texture> mask(Texture::createWithPixels("halves", 20, 10, std::move(halves)));
    // Builds one complete clip at height y, so that three settings can be compared in a single
    // frame. The bands 100..200, 300..400 and 500..600 do not touch.
    auto clipped = [&](float threshold, bool inverted, float y) {
        Sprite* stencil = Sprite::createFromTexture(mask.get(), Rect(0, 0, 20, 10));
        stencil->setAnchorPoint({0, 0});
        stencil->setContentSize({200, 100});
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setPosition(100, y);
        clip->setAlphaThreshold(threshold);
        clip->setInverted(inverted);
        Sprite* content = Sprite::createSolid({400, 100});
        content->setAnchorPoint({0, 0});
        // Relative to the clip at x = 100, the content spans 0..400 on screen, 100 units past the
        // stencil on either side. Without that overhang the points outside the stencil would be
        // black whether or not clipping worked.
        content->setPosition(-100, 0);
        content->setColor({0, 255, 0});
        clip->addChild(content);
        scene->addChild(clip);
    };
    clipped(0.5f, false, 100);  // only the opaque half passes
    clipped(1.f, false, 300);   // every drawn stencil pixel passes
    clipped(0.5f, true, 500);   // all but the opaque half
    draw();
    const Color4B green{0, 255, 0, 255}, black{0, 0, 0, 255};
    expectColor(at(150, 150), green, "threshold: opaque half");
    expectColor(at(250, 150), black, "threshold: faint half");
    expectColor(at(50, 150), black, "threshold: outside the stencil");
    expectColor(at(250, 350), green, "no threshold: faint half passes");
    expectColor(at(350, 350), black, "no threshold: outside");
    expectColor(at(150, 550), black, "inverted: opaque half");
    expectColor(at(250, 550), green, "inverted: faint half");
    expectColor(at(50, 550), green, "inverted: outside the stencil");
}

TEST_F(GlRendererTest, NestedClipsAndScissorsIntersect) {
    // Two clips, one inside the other: only their overlap shows.
    auto box = [](float x, float y, float w, float h) {
        Sprite* s = Sprite::createSolid({w, h});
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        return s;
    };
    // Both clips sit at the origin, so the boxes are in design coordinates: 100..300 and 200..400
    // on each axis, overlapping in 200..300. The content fills the whole area, leaving the
    // stencils alone to decide what shows.
    ClippingNode* outer = ClippingNode::create(box(100, 100, 200, 200));
    ClippingNode* inner = ClippingNode::create(box(200, 200, 200, 200));
    Sprite* content = box(0, 0, 720, 1280);
    content->setColor({255, 255, 0});
    inner->addChild(content);
    outer->addChild(inner);
    scene->addChild(outer);
    draw();
    expectColor(at(250, 250), {255, 255, 0, 255}, "in both");
    expectColor(at(150, 150), {0, 0, 0, 255}, "in the outer only");
    expectColor(at(350, 350), {0, 0, 0, 255}, "in the inner only");

    // Scissors straight on the queue: (400..600) ∩ (500..700) in x.
    RenderQueue q;
    q.beginScissor(Rect(400, 800, 200, 200));
    // The point at x = 650 would light up if this rectangle replaced the first instead of
    // narrowing it, and the one at x = 450 if it were ignored.
    q.beginScissor(Rect(500, 800, 200, 200));
    emitRect(q, Affine::identity(), Rect(0, 0, 720, 1280), Color4B(255, 0, 255, 255));
    q.endScissor();
    q.endScissor();
    // The queue goes to the renderer directly, because draw() would render the harness's frame
    // instead. The read-back below then refills `pixels` for at().
    surface->renderer().render(q, Size(720, 1280));
    int w = 0, h = 0;
    ASSERT_TRUE(surface->renderer().readPixels(pixels, w, h));
    expectColor(at(550, 900), {255, 0, 255, 255}, "in both rectangles");
    expectColor(at(450, 900), {0, 0, 0, 255}, "in the first only");
    expectColor(at(650, 900), {0, 0, 0, 255}, "in the second only");
}

TEST_F(GlRendererTest, ARadialProgressTimerAtAQuarterFillsTheTopRightQuadrant) {
    RefPtr<Texture> white = plainTexture(4, 4, {255, 255, 255, 255});
    Sprite* image = Sprite::createFromTexture(white.get(), Rect(0, 0, 4, 4));
    image->setContentSize({200, 200});
    ProgressTimer* timer = ProgressTimer::create(image);
    timer->setPosition(360, 640);  // centred: 260..460 × 540..740
    // A quarter is a 90° sweep, clockwise from twelve o'clock. The four points lie 50 units from
    // the centre on both axes, on the diagonals, well away from the edges of the sweep.
    timer->setPercentage(25);
    scene->addChild(timer);
    draw();
    const Color4B lit{255, 255, 255, 255}, dark{0, 0, 0, 255};
    expectColor(at(410, 690), lit, "top right");
    expectColor(at(310, 690), dark, "top left");
    expectColor(at(410, 590), dark, "bottom right");
    expectColor(at(310, 590), dark, "bottom left");
}

TEST_F(GlRendererTest, LabelsPutGlyphPixelsInTheirBoxAndNoneBesideIt) {
    // Glyph shapes depend on the fonts installed, so the test counts lit pixels against loose
    // lower bounds rather than checking exact points.
    if (FontFace::systemFaces().empty()) GTEST_SKIP() << "no system font installed";
    Label* text = Label::createSystem("HH 한글", "", 60);
    text->setPosition(360, 640);
    text->setTextColor({255, 255, 0, 255});
    scene->addChild(text);
    draw();
    const Rect box = text->boundingBox();
    int inside = 0, beside = 0;
    // Two design units are one window pixel, so the loops visit neighbouring pixels without
    // counting them twice. The scan goes 40 units above and below the box and nearly across the
    // window, to find glyphs drawn outside it.
    for (float y = box.minY() - 40; y < box.maxY() + 40; y += 2)
        for (float x = 20; x < 700; x += 2) {
            const bool lit = at(x, y).r > 128 && at(x, y).g > 128;
            if (box.containsPoint({x, y})) inside += lit;
            else beside += lit;
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(beside, 0);
    // The Korean half of the text has pixels too.
    int korean = 0;
    // Only the right part of the box is scanned, where the text ends; the Latin letters at its
    // start could satisfy the total above on their own.
    for (float y = box.minY(); y < box.maxY(); y += 2)
        for (float x = box.midX() + 10; x < box.maxX(); x += 2) korean += at(x, y).r > 128;
    EXPECT_GT(korean, 100);
}

TEST_F(GlRendererTest, TheFadeGoesThroughBlackBetweenTwoScenes) {
    scene->addChild(ColorLayer::create(Color4B(255, 0, 0, 255), 720, 1280));
    Scene* next = Scene::create();
    next->addChild(ColorLayer::create(Color4B(0, 0, 255, 255), 720, 1280));
    Director::instance().replaceScene(next, Transition::fade(0.2f));
    std::vector<Color4B> middle;
    // Thirteen draws give indices 0 to 12, both ends of the fade included, so each frame is a
    // twelfth of it. The colour is copied out each time because the next draw overwrites `pixels`.
    for (int i = 0; i < 13; ++i) {
        draw();
        middle.push_back(at(360, 640));
    }
    expectColor(middle[0], {255, 0, 0, 255}, "the fade's first frame");
    // Index 3 of 12 is halfway through the red half, hence 255 / 2 ≈ 128. One frame changes the
    // colour by about 42 levels, so a fade running a single frame early or late falls far outside
    // the tolerance.
    expectColor(middle[3], {128, 0, 0, 255}, "a quarter in: the red half covered", 4);
    expectColor(middle[6], {0, 0, 0, 255}, "halfway: black");
    expectColor(middle[9], {0, 0, 128, 255}, "three quarters: the blue half uncovered", 4);
    expectColor(middle[12], {0, 0, 255, 255}, "done");
}

}  // namespace
}  // namespace engine

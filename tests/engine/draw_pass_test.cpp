// The drawing pass: what each node kind emits, in which order, through which
// transform and in which colour, how commands batch, and the fade between
// two scenes. Headless, from the commands the pass keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/headless/harness.h"
#include "engine/nodes/bitmap_font.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/font_face.h"
#include "engine/nodes/label.h"
#include "engine/nodes/particle_emitter.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/platform/file_utils.h"
#include "engine/render/draw_pass.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/quad.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "fx_fixture.h"
#include "media_fixtures.h"

namespace engine {
namespace {

using Kind = DrawCommand::Kind;

// A white texture made in memory, of the given size.
RefPtr<Texture> blankTexture(int w, int h) {
    return RefPtr<Texture>(Texture::createWithPixels("test", w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)));
}

testing::HarnessOptions options(const std::string& root) {
    testing::HarnessOptions o;
    o.resourceRoot = root;
    o.drawing = true;
    return o;
}

class DrawTest : public ::testing::Test {
protected:
    DrawTest() : root(uniqueTestDir("draw")), h(options(root)) {}
    ~DrawTest() override { std::filesystem::remove_all(root); }

    void SetUp() override {
        SpriteFrameCache::clear();
        scene = Scene::create();
        Director::instance().runFirstScene(scene);
        h.step();
    }
    void TearDown() override { SpriteFrameCache::clear(); }

    const RenderQueue& frame() {
        h.step();
        return h.lastFrame();
    }
    // The corners of the quad-th quad of the frame (frames of quads only).
    static const Vertex* quad(const RenderQueue& q, size_t index) {
        EXPECT_LE(index * 4 + 4, q.vertices().size());
        return &q.vertices()[index * 4];
    }

    std::string root;
    testing::Harness h;
    Scene* scene = nullptr;
};

void expectAt(const Vertex& v, float x, float y, const char* what = "") {
    EXPECT_NEAR(v.x, x, 1e-3) << what;
    EXPECT_NEAR(v.y, y, 1e-3) << what;
}

TEST_F(DrawTest, NodesDrawInZOrderThroughTheirTransformsAndInvisibleSubtreesNot) {
    // A parent turned 90 degrees clockwise and scaled by 2, its children
    // placed by their anchors.
    Node* parent = Node::create();
    parent->setPosition(300, 400);
    parent->setRotation(90);
    parent->setScale(2);
    scene->addChild(parent);
    Sprite* above = Sprite::createSolid({10, 20});
    above->setPosition(5, 0);
    Sprite* below = Sprite::createSolid({4, 4});
    below->setAnchorPoint({0, 0});
    Sprite* hidden = Sprite::createSolid({4, 4});
    hidden->addChild(Sprite::createSolid({4, 4}));
    hidden->setVisible(false);
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    parent->addChild(hidden, 2);

    const RenderQueue& q = frame();
    ASSERT_EQ(q.stats().quads, 2u);
    // The negative-z child first: its (0,0)..(4,4) in the parent's space is
    // (300,400)..(308,392) once turned and doubled.
    expectAt(quad(q, 0)[0], 300, 400, "below, bottom-left");
    expectAt(quad(q, 0)[3], 308, 392, "below, top-right");
    // Centred at (5,0) in the parent: its corners (0..10, -10..10) around it.
    expectAt(quad(q, 1)[0], 300 - 20, 400 - 0, "above, bottom-left");
    expectAt(quad(q, 1)[3], 300 + 20, 400 - 20, "above, top-right");
    // Solid sprites draw untextured, in one batch.
    EXPECT_EQ(q.stats().drawCalls, 1u);
    EXPECT_EQ(q.commands()[0].texture, nullptr);
}

TEST_F(DrawTest, ColourAndOpacityCascadeOnlyWhereTheParentAsksAndArePremultiplied) {
    Node* dim = Node::create();
    dim->setOpacity(128);
    dim->setColor({255, 0, 0});
    scene->addChild(dim);
    Sprite* plain = Sprite::createSolid({1, 1});
    dim->addChild(plain);
    Node* cascading = Node::create();
    cascading->setCascadeOpacity(true);
    cascading->setCascadeColor(true);
    cascading->setOpacity(128);
    cascading->setColor({255, 0, 0});
    scene->addChild(cascading);
    Sprite* tinted = Sprite::createSolid({1, 1});
    tinted->setColor({255, 255, 100});
    tinted->setOpacity(255);
    cascading->addChild(tinted);

    const RenderQueue& q = frame();
    ASSERT_EQ(q.stats().quads, 2u);
    EXPECT_EQ(quad(q, 0)[0].color, Color4B(255, 255, 255, 255));  // not cascaded
    // Opacity 128, colour (255,0,0) × (255,255,100) = (255,0,0), premultiplied.
    EXPECT_EQ(quad(q, 1)[2].color, Color4B(128, 0, 0, 128));
}

TEST_F(DrawTest, FramesMapTrimmedRotatedAndFlippedImagesToTheirTexturePixels) {
    RefPtr<Texture> sheet = blankTexture(64, 64);
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
        bool flip;
        Vec2 corner[4];  // node-space corners bl, br, tl, tr
        Vec2 uv[4];
    };
    const Case cases[] = {
        // clang-format off
        {"plain", {8, 4, 10, 6}, false, {}, {10, 6}, false,
         {{0, 0}, {10, 0}, {0, 6}, {10, 6}}, {{8, 10}, {18, 10}, {8, 4}, {18, 4}}},
        {"flipped", {8, 4, 10, 6}, false, {}, {10, 6}, true,
         {{0, 0}, {10, 0}, {0, 6}, {10, 6}}, {{18, 10}, {8, 10}, {18, 4}, {8, 4}}},
        // Trimmed to 6×4 inside 10×8, moved right by 1 from the centre.
        {"trimmed", {0, 0, 6, 4}, false, {1, 0}, {10, 8}, false,
         {{3, 2}, {9, 2}, {3, 6}, {9, 6}}, {{0, 4}, {6, 4}, {0, 0}, {6, 0}}},
        // Upright 10×6, stored turned clockwise as 6 wide and 10 tall at (20,30).
        {"rotated", {20, 30, 10, 6}, true, {}, {10, 6}, false,
         {{0, 0}, {10, 0}, {0, 6}, {10, 6}}, {{20, 30}, {20, 40}, {26, 30}, {26, 40}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        RefPtr<SpriteFrame> frameOf(SpriteFrame::create(sheet.get(), c.rect, c.rotated, c.offset, c.original));
        Sprite* s = Sprite::createFromFrame(frameOf.get());
        s->setAnchorPoint({0, 0});
        s->setFlipX(c.flip);
        scene->addChild(s);
        const RenderQueue& q = frame();
        ASSERT_EQ(q.stats().quads, 1u) << c.name;
        EXPECT_EQ(q.commands()[0].texture, sheet.get()) << c.name;
        for (int i = 0; i < 4; ++i) {
            expectAt(quad(q, 0)[i], c.corner[i].x, c.corner[i].y, c.name);
            EXPECT_NEAR(quad(q, 0)[i].u, c.uv[i].x, 1e-4) << c.name << " corner " << i;
            EXPECT_NEAR(quad(q, 0)[i].v, c.uv[i].y, 1e-4) << c.name << " corner " << i;
        }
        s->removeFromParent();
    }
    // An explicit content size stretches the image; a sprite without one draws nothing.
    RefPtr<SpriteFrame> whole(SpriteFrame::create(sheet.get(), Rect(0, 0, 10, 10)));
    Sprite* stretched = Sprite::createFromFrame(whole.get());
    stretched->setAnchorPoint({0, 0});
    stretched->setContentSize({30, 20});
    scene->addChild(stretched);
    scene->addChild(Sprite::create());
    const RenderQueue& q = frame();
    ASSERT_EQ(q.stats().quads, 1u);
    expectAt(quad(q, 0)[3], 30, 20);
}

TEST_F(DrawTest, BatchesJoinSameTextureAndBlendUnlessSomethingBetweenOverlapsAndBreakAtClips) {
    RefPtr<Texture> a = blankTexture(8, 8);
    RefPtr<Texture> b = blankTexture(8, 8);
    auto add = [&](Texture* t, Vec2 at, Blend blend = Blend::Normal, Node* parent = nullptr) {
        Sprite* s = Sprite::createFromTexture(t, Rect(0, 0, 8, 8));
        s->setBlend(blend);
        s->setPosition(at);
        (parent ? parent : scene)->addChild(s);
    };
    // Overlapping: each change of texture or blend is a batch of its own.
    add(a.get(), {0, 0});
    add(a.get(), {2, 2});
    add(a.get(), {4, 4}, Blend::Additive);
    add(b.get(), {6, 6});
    add(a.get(), {8, 8});
    const RenderQueue& q = frame();
    ASSERT_EQ(q.stats().drawCalls, 4u);
    EXPECT_EQ(q.commands()[0].indexCount, 12u);
    EXPECT_EQ(q.commands()[1].blend, Blend::Additive);
    EXPECT_EQ(q.commands()[2].texture, b.get());
    EXPECT_EQ(q.commands()[3].texture, a.get());
    // Indices count from the start of the vertex run: the last quad's are 16..19.
    EXPECT_EQ(q.indices()[q.commands()[3].firstIndex], 16u);

    // Apart: an image of another texture between two of the same does not
    // split them, as long as it overlaps neither the later one; the picture
    // is the same.
    scene->removeAllChildren();
    add(a.get(), {100, 100});
    add(b.get(), {104, 104});  // over the first
    add(a.get(), {300, 100});  // clear of the second
    add(b.get(), {500, 100});
    add(a.get(), {504, 104});  // over the last b: stays after it
    const RenderQueue& apart = frame();
    ASSERT_EQ(apart.stats().drawCalls, 3u);
    EXPECT_EQ(apart.commands()[0].texture, a.get());
    EXPECT_EQ(apart.commands()[0].indexCount, 12u);
    EXPECT_EQ(apart.commands()[1].texture, b.get());
    EXPECT_EQ(apart.commands()[1].indexCount, 12u);
    EXPECT_EQ(apart.commands()[2].texture, a.get());
    // The vertices stay in the order drawn.
    EXPECT_NEAR(apart.vertices()[8].x, 296, 1e-3);

    // Quads that go on from one joined to an earlier batch stay in it only
    // while they are clear of what that batch was drawn under.
    scene->removeAllChildren();
    add(a.get(), {100, 100});
    add(b.get(), {104, 104});  // over the first
    add(a.get(), {300, 100});  // clear of the b: joins the first
    add(a.get(), {320, 100});  // still clear: goes on in the first
    add(a.get(), {106, 106});  // over the b: after it
    const RenderQueue& over = frame();
    ASSERT_EQ(over.stats().drawCalls, 3u);
    EXPECT_EQ(over.commands()[0].indexCount, 18u);
    EXPECT_EQ(over.commands()[1].texture, b.get());
    EXPECT_EQ(over.commands()[2].texture, a.get());
    EXPECT_EQ(over.commands()[2].indexCount, 6u);

    // A clip boundary ends a batch even for the same texture.
    scene->removeAllChildren();
    add(a.get(), {0, 0});
    Sprite* stencil = Sprite::createFromTexture(a.get(), Rect(0, 0, 8, 8));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(200, 200);
    scene->addChild(clip);
    add(a.get(), {0, 0}, Blend::Normal, clip);
    add(a.get(), {400, 400});
    const RenderQueue& clipped = frame();
    std::vector<Kind> kinds;
    for (const DrawCommand& c : clipped.commands()) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Triangles, Kind::ClipBegin, Kind::Triangles, Kind::ClipContent,
                                        Kind::Triangles, Kind::ClipEnd, Kind::Triangles}));
    EXPECT_EQ(clipped.stats().drawCalls, 4u);
}

TEST_F(DrawTest, ASheetAndAFontPageOfOneFileAreOneTexture) {
    // The sheet names no texture file: it is "numbers.png" beside the plist.
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(root) / "pList");
    fs::copy_file(testing_media::fixture("sheet_numbers.plist"), fs::path(root) / "pList/numbers.plist");
    testing_media::writeFile(fs::path(root) / "pList/numbers.png", testing_media::pngBytes(64, 64));
    ASSERT_TRUE(SpriteFrameCache::addSheet("pList/numbers.plist"));
    SpriteFrame* frame = SpriteFrameCache::find("block_01.webp");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->texture->isLoaded());  // headless keeps the name only
    RefPtr<Texture> page = TextureCache::load("fonts/../pList/./numbers.png");
    EXPECT_EQ(page.get(), frame->texture.get());
    EXPECT_TRUE(frame->texture->isLoaded());
    EXPECT_EQ(frame->texture->size(), Size(64, 64));
}

TEST_F(DrawTest, ClipsNestByLevelAndScissorsIntersect) {
    RenderQueue q;
    q.beginClip(0.5f, true);
    q.beginClipContent();
    q.beginClip(1.f, false);
    q.beginClipContent();
    q.endClip();
    q.endClip();
    const auto& c = q.commands();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].clipLevel, 1);
    EXPECT_FLOAT_EQ(c[0].alphaThreshold, 0.5f);
    EXPECT_TRUE(c[1].inverted);  // the content repeats the clip's settings
    EXPECT_EQ(c[2].clipLevel, 2);
    EXPECT_FALSE(c[3].inverted);
    EXPECT_EQ(c[4].clipLevel, 1);  // back to the outer clip
    EXPECT_EQ(c[5].clipLevel, 0);
    q.endClip();  // unbalanced ends are ignored
    EXPECT_EQ(q.commands().size(), 6u);

    q.clear();
    q.beginScissor(Rect(0, 0, 100, 100));
    q.beginScissor(Rect(50, -20, 100, 100));
    q.endScissor();
    q.endScissor();
    const auto& s = q.commands();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[1].scissor, Rect(50, 0, 50, 80));
    EXPECT_TRUE(s[2].scissorOn);
    EXPECT_EQ(s[2].scissor, Rect(0, 0, 100, 100));
    EXPECT_FALSE(s[3].scissorOn);
}

TEST_F(DrawTest, TheFadeCoversTheOutgoingSceneThenUncoversTheIncomingOne) {
    scene->addChild(Sprite::createSolid({1, 1}));
    Scene* next = Scene::create();
    next->addChild(Sprite::createSolid({2, 2}));
    next->addChild(Sprite::createSolid({2, 2}));
    Director::instance().replaceScene(next, Transition::fade(0.2f));
    struct Look {
        int sceneQuads;  // 1: the outgoing scene, 2: the incoming one
        int coverAlpha;  // -1: no cover
    };
    std::vector<Look> looks;
    for (int i = 0; i < 14; ++i) {
        const RenderQueue& q = frame();
        const int quads = static_cast<int>(q.stats().quads);
        // The cover is the quad over the whole design area.
        const Vertex& last = q.vertices().back();
        const bool covered = last.x == 720.f && last.y == 1280.f;
        looks.push_back({covered ? quads - 1 : quads, covered ? last.color.a : -1});
    }
    // The frame that starts the fade shows the old scene uncovered; at 1/60 s
    // steps the cover reaches full strength halfway (6 frames), when the new
    // scene takes over, and is gone when the fade ends at 12 frames.
    EXPECT_EQ(looks[0].sceneQuads, 1);
    EXPECT_EQ(looks[0].coverAlpha, -1);
    EXPECT_EQ(looks[3].sceneQuads, 1);
    EXPECT_NEAR(looks[3].coverAlpha, 255 * 3 / 6.0, 2);
    EXPECT_EQ(looks[6].sceneQuads, 2);
    EXPECT_NEAR(looks[6].coverAlpha, 255, 1);
    EXPECT_NEAR(looks[9].coverAlpha, 255 * 3 / 6.0, 2);
    EXPECT_EQ(looks[12].coverAlpha, -1);
    EXPECT_EQ(looks[12].sceneQuads, 2);
    EXPECT_EQ(h.lastFrame().vertices()[0].color, Color4B(255, 255, 255, 255));
}

TEST_F(DrawTest, ProgressTimersShowTheSweptOrBarPartOfTheirSprite) {
    RefPtr<Texture> t = blankTexture(100, 100);
    ProgressTimer* radial = ProgressTimer::create(Sprite::createFromTexture(t.get(), Rect(0, 0, 100, 100)));
    radial->setAnchorPoint({0, 0});
    radial->setPercentage(25);
    scene->addChild(radial);
    const RenderQueue& q = frame();
    // A quarter: the fan from the centre through 12 o'clock, the top-right
    // corner and 3 o'clock.
    ASSERT_EQ(q.vertices().size(), 4u);
    const Vec2 expected[4] = {{50, 50}, {50, 100}, {100, 100}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        expectAt(q.vertices()[i], expected[i].x, expected[i].y, "radial");
        EXPECT_NEAR(q.vertices()[i].u, expected[i].x, 1e-3);
        EXPECT_NEAR(q.vertices()[i].v, 100 - expected[i].y, 1e-3);  // rows from the top
    }
    EXPECT_EQ(q.stats().triangles, 2u);

    radial->setType(ProgressTimer::Type::Bar);
    radial->setMidpoint({0, 0});
    radial->setBarRate({1, 0});
    radial->setPercentage(40);
    const RenderQueue& bar = frame();
    ASSERT_EQ(bar.stats().quads, 1u);
    expectAt(bar.vertices()[0], 0, 0, "bar");
    expectAt(bar.vertices()[3], 40, 100, "bar");
    // A size of its own moves only the anchor point: centred on (5, 5), a
    // 10 x 10 timer draws its image from (0, 0) at the image's size.
    radial->setAnchorPoint({0.5f, 0.5f});
    radial->setContentSize({10, 10});
    radial->setPosition(5, 5);
    const RenderQueue& sized = frame();
    ASSERT_EQ(sized.stats().quads, 1u);
    expectAt(sized.vertices()[0], 0, 0, "sized bar");
    expectAt(sized.vertices()[3], 40, 100, "sized bar");
    radial->setPercentage(0);
    EXPECT_EQ(frame().stats().quads, 0u);
}

TEST_F(DrawTest, LabelsDrawGlyphsOfTheirFont) {
    // A bitmap font: "10" right-aligned, each glyph from its page at its offset.
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(root) / "fonts");
    fs::copy_file(testing_media::fixture("score.fnt"), fs::path(root) / "fonts/score.fnt");
    testing_media::writeFile(fs::path(root) / "fonts/score digits.png", testing_media::pngBytes(128, 64));
    Label* score = Label::createBitmap("fonts/score.fnt", "10");
    score->setAnchorPoint({0, 0});
    scene->addChild(score);
    const RenderQueue& q = frame();
    ASSERT_EQ(q.stats().quads, 2u);
    EXPECT_EQ(q.stats().drawCalls, 1u);
    // "1" at its x offset 0, 4 below the line's top (38), 12×30.
    expectAt(quad(q, 0)[2], 0, 34, "1, top-left");
    expectAt(quad(q, 0)[1], 12, 4, "1, bottom-right");
    EXPECT_NEAR(quad(q, 0)[1].u, 33, 1e-3);
    // "0" after 14 of advance and -3 of kerning, at its x offset 1.
    expectAt(quad(q, 1)[0], 14 - 3 + 1, 4, "0, bottom-left");

    // A system label in Korean and Latin: every visible glyph drawn, inside
    // its box, from the shared atlas, tinted by the text colour.
    score->removeFromParent();
    Label* text = Label::createSystem("A 골드", "", 20);
    text->setAnchorPoint({0, 0});
    text->setTextColor({0, 255, 0, 255});
    scene->addChild(text);
    const RenderQueue& t = frame();
    if (FontFace::systemFaces().empty()) GTEST_SKIP() << "no system font installed";
    ASSERT_EQ(t.stats().quads, 3u);  // the space has no pixels
    EXPECT_EQ(t.stats().drawCalls, 1u);
    for (const Vertex& v : t.vertices()) {
        EXPECT_EQ(v.color, Color4B(0, 255, 0, 255));
        EXPECT_GE(v.x, -1.f);
        EXPECT_LE(v.x, text->getContentSize().width + 4);
        EXPECT_GE(v.y, -2.f);
        EXPECT_LE(v.y, text->getContentSize().height + 1);
    }
    // The Korean glyphs are wide ones: each wider than the "A".
    EXPECT_GT(quad(t, 1)[1].x - quad(t, 1)[0].x, quad(t, 0)[1].x - quad(t, 0)[0].x);

    // A TrueType label whose file exists is measured with it: narrow and wide
    // letters differ, where the fixed metrics give both the same width.
    const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    fs::copy_file(dejavu, fs::path(root) / "fonts/arial.ttf");
    Label* narrow = Label::createTTF("iii", "fonts/arial.ttf", 20);
    Label* wide = Label::createTTF("WWW", "fonts/arial.ttf", 20);
    EXPECT_LT(narrow->getContentSize().width * 2, wide->getContentSize().width);
    EXPECT_EQ(Label::createTTF("iii", "fonts/none.ttf", 20)->getContentSize(), Size(30, 25));
    // Drawn right-aligned in an area, the last glyph ends near its right edge.
    wide->setArea(200, 0);
    wide->setAlignment(HAlign::Right);
    wide->setAnchorPoint({0, 0});
    text->removeFromParent();
    scene->addChild(wide);
    const RenderQueue& r = frame();
    ASSERT_EQ(r.stats().quads, 3u);
    EXPECT_NEAR(quad(r, 2)[1].x, 200, 2);
}

TEST_F(DrawTest, ParticlesStayWhereTheyWereBornAsTheEmitterMoves) {
    ParticleSettings s = ParticleSettings::sunPreset();
    s.speed = s.speedVar = 0;
    s.startSize = 10;
    s.startSizeVar = 0;
    s.totalParticles = 100;
    s.emissionRate = 60;
    ParticleEmitter* trail = ParticleEmitter::create(s);
    Node* layer = Node::create();
    layer->setPosition(1000, 0);  // the trail's parent moves everything with it
    scene->addChild(layer);
    layer->addChild(trail);
    trail->setPosition(100, 100);
    h.stepFrames(3);
    trail->setPosition(200, 100);
    const RenderQueue& q = frame();
    ASSERT_GE(q.stats().quads, 3u);
    EXPECT_EQ(q.commands()[0].blend, Blend::Additive);
    expectAt(quad(q, 0)[0], 1095, 95, "first particle, where it was born");
    expectAt(quad(q, q.stats().quads - 1)[3], 1205, 105, "newest particle, at the emitter");
    // Fading: the oldest is dimmer than the newest.
    EXPECT_LT(quad(q, 0)[0].color.a, quad(q, q.stats().quads - 1)[0].color.a);
}

TEST_F(DrawTest, SkeletonsShowTheirAtlasPageWhileATrackHoldsAnAnimation) {
    namespace fs = std::filesystem;
    testing_media::writeFile(fs::path(root) / "spine/flash.json",
                             std::string(R"({"animations":{"play":{"bones":{"b":{"rotate":[{"time":0.1}]}}}}})"));
    testing_media::writeFile(fs::path(root) / "spine/flash.atlas", std::string("\nflash.png\nsize: 40,20\n"));
    testing_media::writeFile(fs::path(root) / "spine/flash.png", testing_media::pngBytes(40, 20));
    SkeletonNode* flash = SkeletonNode::create("spine/flash.json", "spine/flash.atlas", 2);
    flash->setPosition(100, 200);
    scene->addChild(flash);
    EXPECT_EQ(frame().stats().quads, 0u);  // no track yet
    flash->setAnimation(0, "play", false);
    const RenderQueue& q = frame();
    ASSERT_EQ(q.stats().quads, 1u);
    // 40×20 centred on the node, at its scale of 2.
    expectAt(quad(q, 0)[0], 60, 180);
    expectAt(quad(q, 0)[3], 140, 220);
    h.stepFrames(8);
    EXPECT_EQ(frame().stats().quads, 1u);  // ended, it holds its last pose
    flash->clearTracks();
    EXPECT_EQ(frame().stats().quads, 0u);
}

// Fonts and atlas pages are read once per file; once their caches are
// cleared, the next node to draw reads the file as it is now.
TEST_F(DrawTest, FontsAndAtlasPagesAreReadAgainOnceTheirCachesAreCleared) {
    namespace fs = std::filesystem;
    using testing_media::writeFile;
    const fs::path dir(root);
    writeFile(dir / "fonts/digits.fnt", std::string("common lineHeight=10\n"));
    const char* liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(liberation) || !fs::exists(dejavu)) GTEST_SKIP() << "the system fonts are not installed";
    fs::copy_file(liberation, dir / "fonts/arial.ttf");
    writeFile(dir / "spine/flash.json",
              std::string(R"({"animations":{"play":{"bones":{"b":{"rotate":[{"time":1}]}}}}})"));
    writeFile(dir / "spine/flash.atlas", std::string("a.png\n"));
    writeFile(dir / "spine/a.png", testing_media::pngBytes(40, 20));
    writeFile(dir / "spine/b.png", testing_media::pngBytes(60, 30));
    // What one label and one skeleton of each show: the heights of the font
    // line and the TrueType text, and the size of the page drawn.
    struct Shown {
        float bitmap, trueType;
        Size page;
    };
    auto show = [this] {
        RefPtr<Label> bitmap(Label::createBitmap("fonts/digits.fnt", "0"));
        RefPtr<Label> trueType(Label::createTTF("W", "fonts/arial.ttf", 100));
        SkeletonNode* flash = SkeletonNode::create("spine/flash.json", "spine/flash.atlas", 1);
        flash->setAnimation(0, "play", false);
        scene->addChild(flash);
        const RenderQueue& q = frame();
        const Shown shown{bitmap->getContentSize().height, trueType->getContentSize().height,
                          q.stats().quads == 1 ? q.commands()[0].texture->size() : Size()};
        flash->removeFromParent();
        return shown;
    };
    const Shown first = show();
    EXPECT_EQ(first.bitmap, 10);
    EXPECT_EQ(first.page, Size(40, 20));

    writeFile(dir / "fonts/digits.fnt", std::string("common lineHeight=20\n"));
    fs::copy_file(dejavu, dir / "fonts/arial.ttf", fs::copy_options::overwrite_existing);
    writeFile(dir / "spine/flash.atlas", std::string("b.png\n"));
    const Shown kept = show();
    EXPECT_EQ(kept.bitmap, first.bitmap);
    EXPECT_EQ(kept.trueType, first.trueType);
    EXPECT_EQ(kept.page, first.page);

    BitmapFont::clearCache();
    FontFace::clearCache();
    GlyphAtlas::instance().clear();
    SkeletonNode::clearPageCache();
    const Shown read = show();
    EXPECT_EQ(read.bitmap, 20);
    EXPECT_NE(read.trueType, first.trueType) << "DejaVu Sans's line is not Liberation Sans's";
    EXPECT_EQ(read.page, Size(60, 30));
    EXPECT_FALSE(FontFace::systemFaces().empty()) << "the system faces stay";
    EXPECT_GT(Label::createSystem("W", "", 20)->glyphs().size(), 0u);
}

TEST_F(DrawTest, LayersDrawNodesAndButtonsDrawTheirLooks) {
    ColorLayer* shade = ColorLayer::create(Color4B(0, 0, 0, 100), 50, 60);
    shade->setPosition(10, 20);
    scene->addChild(shade);
    DrawNode* lines = DrawNode::create(4);
    lines->drawLine({0, 0}, {10, 0}, Color4F(1, 0, 0, 1));
    lines->drawDot({0, 0}, 3, Color4F::WHITE);
    scene->addChild(lines);
    const RenderQueue& q = frame();
    ASSERT_EQ(q.commands().size(), 1u);  // all untextured, one batch
    expectAt(quad(q, 0)[0], 10, 20, "layer");
    expectAt(quad(q, 0)[3], 60, 80, "layer");
    EXPECT_EQ(quad(q, 0)[0].color, Color4B(0, 0, 0, 100));
    EXPECT_EQ(q.stats().meshes, 1u);  // the dot, drawn before the lines
    const Vertex* line = &q.vertices()[q.vertices().size() - 4];
    expectAt(line[0], 0, -2, "line");
    expectAt(line[3], 10, 2, "line");

    // A button shows its pressed image while pressed, with its title over it.
    scene->removeAllChildren();
    RefPtr<Texture> normal = blankTexture(40, 20);
    RefPtr<Texture> pressed = blankTexture(40, 20);
    SpriteFrameCache::add("draw_normal", SpriteFrame::create(normal.get(), Rect(0, 0, 40, 20)));
    SpriteFrameCache::add("draw_pressed", SpriteFrame::create(pressed.get(), Rect(0, 0, 40, 20)));
    Button* button = Button::create("draw_normal", "draw_pressed");
    button->setPosition(100, 100);
    scene->addChild(button);
    EXPECT_EQ(frame().commands()[0].texture, normal.get());
    h.touchDown(100, 100);
    EXPECT_EQ(frame().commands()[0].texture, pressed.get());
    EXPECT_EQ(h.lastFrame().stats().quads, 1u);
}

}  // namespace
}  // namespace engine

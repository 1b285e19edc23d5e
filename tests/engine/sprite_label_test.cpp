/*
 * Checks the sizes, images and glyphs that sprites and labels report right after they are made or
 * changed, without a scene or drawing. Sprites take their size from a frame, an image file, a
 * piece of texture or a solid area, and fall back to a blank of size 0 when the source is missing.
 * Labels lay out their text as soon as it is set, so the size can be read on the next line. Frames
 * and textures live in static caches, which the sprite fixture empties on both sides of each test.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/release_pool.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/nodes/texture.h"
#include "media_fixtures.h"

namespace engine {
namespace {

using namespace testing_media;

// Supplies one texture with two registered frames, "block.webp" and "ball.webp", and a temporary
// folder for image files.
class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::setResourceRoot(root.str());
        SpriteFrameCache::clear();
        TextureCache::clear();
        // The size is given by hand, so no image file has to exist for this texture.
        sheet = Texture::create("pList/sheet.webp", Size(256, 256), false);
        // The rectangle is 30 by 20 but the original size is 40 by 24. The difference lets the
        // tests see that a sprite takes the original size and not the trimmed one.
        trimmed = SpriteFrame::create(sheet.get(), Rect(10, 10, 30, 20), false, Vec2(1, 0), Size(40, 24));
        SpriteFrameCache::add("block.webp", trimmed.get());
        SpriteFrameCache::add("ball.webp", SpriteFrame::create(sheet.get(), Rect(50, 0, 16, 16)));
    }
    void TearDown() override {
        SpriteFrameCache::clear();
        TextureCache::clear();
        // The fixture's own references go after those of the caches, and the pool is drained last
        // to let go of the sprites that the test created.
        trimmed.reset();
        sheet.reset();
        ReleasePool::drain();
    }
    TempDir root;
    RefPtr<Texture> sheet;
    RefPtr<SpriteFrame> trimmed;
};

TEST_F(Sprites, ContentSizeFollowsTheFrameOrImage) {
    writeFile(root.path() / "image/bg00.webp", webpBytes(36, 64));
    struct Case {
        const char* what;
        Sprite* sprite;
        Size size;
        bool image;
    };
    const Case cases[] = {
        {"empty", Sprite::create(), {0, 0}, false},
        {"trimmed frame", Sprite::createFromFrame("block.webp"), {40, 24}, true},
        {"frame object", Sprite::createFromFrame(trimmed.get()), {40, 24}, true},
        {"image file", Sprite::create("image/bg00.webp"), {36, 64}, true},
        {"texture piece", Sprite::createFromTexture(sheet.get(), Rect(0, 0, 12, 7), true), {12, 7}, true},
        {"solid", Sprite::createSolid(Size(100, 3)), {100, 3}, true},
        {"missing frame", Sprite::createFromFrame("none.webp"), {0, 0}, false},
        {"missing image", Sprite::create("image/none.webp"), {0, 0}, false},
        {"null frame", Sprite::createFromFrame(nullptr), {0, 0}, false},
        {"null texture", Sprite::createFromTexture(nullptr, Rect(0, 0, 5, 5)), {0, 0}, false},
    };
    // A factory gives a sprite even when its source is missing or null, so callers need no null
    // check; hasImage tells the two cases apart. A solid area counts as an image. The rotated
    // texture piece keeps 12 by 7, so the sides of the given rectangle are not swapped.
    for (const Case& c : cases) {
        ASSERT_NE(c.sprite, nullptr) << c.what;
        EXPECT_EQ(c.sprite->getContentSize(), c.size) << c.what;
        EXPECT_EQ(c.sprite->hasImage(), c.image) << c.what;
        EXPECT_EQ(c.sprite->getAnchorPoint(), Vec2(0.5f, 0.5f)) << c.what;
        EXPECT_FALSE(c.sprite->isCascadeOpacity()) << c.what;
        EXPECT_FALSE(c.sprite->isCascadeColor()) << c.what;
    }
}

TEST_F(Sprites, SetFrameResetsTheSizeAndCopiesShowTheSameImage) {
    Sprite* s = Sprite::createFromFrame("block.webp");
    s->setContentSize(Size(200, 200));  // an explicit size stretches
    EXPECT_EQ(s->getContentSize(), Size(200, 200));
    // The new frame's own size replaces the explicit 200 by 200; a stretch does not carry over
    // from one frame to the next.
    s->setFrame("ball.webp");
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    EXPECT_EQ(s->frame(), SpriteFrameCache::find("ball.webp"));

    Sprite* copy = Sprite::createFromFrame(s->frame());
    // Both sprites point at the same frame object, which is how a copy shows the same image
    // without looking up a name.
    EXPECT_EQ(copy->frame(), s->frame());
    // A tile of a frame's texture, in texture pixels.
    Sprite* tile = Sprite::createFromTexture(trimmed->texture.get(), Rect(10, 10, 15, 10), trimmed->rotated);
    EXPECT_EQ(tile->frame()->texture, sheet);
    EXPECT_EQ(tile->frame()->rect, Rect(10, 10, 15, 10));

    // An image file gets a frame of its own that copies share.
    writeFile(root.path() / "image/logo.png", pngBytes(8, 4));
    Sprite* file = Sprite::create("image/logo.png");
    ASSERT_NE(file->frame(), nullptr);
    // The file's frame covers the whole 8 by 4 image, so a sprite made from it has the same size
    // without naming the file.
    EXPECT_EQ(Sprite::createFromFrame(file->frame())->getContentSize(), Size(8, 4));

    // A missing frame leaves it blank; a solid sprite showing a frame is no longer solid.
    s->setFrame("gone.webp");
    // The old "ball.webp" must not linger: after a failed lookup both the image and its size are
    // gone.
    EXPECT_FALSE(s->hasImage());
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    Sprite* solid = Sprite::createSolid(Size(5, 5));
    solid->setImage("image/logo.png");
    EXPECT_FALSE(solid->isSolid());
    EXPECT_EQ(solid->getContentSize(), Size(8, 4));
}

TEST_F(Sprites, MissingNamesAreLoggedOnce) {
    LogCapture log;
    // The frame is asked for six times, by creation and by setFrame in turn, and the image three
    // times. One line each shows that both ways of asking for a frame share the record of what was
    // already reported.
    for (int i = 0; i < 3; ++i) {
        Sprite::createFromFrame("nothing.webp");
        Sprite::create()->setFrame("nothing.webp");
        Sprite::create("image/nothing.webp");
    }
    EXPECT_EQ(log.count("missing frame: nothing.webp"), 1);
    EXPECT_EQ(log.count("missing image: image/nothing.webp"), 1);
}

TEST_F(Sprites, FlipAndBlendTouchOnlyTheImage) {
    Sprite* s = Sprite::createFromFrame("block.webp");
    s->addChild(Sprite::createFromFrame("ball.webp"));
    s->setFlipX(true);
    s->setBlend(Blend::Additive);
    EXPECT_TRUE(s->isFlipX());
    EXPECT_EQ(s->blend(), Blend::Additive);
    EXPECT_EQ(s->getContentSize(), Size(40, 24));
    // A flip is kept apart from the scale. Were it done as a negative scale, this would read -1
    // and the children would be mirrored too.
    EXPECT_EQ(s->getScaleX(), 1.f);
}

// Needs no frame or texture caches; the root serves the tests that load a font file.
class Labels : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::setResourceRoot(root.str()); }
    void TearDown() override { ReleasePool::drain(); }
    TempDir root;
};

TEST_F(Labels, SizeIsValidAsSoonAsTheTextIsSet) {
    struct Case {
        const char* text;
        Size area;
        Size size;
        size_t lines;
    };
    // Size 20: narrow characters 10, wide ones 20, lines 25.
    const Case cases[] = {
        {"Score", {}, {50, 25}, 1},
        {"", {}, {0, 0}, 0},
        {"골드 획득", {}, {90, 25}, 1},
        {"centred", {130, 28}, {130, 28}, 1},
        {"one two three four", {100, 0}, {100, 50}, 2},
        {"a\nb\nc", {600, 200}, {600, 200}, 3},
        {"세계최고의게임", {60, 0}, {60, 75}, 3},
    };
    // "골드 획득" has four wide characters and a space: 4 x 20 + 10 = 90. In a width of 100, "one two
    // three" would need 130, so it breaks after "two", and "three four" fits exactly, giving 2
    // lines or 50. Seven wide characters in a width of 60 go 3, 3 and 1 to a line, which makes 75.
    // An area side above 0 is the label's size on that side; a side of 0 follows the text.
    for (const Case& c : cases) {
        Label* label = Label::createSystem(c.text, "Arial", 20, c.area, HAlign::Center, VAlign::Center);
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
        EXPECT_EQ(label->layout().lines.size(), c.lines) << c.text;
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
        Label* reset = Label::createTTF("x", "fonts/arial.ttf", 20, c.area);
        // The second label starts with other text and gets the real one through setString, so both
        // ways must lead to the same size.
        reset->setString(c.text);
        EXPECT_EQ(reset->getContentSize(), c.size) << c.text;
        EXPECT_EQ(reset->getString(), c.text);
    }
}

TEST_F(Labels, AreaAndAlignmentChangesRelayout) {
    Label* label = Label::createSystem("aaaa bbbb", "", 10);
    EXPECT_EQ(label->getContentSize(), Size(45, 12.5f));
    label->setArea(25, 0);
    // Each word is 20 wide and the pair 45, so the text breaks into two lines of 12.5. The width
    // is the area's 25 and not the 20 of the longer line.
    EXPECT_EQ(label->getContentSize(), Size(25, 25));
    label->setArea(0, 0);
    EXPECT_EQ(label->getContentSize(), Size(45, 12.5f));
    label->setAlignment(HAlign::Right, VAlign::Bottom);
    EXPECT_EQ(label->hAlign(), HAlign::Right);
    EXPECT_EQ(label->vAlign(), VAlign::Bottom);
    label->setTextColor(Color4B(255, 0, 0, 128));
    label->setColor(Color3B(0, 255, 0));
    // The text colour and the node's colour are separate values, and setting one leaves the other
    // as it was.
    EXPECT_EQ(label->textColor(), Color4B(255, 0, 0, 128));
    EXPECT_EQ(label->getColor(), Color3B(0, 255, 0));
    // Invalid text never crashes and still takes room.
    label->setString("\xC3\x28\xFF");
    // Each of the two bad bytes takes the room of one narrow character, as does the bracket
    // between them: 3 x 5 = 15.
    EXPECT_EQ(label->getContentSize(), Size(15, 12.5f));
}

TEST_F(Labels, BitmapLabelsUseTheFontFileOrHaveNoSize) {
    std::filesystem::create_directories(root.path() / "fonts");
    std::filesystem::copy_file(fixture("score.fnt"), root.path() / "fonts/score.fnt");
    Label* score = Label::createBitmap("fonts/score.fnt", "100", HAlign::Right);
    // The sum is 55. A lone "0" measures 22, as checked below, so the "1" adds 14 and the spacing
    // within the text takes 3 away.
    EXPECT_EQ(score->getContentSize(), Size(14 + 22 - 3 + 22, 38));
    score->setString("0");
    EXPECT_EQ(score->getContentSize(), Size(22, 38));
    // A missing font still gives a label, with size 0, so callers can go on using it without a
    // null check.
    Label* missing = Label::createBitmap("fonts/none.fnt", "100");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
}

// A label keeps its layout and glyphs between texts for their storage: each
// text must come out as it does on a label made with it, whatever came
// before (longer, more lines, none, other scripts, bad bytes, glyphs the font
// lacks).
TEST_F(Labels, ChangingTheTextLaysItOutAsANewLabelWould) {
    std::filesystem::create_directories(root.path() / "fonts");
    std::filesystem::copy_file(fixture("score.fnt"), root.path() / "fonts/score.fnt");
    // The test above measures text without this image. Here the glyphs and their textures are
    // compared as well, so the image is put in place.
    writeFile(root.path() / "fonts/score digits.png", pngBytes(128, 64));
    // clang-format off
    const char* texts[] = {"10:01:11", "1", "0\n1\n10", "", "1 0  1", "가10", "10\n", "01\xFF" "9", "1x0",
                           "1010101010", "0"};
    // clang-format on
    auto same = [](Label& changed, Label& fresh, const std::string& what) {
        EXPECT_EQ(changed.getContentSize(), fresh.getContentSize()) << what;
        EXPECT_EQ(changed.layout().size, fresh.layout().size) << what;
        // The sizes are asserted before the loop because it indexes both lists. A failed assertion
        // leaves only this lambda, so the remaining texts are still compared.
        ASSERT_EQ(changed.layout().lines.size(), fresh.layout().lines.size()) << what;
        for (size_t i = 0; i < fresh.layout().lines.size(); ++i) {
            EXPECT_EQ(changed.layout().lines[i].text, fresh.layout().lines[i].text) << what << " line " << i;
            EXPECT_EQ(changed.layout().lines[i].width, fresh.layout().lines[i].width) << what << " line " << i;
        }
        const std::vector<Label::Glyph>& a = changed.glyphs();
        const std::vector<Label::Glyph>& b = fresh.glyphs();
        ASSERT_EQ(a.size(), b.size()) << what;
        for (size_t i = 0; i < b.size(); ++i) {
            EXPECT_EQ(a[i].texture, b[i].texture) << what << " glyph " << i;
            // Four corners per glyph: position shows where it is placed, and uv shows which part
            // of the texture it takes.
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(a[i].quad.position[k], b[i].quad.position[k]) << what << " glyph " << i;
                EXPECT_EQ(a[i].quad.uv[k], b[i].quad.uv[k]) << what << " glyph " << i;
            }
        }
    };
    // These two labels live through all the texts and carry whatever the previous one left behind,
    // while the label each is compared with is made anew. One uses the bitmap font and the other
    // wraps system text at a width of 60.
    Label* score = Label::createBitmap("fonts/score.fnt", "", HAlign::Right);
    Label* wrapped = Label::createSystem("", "", 20, Size(60, 0), HAlign::Center, VAlign::Center);
    // The order of the texts matters: the empty one follows a text of three lines, so lines or
    // glyphs left over from it would show up as a difference in count.
    for (const char* text : texts) {
        score->setString(text);
        same(*score, *Label::createBitmap("fonts/score.fnt", text, HAlign::Right), std::string("bitmap ") + text);
        wrapped->setString(text);
        same(*wrapped, *Label::createSystem(text, "", 20, Size(60, 0), HAlign::Center, VAlign::Center),
             std::string("system ") + text);
    }
    // The first text drew glyphs: the right number of them.
    score->setString("10");
    // The comparisons above would also pass if neither label ever produced a glyph; this count
    // rules that out.
    EXPECT_EQ(score->glyphs().size(), 2u);
}

}  // namespace
}  // namespace engine

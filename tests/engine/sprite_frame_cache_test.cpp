/*
 * Checks how sprite sheets in plist form become named frames in the static SpriteFrameCache. A
 * sheet is added by its path under the resource root, after which each of its frames can be found
 * by name with its rectangle, rotation, offset, original size and texture. The tests hold the
 * cache to three rules: the first owner of a name keeps it, a known sheet is not read again, and a
 * failed sheet is logged once. The cache outlives each test, so the fixture clears it before and
 * after.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/release_pool.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/platform/file_utils.h"
#include "media_fixtures.h"

namespace engine {
namespace {

using namespace testing_media;

class FrameCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The sheets sit in a "pList" folder under the root, as the game's do.
        std::filesystem::create_directories(root.path() / "pList");
        for (const char* name : {"sheet_trimmed.plist", "sheet_numbers.plist", "sheet_aliases.plist"}) {
            std::filesystem::copy_file(fixture(name), root.path() / "pList" / name);
        }
        FileUtils::setResourceRoot(root.str());
        // Cleared once the new root is set, so that nothing registered under an earlier root can
        // answer for these sheets.
        SpriteFrameCache::clear();
    }
    void TearDown() override {
        // The cache gives up its frames before the pool is drained, so that both kinds of
        // reference are gone when the test ends.
        SpriteFrameCache::clear();
        ReleasePool::drain();
    }
    TempDir root;
};

TEST_F(FrameCache, ReadsEveryCommonFrameLayout) {
    ASSERT_TRUE(SpriteFrameCache::addSheet("pList/sheet_trimmed.plist"));
    ASSERT_TRUE(SpriteFrameCache::addSheet("pList/sheet_numbers.plist"));
    ASSERT_TRUE(SpriteFrameCache::addSheet("pList/sheet_aliases.plist"));
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
        const char* texture;
        Size textureSize;
    };
    const Case cases[] = {
        {"btn_play.webp", {2, 4, 100, 40}, true, {-1.5f, 2}, {110, 44}, "pList/sheet_trimmed.webp", {256, 128}},
        {"ball.webp", {110, 4, 24, 24}, false, {0, 0}, {24, 24}, "pList/sheet_trimmed.webp", {256, 128}},
        {"block_01.webp", {10, 20, 30, 16}, false, {1, -2}, {32, 20}, "pList/sheet_numbers.png", {0, 0}},
        {"coin.webp", {5, 6, 20, 22}, false, {0, 1}, {24, 24}, "pList/atlas/coins.png", {64, 64}},
        {"coin_copy.webp", {5, 6, 20, 22}, false, {0, 1}, {24, 24}, "pList/atlas/coins.png", {64, 64}},
    };
    // Texture paths are expected under "pList/", the folder of the sheets, and not relative to the
    // root. "coin_copy.webp" must equal "coin.webp" in every field. The texture of the numbers
    // sheet has size 0 by 0, since no size is known for it before it is loaded.
    for (const Case& c : cases) {
        SpriteFrame* f = SpriteFrameCache::find(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->rect, c.rect) << c.name;
        EXPECT_EQ(f->rotated, c.rotated) << c.name;
        EXPECT_EQ(f->offset, c.offset) << c.name;
        EXPECT_EQ(f->originalSize, c.original) << c.name;
        ASSERT_TRUE(f->texture) << c.name;
        EXPECT_EQ(f->texture->path(), c.texture) << c.name;
        EXPECT_EQ(f->texture->size(), c.textureSize) << c.name;
        // Adding a sheet only describes its texture; the image is not loaded by it or by find.
        EXPECT_FALSE(f->texture->isLoaded()) << c.name;
    }
    // One texture object per sheet.
    EXPECT_EQ(SpriteFrameCache::find("btn_play.webp")->texture, SpriteFrameCache::find("ball.webp")->texture);
}

TEST_F(FrameCache, FirstRegistrationOfANameWins) {
    // A frame can exist without a texture, which is enough to test who owns a name.
    RefPtr<SpriteFrame> mine(SpriteFrame::create(nullptr, Rect(0, 0, 64, 64)));
    ASSERT_TRUE(SpriteFrameCache::add("ball.webp", mine.get()));
    EXPECT_EQ(mine->originalSize, Size(64, 64));  // the rectangle's size when none is given
    ASSERT_TRUE(SpriteFrameCache::addSheet("pList/sheet_trimmed.plist"));
    ASSERT_TRUE(SpriteFrameCache::addSheet("pList/sheet_numbers.plist"));
    // The sheet also has a "ball.webp", which is passed over without failing the sheet: its other
    // frames, such as "btn_play.webp", are still added.
    EXPECT_EQ(SpriteFrameCache::find("ball.webp"), mine.get());
    EXPECT_NE(SpriteFrameCache::find("btn_play.webp"), nullptr);

    RefPtr<SpriteFrame> late(SpriteFrame::create(nullptr, Rect(0, 0, 1, 1)));
    EXPECT_FALSE(SpriteFrameCache::add("btn_play.webp", late.get()));
    EXPECT_NE(SpriteFrameCache::find("btn_play.webp"), late.get());
    // A null frame is refused and must not leave an empty entry under the name.
    EXPECT_FALSE(SpriteFrameCache::add("other.webp", nullptr));
    EXPECT_EQ(SpriteFrameCache::find("other.webp"), nullptr);
}

TEST_F(FrameCache, FramesOutliveTheirCallersAndSheetsLoadOnce) {
    ASSERT_TRUE(SpriteFrameCache::addSheet("pList/sheet_trimmed.plist"));
    SpriteFrame* before = SpriteFrameCache::find("ball.webp");
    // Drops the references held by the pool. The raw pointer stays valid only because the cache
    // holds its own.
    ReleasePool::drain();
    EXPECT_EQ(SpriteFrameCache::find("ball.webp"), before);
    EXPECT_EQ(before->rect.size, Size(24, 24));
    // The sheet changes on disk; adding it again reads nothing.
    writeFile(root.path() / "pList/sheet_trimmed.plist", std::string("<plist/>"));
    // True here means that the sheet is known. Had the file been read again, it would have offered
    // no frames, and a sheet without frames is refused.
    EXPECT_TRUE(SpriteFrameCache::addSheet("pList/sheet_trimmed.plist"));
    EXPECT_TRUE(SpriteFrameCache::hasSheet("pList/sheet_trimmed.plist"));
    EXPECT_EQ(SpriteFrameCache::find("ball.webp"), before);
}

TEST_F(FrameCache, MissingOrEmptySheetsAreLoggedOnceAndSkipped) {
    writeFile(root.path() / "pList/empty.plist", std::string("<plist><dict><key>frames</key><dict/></dict></plist>"));
    LogCapture log;
    // The second pass fails like the first but must add no log line. A sheet that parses but has
    // no frames is treated just like one that does not exist.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(SpriteFrameCache::addSheet("pList/clipping.plist"));
        EXPECT_FALSE(SpriteFrameCache::addSheet("pList/empty.plist"));
    }
    EXPECT_EQ(log.count("missing sprite sheet: pList/clipping.plist"), 1);
    EXPECT_EQ(log.count("missing sprite sheet: pList/empty.plist"), 1);
    EXPECT_FALSE(SpriteFrameCache::hasSheet("pList/clipping.plist"));
}

}  // namespace
}  // namespace engine

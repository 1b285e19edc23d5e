/*
 * Checks how PNG and WebP images are read and how textures made from them are cached.
 * Image::loadFromBytes gives the size and keeps no pixels by default; with Keep::Pixels it also
 * decodes the rows, and the tests use files with sound headers and bad rows to tell the two apart.
 * The Textures tests write files into a temporary resource root and load them through
 * TextureCache, comparing pointers to see whether an image was shared or read again.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/release_pool.h"
#include "engine/nodes/image.h"
#include "engine/nodes/texture.h"
#include "engine/platform/file_utils.h"
#include "media_fixtures.h"

namespace engine {
namespace {

using namespace testing_media;

TEST(Image, DecodesPngAndWebpOfEveryCommonKind) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int w, h;
    };
    const Case cases[] = {
        {"png rgba", pngBytes(3, 5), 3, 5},
        {"png rgb", pngBytes(7, 2, PNG_COLOR_TYPE_RGB), 7, 2},
        {"png gray", pngBytes(1, 1, PNG_COLOR_TYPE_GRAY), 1, 1},
        {"png palette", pngBytes(9, 4, PNG_COLOR_TYPE_PALETTE), 9, 4},
        {"png interlaced", pngBytes(13, 11, PNG_COLOR_TYPE_RGBA, true), 13, 11},
        {"webp lossless", webpBytes(6, 10), 6, 10},
        {"webp lossy", webpBytes(17, 3, false), 17, 3},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(image.loadFromBytes(c.bytes)) << c.what;
        EXPECT_EQ(image.width(), c.w) << c.what;
        EXPECT_EQ(image.height(), c.h) << c.what;
        EXPECT_TRUE(image.pixels().empty()) << c.what;
        ASSERT_TRUE(image.loadFromBytes(c.bytes, Image::Keep::Pixels)) << c.what;
        // Pixels come out with four bytes each whatever the source holds: the 9 x 4 palette image
        // gives 144 bytes, the 1 x 1 gray one 4.
        EXPECT_EQ(image.pixels().size(), static_cast<size_t>(c.w * c.h * 4)) << c.what;
    }
}

TEST(Image, RefusesWhatCannotBeDecoded) {
    std::vector<uint8_t> png = pngBytes(8, 8);
    std::vector<uint8_t> webp = webpBytes(8, 8);
    // The damaged copy keeps its full length, so its refusal cannot come from a cut like those in
    // the other cases.
    std::vector<uint8_t> corrupt = png;
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;  // inside the image data
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"png cut in its header", std::vector<uint8_t>(png.begin(), png.begin() + 20)},
        {"png cut in its data", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size()) - 20)},
        {"png with damaged data", corrupt},
        {"webp header only", std::vector<uint8_t>(webp.begin(), webp.begin() + 16)},
        {"webp cut short", std::vector<uint8_t>(webp.begin(), webp.begin() + static_cast<long>(webp.size()) / 2)},
    };
    for (const Case& c : cases) {
        Image image;
        // The default load is used, so all of these have to be refused without asking for pixels.
        // A failed load leaves the width at 0.
        EXPECT_FALSE(image.loadFromBytes(c.bytes)) << c.what;
        EXPECT_EQ(image.width(), 0) << c.what;
    }
    Image image;
    EXPECT_FALSE(image.load("/nonexistent/pellastra/none.png"));
}

// A whole PNG of w x h RGBA pixels (by its header) whose image data is no zlib stream.
std::vector<uint8_t> pngWithUndecodableRows(uint32_t w, uint32_t h) {
    std::string header;
    // PNG stores each side as four bytes, the highest first: 2049 becomes 00 00 08 01.
    for (uint32_t side : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>((side >> shift) & 0xFF));
    // The explicit length is needed because the text contains zero bytes; without it the string
    // would end at the first one and the header would be too short.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, not interlaced
    // The chunks themselves are well formed, and only the content of IDAT is bad. The low four
    // bits of a zlib stream's first byte must be 8, and in 0x5A they are 10.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
                            pngChunk("IDAT", std::string(64, '\x5A')) + pngChunk("IEND", "");
    return std::vector<uint8_t>(png.begin(), png.end());
}

TEST(Image, TheSizeComesFromTheHeaderAndOnlyPixelsDecodeTheRows) {
    std::vector<uint8_t> webp = webpBytes(40, 30);
    // Only the first 30 bytes survive, so a reported size of 40 x 30 must have been read from
    // them.
    for (size_t i = 30; i < webp.size(); ++i) webp[i] = 0xFF;  // the bitstream after its header
    std::vector<uint8_t> withBadText = pngBytes(4, 6);
    const std::string text = pngChunk("tEXt", std::string("Comment\0x", 9));
    // The offset 33 is the 8-byte signature plus the 25 bytes of IHDR: length 4, type 4, data 13,
    // checksum 4.
    withBadText.insert(withBadText.begin() + 33, text.begin(), text.end());  // after IHDR
    // Skips the chunk's length and type (8 bytes) and its 9 bytes of text to reach the first
    // checksum byte. A text chunk is not needed for the picture, so this damage must not stop even
    // the full decode.
    withBadText[33 + 8 + 9] ^= 0x01;                                         // its checksum
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int w, h;
        bool decodes;
    };
    // The largest image would take 1 GiB as RGBA pixels, yet its size is available without
    // decoding a row.
    const Case cases[] = {
        {"png of the largest side", pngWithUndecodableRows(16384, 16384), 16384, 16384, false},
        {"png", pngWithUndecodableRows(3, 2049), 3, 2049, false},
        {"webp", webp, 40, 30, false},
        {"png with a damaged text chunk", withBadText, 4, 6, true},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(image.loadFromBytes(c.bytes)) << c.what;
        EXPECT_EQ(image.width(), c.w) << c.what;
        EXPECT_EQ(image.height(), c.h) << c.what;
        EXPECT_EQ(image.loadFromBytes(c.bytes, Image::Keep::Pixels), c.decodes) << c.what;
    }
    // A side of 16384 is accepted above; one more in either direction is refused, and so is a side
    // of zero.
    for (auto [w, h] : {std::pair{16385u, 1u}, std::pair{1u, 16385u}, std::pair{0u, 5u}}) {
        EXPECT_FALSE(Image().loadFromBytes(pngWithUndecodableRows(w, h))) << w << " x " << h;
    }
}

// The resource root and the cache are static and outlive a test. Without the clearing, a texture
// cached under a relative path could be handed to a later test that has a different file under the
// same name.
class Textures : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::setResourceRoot(root.str());
        TextureCache::clear();
    }
    void TearDown() override {
        TextureCache::clear();
        ReleasePool::drain();
    }
    TempDir root;
};

TEST_F(Textures, ImagesUnderTheRootAreDecodedOnceAndShared) {
    writeFile(root.path() / "image/bg00.webp", webpBytes(72, 128));
    RefPtr<Texture> first = TextureCache::load("image/bg00.webp");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), Size(72, 128));
    EXPECT_EQ(first->path(), "image/bg00.webp");
    EXPECT_TRUE(first->isLoaded());
    // Replacing the file changes nothing for a cached image, whichever way it is named.
    writeFile(root.path() / "image/bg00.webp", webpBytes(5, 5));
    EXPECT_EQ(TextureCache::load("image/bg00.webp"), first);
    // The root is stripped from an absolute path before the lookup, so both spellings lead to one
    // cache entry.
    EXPECT_EQ(TextureCache::load(root.str() + "image/bg00.webp"), first);
    EXPECT_EQ(TextureCache::find("image/bg00.webp"), first.get());
}

TEST_F(Textures, AbsolutePathsOutsideTheRootAreDecodedAfresh) {
    TempDir downloads;
    std::string path = downloads.str() + "icon.png";
    writeFile(path, pngBytes(10, 10));
    // This texture stays held while the second is made, so the two cannot share an address and the
    // pointer comparison is meaningful.
    RefPtr<Texture> first = TextureCache::load(path);
    ASSERT_TRUE(first);
    writeFile(path, pngBytes(20, 30));
    RefPtr<Texture> second = TextureCache::load(path);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->size(), Size(20, 30));
    // Paths outside the root never enter the cache, which is why the replaced file shows its new
    // size of 20 x 30.
    EXPECT_EQ(TextureCache::find(path), nullptr);
}

TEST_F(Textures, MissingOrBrokenImagesGiveNullAndAreLoggedOnce) {
    // The signature is right, so the file passes for a PNG until its first chunk is read.
    writeFile(root.path() / "broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    LogCapture log;
    // Three rounds give one log line per path, while each load still returns null.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(TextureCache::load("absent.webp"));
        EXPECT_FALSE(TextureCache::load("broken.png"));
    }
    EXPECT_EQ(log.count("missing image: absent.webp"), 1);
    EXPECT_EQ(log.count("missing image: broken.png"), 1);
    EXPECT_FALSE(TextureCache::load(""));
    // A missing file that appears later is found then.
    writeFile(root.path() / "absent.webp", webpBytes(2, 3));
    // The failure is remembered for logging only. The load itself tries the file again, so an
    // image that arrives late is found without clearing the cache.
    RefPtr<Texture> late = TextureCache::load("absent.webp");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->size(), Size(2, 3));
}

}  // namespace
}  // namespace engine

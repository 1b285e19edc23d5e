// The generated art: every name of the manifest is in the build tree's asset
// root, at its size, read back by the engine's own readers, and the
// generator writes the same bytes on every run.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/wav.h"
#include "engine/base/release_pool.h"
#include "engine/nodes/bitmap_font.h"
#include "engine/nodes/image.h"
#include "engine/nodes/skeleton_durations.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/property_list.h"
#include "manifest.h"

namespace {

namespace fs = std::filesystem;

// Checks the generator's output against the manifest it is made from. The fixture tests read the
// asset root through the engine, one taking frames and bitmap fonts sheet by sheet, the other
// taking the remaining kinds entry by entry. The plain tests run the generator into fresh folders
// and feed faulty text to the manifest parser. The manifest is parsed once, on the first call
// here, and shared by reference, so a parse error counts as a failure of whichever test calls
// first.
const artgen::Manifest& TheManifest() {
    static const artgen::Manifest manifest = [] {
        std::string error;
        artgen::Manifest m = artgen::readManifest(ARTGEN_MANIFEST, &error);
        EXPECT_EQ(error, "");
        return m;
    }();
    return manifest;
}

// The size means something only when decoded is true, so callers check both.
struct Picture {
    bool decoded = false;
    int width = 0, height = 0;
};

Picture Decode(const std::string& path) {
    engine::Image image;
    Picture p;
    p.decoded = image.load(path);
    p.width = image.width();
    p.height = image.height();
    return p;
}

// A rectangle on a sheet's texture, with the frame name or the font name and character to print
// when a check fails.
struct Box {
    std::string what;
    engine::Rect rect;
};

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from x 0
// to 4 and one starting at x 4 fail the test 4 < 4.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// The resource root and the frame cache are static state. The root is set before each test reads a
// relative name, and the cache is emptied afterwards so that no test finds frames another one
// loaded.
class GeneratedArt : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::setResourceRoot(PELLASTRA_ASSET_DIR); }
    void TearDown() override {
        engine::SpriteFrameCache::clear();
        engine::ReleasePool::drain();
    }
};

// Frames and glyphs share one texture, so their rectangles go into a single list and are compared
// with each other regardless of kind. A failed ASSERT ends the test for the remaining sheets too,
// while a failed EXPECT lets it go on.
TEST_F(GeneratedArt, EverySheetHoldsItsFramesAndGlyphsAtTheirSizesApartOnItsTexture) {
    const artgen::Manifest& m = TheManifest();
    ASSERT_FALSE(m.sheets.empty());
    for (const std::string& sheet : m.sheets) {
        SCOPED_TRACE(sheet);
        engine::ValueMap plist = engine::PropertyList::read(sheet);
        const engine::ValueMap& frames = engine::valueAt(plist, "frames").asMap();
        const engine::ValueMap& metadata = engine::valueAt(plist, "metadata").asMap();
        const std::string texturePath = artgen::sheetTexture(sheet);
        // The sheet stores the texture's bare file name, so the folder is dropped from the path
        // before comparing.
        EXPECT_EQ(engine::valueAt(metadata, "textureFileName").asString(), fs::path(texturePath).filename());
        const Picture texture = Decode(texturePath);
        ASSERT_TRUE(texture.decoded);
        // Sheets pile up in the cache during the loop. Looking a frame up by name alone works
        // because the manifest refuses a frame name used twice, even across sheets.
        ASSERT_TRUE(engine::SpriteFrameCache::addSheet(sheet));

        std::vector<Box> boxes;
        // Counts frames only: glyphs are described by their font file and are not expected in the
        // sheet's own list.
        size_t named = 0;
        for (const artgen::Entry* e : m.inSheet(sheet)) {
            if (e->kind == artgen::EntryKind::Frame) {
                ++named;
                const engine::SpriteFrame* frame = engine::SpriteFrameCache::find(e->name);
                ASSERT_NE(frame, nullptr) << e->name;
                EXPECT_EQ(frame->rect.size.width, e->width) << e->name;
                EXPECT_EQ(frame->rect.size.height, e->height) << e->name;
                EXPECT_EQ(frame->originalSize.width, e->width) << e->name;
                boxes.push_back({e->name, frame->rect});
                continue;
            }
            // A bitmap font: its page is this sheet's texture, seen from the font's folder.
            std::optional<engine::BitmapFont> font = engine::BitmapFont::parse(engine::FileUtils::readString(e->name));
            ASSERT_TRUE(font.has_value()) << e->name;
            EXPECT_EQ(font->lineHeight(), e->height) << e->name;
            ASSERT_EQ(font->pages().size(), 1u) << e->name;
            // The page is relative to the font's folder, hence the join and the normalising: for
            // fonts/a.fnt, a page ../pList/a.png becomes fonts/../pList/a.png and then
            // pList/a.png.
            EXPECT_EQ((fs::path(e->name).parent_path() / font->pages()[0]).lexically_normal(), fs::path(texturePath))
                << e->name;
            // Without a chars setting the font must hold the ten digits. The loop goes byte by
            // byte, so each listed character has to be a single byte, and one listed twice would
            // be reported as overlapping itself.
            for (char c : e->get("chars", "0123456789")) {
                // The cast keeps a byte above 127 from turning into a negative code where char is
                // signed.
                const engine::BitmapGlyph* g = font->glyph(static_cast<unsigned char>(c));
                ASSERT_NE(g, nullptr) << e->name << " '" << c << "'";
                EXPECT_GT(g->advance, 0) << e->name << " '" << c << "'";
                boxes.push_back({e->name + " '" + c + "'", g->rect});
            }
        }
        // The sheet names exactly the manifest's frames.
        EXPECT_EQ(frames.size(), named);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const engine::Rect& r = boxes[i].rect;
            EXPECT_TRUE(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + r.size.width <= texture.width &&
                        r.origin.y + r.size.height <= texture.height)
                << boxes[i].what << " lies outside the texture";
            // Starting at i + 1 compares each pair once and no box with itself: four boxes give
            // six comparisons.
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(r, boxes[j].rect)) << boxes[i].what << " overlaps " << boxes[j].what;
        }
    }
}

// Each kind is read by the engine code that suits it. The ASSERTs guard values used right after
// them, and a failed one also skips the entries that follow.
TEST_F(GeneratedArt, ImagesFlagsFontsSkeletonsSoundsAndStringsAreThereAndRead) {
    for (const artgen::Entry& e : TheManifest().entries) {
        SCOPED_TRACE(e.name);
        switch (e.kind) {
            case artgen::EntryKind::Frame:
            case artgen::EntryKind::BitmapFont: break;  // with their sheets
            case artgen::EntryKind::Image: {
                Picture p = Decode(e.name);
                EXPECT_TRUE(p.decoded);
                EXPECT_EQ(p.width, e.width);
                EXPECT_EQ(p.height, e.height);
                break;
            }
            case artgen::EntryKind::Flags:
                // An empty list would let the loop below pass without checking a single picture.
                ASSERT_FALSE(e.codes.empty());
                for (const std::string& code : e.codes) {
                    Picture p = Decode(e.name + "/" + code + ".webp");
                    EXPECT_TRUE(p.decoded && p.width == e.width && p.height == e.height) << code;
                }
                break;
            case artgen::EntryKind::Font: {
                engine::Bytes bytes = engine::FileUtils::readData(e.name);
                // Besides refusing a stub, the minimum size makes it valid to read the first four
                // bytes below.
                ASSERT_GE(bytes.size(), 1024u);
                // The length is given because the expected bytes contain zeros; without it the
                // string would end at the first one and be empty.
                EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("\0\1\0\0", 4));
                break;
            }
            case artgen::EntryKind::Skeleton: {
                // The animations last as the manifest says, and the atlas's
                // first page is the image beside it.
                auto durations = engine::readAnimationDurations(engine::FileUtils::readString(e.name + ".json"));
                ASSERT_TRUE(durations.has_value());
                // With equal counts and a match for each manifest name below, an animation the
                // manifest does not know cannot slip in.
                EXPECT_EQ(durations->size(), e.animations.size());
                for (const artgen::Animation& a : e.animations)
                    EXPECT_NEAR((*durations)[a.name], a.seconds, 1e-4) << a.name;
                std::istringstream atlas(engine::FileUtils::readString(e.name + ".atlas"));
                std::string page;
                std::getline(atlas, page);
                // The atlas names its page without a folder: for spine/a the first line must be
                // exactly a.png, and the picture is then looked for as spine/a.png.
                EXPECT_EQ(page, fs::path(e.name).filename().string() + ".png");
                Picture p = Decode(fs::path(e.name).parent_path() / page);
                EXPECT_TRUE(p.decoded && p.width == e.width && p.height == e.height);
                break;
            }
            case artgen::EntryKind::Strings: {
                std::string error;
                // The source text lies relative to the manifest's folder, not to the asset root
                // that the engine reads from.
                auto lines = artgen::readStrings(fs::path(ARTGEN_MANIFEST).parent_path() / e.get("source"), &error);
                ASSERT_EQ(error, "");
                ASSERT_FALSE(lines.empty());
                engine::ValueMap dictionary = engine::PropertyList::read(e.name);
                // Equal sizes show that the dictionary has no keys beyond the source's; the loop
                // then compares each text.
                EXPECT_EQ(dictionary.size(), lines.size());
                for (const auto& [key, text] : lines)
                    EXPECT_EQ(engine::valueAt(dictionary, key).asString(), text) << key;
                break;
            }
            case artgen::EntryKind::Sound: {
                std::optional<engine::WavInfo> wav = engine::parseWav(engine::FileUtils::readData(e.name));
                ASSERT_TRUE(wav.has_value());
                EXPECT_EQ(wav->channels, 1);
                EXPECT_EQ(wav->sampleRate, 22050);
                EXPECT_GT(wav->duration, 0.02);
                EXPECT_LT(wav->duration, 20.0);
                break;
            }
        }
    }
}

// Every file under a folder, by its path relative to it.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // A sorted map makes the result independent of the order in which the folder is walked, so two
    // trees can be compared with ==. Empty folders leave no trace in it.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        // An empty file adds nothing here and is still recorded, with an empty string.
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), root).generic_string()] = bytes.str();
    }
    return files;
}

// Runs the generator through the shell and returns its exit code. The single quotes let paths hold
// blanks, though not single quotes; only standard output is discarded, so error messages stay
// visible.
int RunGenerator(const fs::path& out) {
    std::string command = std::string("'") + ARTGEN_EXECUTABLE + "' --manifest '" + ARTGEN_MANIFEST + "' --out '" +
                          out.string() + "' --latin-bold '" + ARTGEN_LATIN_BOLD + "' --latin-regular '" +
                          ARTGEN_LATIN_REGULAR + "' --cjk '" + ARTGEN_CJK + "' >/dev/null";
    int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. Anything but a normal exit becomes -1,
    // which callers comparing with 0 also take as failure.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(ArtGenerator, TwoRunsWriteTheSameBytesAsTheBuildDid) {
    std::string pattern = (fs::temp_directory_path() / "pellastra-artgen-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and dir may
    // be set only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    ASSERT_EQ(RunGenerator(dir / "a"), 0);
    ASSERT_EQ(RunGenerator(dir / "b"), 0);
    const auto a = Tree(dir / "a");
    const auto b = Tree(dir / "b");
    // Two empty trees would also be equal; this makes sure that there is something to compare.
    EXPECT_GT(a.size(), 300u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the contents of both maps on a
    // difference.
    EXPECT_TRUE(a == b) << "two runs differ";
    // Goes from the fresh run to the build tree only, so the asset root may hold other files, such
    // as the level set's mapData. A file absent there reads as empty and differs from any
    // generated file with content.
    for (const auto& [path, bytes] : a) {
        std::ifstream in(fs::path(PELLASTRA_ASSET_DIR) / path, std::ios::binary);
        std::ostringstream built;
        built << in.rdbuf();
        EXPECT_TRUE(built.str() == bytes) << path << " differs from the build tree's";
    }
    std::error_code ec;
    // With an error code passed in, a folder that cannot be removed does not throw and fail the
    // test.
    fs::remove_all(dir, ec);
}

TEST(ArtManifest, RefusesLinesThatWouldLoseOrBreakAnEntry) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        // The engine keeps the first of two frames of one name: the second would be lost.
        {"sheet pList/a.plist\nframe x.webp 4x4 plate\nsheet pList/b.plist\nframe x.webp 4x4 plate\n",
         "line 4: frame named twice: x.webp"},
        {"frame x.webp 4x4 plate\n", "line 1: a frame or bitmap font before any sheet"},
        {"sheet pList/a.plist\nframe x.webp 4by4 plate\n", "line 2: bad size 4by4"},
        {"sheet pList/a.plist\nframe x.webp 0x4 plate\n", "line 2: bad size 0x4"},
        {"skeleton spine/a 4x4 glow anim=play\n", "line 1: skeleton needs anim=NAME:SECONDS"},
        {"skeleton spine/a 4x4 glow anim=play:0\n", "line 1: skeleton needs anim=NAME:SECONDS"},
        {"sound a.wav fx tone=1\nsound a.wav fx tone=2\n", "line 2: path named twice: a.wav"},
        {"sheet pList/a.plist\nbitmapfont fonts/a.fnt 30\n", "sheet without frames: pList/a.plist"},
        {"sheet pList/a.plist\nframe \"x y.webp 4x4 plate\n", "line 2: unclosed quote"},
        {"picture x.webp 4x4 plate\n", "line 1: unknown entry picture"},
        {"strings res/a.xml\n", "line 1: strings need a path and source="},
        {"strings res/a.xml from=a.txt\n", "line 1: strings need source="},
        {"sheet pList/a.plist\nframe x.webp 4x4 plate fill\n", "line 2: expected key=value, got fill"},
    };
    for (const Case& c : cases) {
        std::string error;
        artgen::Manifest m = artgen::parseManifest(c.text, &error);
        // Looks for the message as a part of the error, so the parser may put more text around it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
        EXPECT_TRUE(m.entries.empty()) << c.text;
    }
    // A name in quotes may hold a blank.
    std::string error;
    artgen::Manifest m =
        artgen::parseManifest("sheet pList/a.plist\nframe \"a b.webp\" 4x2 plate caption=\"x y\"\n", &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(m.entries.size(), 1u);
    EXPECT_EQ(m.entries[0].name, "a b.webp");
    EXPECT_EQ(m.entries[0].get("caption"), "x y");
    // The size 4x2 has unequal sides, so a parser that swapped width and height would be caught
    // here.
    EXPECT_EQ(m.entries[0].height, 2);
}

}  // namespace

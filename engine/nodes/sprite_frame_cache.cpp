/*
 * Keeps two process-wide tables, one of frames by name and one of the sheets already read, and
 * fills them from property lists. Adding a sheet resolves its path, reads the list, settles on a
 * texture name, asks the texture cache for that texture by name, and turns each entry into a frame
 * on that shared texture. A lookup then needs just the frame's name, not the sheet it came from.
 * The sheet table only guards against reading a list twice, so both tables have to be emptied
 * together.
 */
#include "engine/nodes/sprite_frame_cache.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/property_list.h"

namespace engine {

namespace {

// Made at the first call, so other static initialisers may already register frames. The
// transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, RefPtr<SpriteFrame>, std::less<>>& frames() {
    static std::map<std::string, RefPtr<SpriteFrame>, std::less<>> byName;
    return byName;
}

std::set<std::string, std::less<>>& sheets() {
    static std::set<std::string, std::less<>> loaded;
    return loaded;
}

// The numbers of a text such as "{{1,2},{3,4}}" or "{5, 6}", in order; the
// ones not present read as 0.
void readNumbers(const std::string& text, float* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = 0.f;
    const char* p = text.c_str();
    int found = 0;
    while (*p && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float f = std::strtof(p, &end);
            // A lone sign or dot is no number: strtof then leaves end at p, and without this step
            // the loop would never move on.
            if (end == p) {
                ++p;
                continue;
            }
            out[found++] = f;
            p = end;
        } else {
            ++p;
        }
    }
}

// "{{1,2},{3,4}}" gives the origin (1, 2) and the size 3 × 4.
Rect rectFrom(const Value& v) {
    float n[4];
    readNumbers(v.asString(), n, 4);
    return Rect(n[0], n[1], n[2], n[3]);
}

Vec2 pointFrom(const Value& v) {
    float n[2];
    readNumbers(v.asString(), n, 2);
    return Vec2(n[0], n[1]);
}

Size sizeFrom(const Value& v) {
    float n[2];
    readNumbers(v.asString(), n, 2);
    return Size(n[0], n[1]);
}

// Keeps the slash so that a file name can be appended directly: "ui/hero.plist" gives "ui/", and
// "hero.plist" gives "".
std::string folderOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string defaultTextureName(std::string_view plist) {
    size_t slash = plist.rfind('/');
    size_t dot = plist.rfind('.');
    // A dot counts only after the last slash: "ui/hero.plist" gives "hero.png", and "v1.2/hero"
    // also gives "hero.png". The folder is left out because addSheet puts it in front.
    std::string_view stem = (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
                                ? plist.substr(0, dot)
                                : plist;
    size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(stem.substr(start)) + ".png";
}

// One entry of the frames dictionary, in any of the common layouts: plain
// numbers (x, y, width, …), rectangle texts (frame, offset, rotated,
// sourceSize) or the texture-rectangle layout (textureRect, spriteOffset,
// spriteSourceSize, textureRotated, aliases).
SpriteFrame* frameFrom(const ValueMap& entry, Texture* texture) {
    if (entry.count("textureRect")) {
        Rect rect = rectFrom(valueAt(entry, "textureRect"));
        // Replaces only the size read from textureRect; the origin stays.
        if (entry.count("spriteSize")) rect.size = sizeFrom(valueAt(entry, "spriteSize"));
        return SpriteFrame::create(texture, rect, valueAt(entry, "textureRotated").asBool(),
                                   pointFrom(valueAt(entry, "spriteOffset")),
                                   sizeFrom(valueAt(entry, "spriteSourceSize")));
    }
    if (entry.count("frame")) {
        return SpriteFrame::create(texture, rectFrom(valueAt(entry, "frame")), valueAt(entry, "rotated").asBool(),
                                   pointFrom(valueAt(entry, "offset")), sizeFrom(valueAt(entry, "sourceSize")));
    }
    Rect rect(valueAt(entry, "x").asFloat(), valueAt(entry, "y").asFloat(), valueAt(entry, "width").asFloat(),
              valueAt(entry, "height").asFloat());
    Vec2 offset(valueAt(entry, "offsetX").asFloat(), valueAt(entry, "offsetY").asFloat());
    // The sign of an original size is dropped. Zero stays zero, which the frame takes as the
    // rectangle's own size.
    Size original(std::abs(valueAt(entry, "originalWidth").asFloat()),
                  std::abs(valueAt(entry, "originalHeight").asFloat()));
    return SpriteFrame::create(texture, rect, false, offset, original);
}

}  // namespace

bool SpriteFrameCache::addSheet(std::string_view plist) {
    std::string key = FileUtils::fullPath(plist);
    if (sheets().count(key)) return true;
    ValueMap sheet = PropertyList::read(plist);
    const ValueMap& entries = valueAt(sheet, "frames").asMap();
    // The sheet is not recorded on this path, so a later call tries to read it again.
    if (entries.empty()) {
        logMissingOnce("sprite sheet", plist);
        return false;
    }
    const ValueMap& metadata = valueAt(sheet, "metadata").asMap();
    std::string textureName = valueAt(metadata, "textureFileName").asString();
    if (textureName.empty()) textureName = valueAt(metadata, "realTextureFileName").asString();
    if (textureName.empty()) textureName = defaultTextureName(plist);
    // Headless never loads a sheet's texture; it keeps the name and the size.
    RefPtr<Texture> texture = TextureCache::named(folderOf(plist) + textureName, sizeFrom(valueAt(metadata, "size")));
    for (const auto& [name, value] : entries) {
        const ValueMap& entry = value.asMap();
        // Holds the frame through the iteration, even when add refuses it because the name is
        // taken.
        RefPtr<SpriteFrame> frame(frameFrom(entry, texture.get()));
        add(name, frame.get());
        // An alias is the same frame object under another name, not a copy, so a change to it
        // shows under each of its names.
        for (const Value& alias : valueAt(entry, "aliases").asVector()) add(alias.asString(), frame.get());
    }
    sheets().insert(std::move(key));
    return true;
}

bool SpriteFrameCache::hasSheet(std::string_view plist) { return sheets().count(FileUtils::fullPath(plist)) > 0; }

bool SpriteFrameCache::add(std::string_view name, SpriteFrame* frame) {
    if (!frame || name.empty()) return false;
    return frames().emplace(std::string(name), RefPtr<SpriteFrame>(frame)).second;
}

// The pointer is borrowed: the table's reference keeps the frame alive until clear, so hold a
// RefPtr to keep it longer.
SpriteFrame* SpriteFrameCache::find(std::string_view name) {
    auto it = frames().find(name);
    return it == frames().end() ? nullptr : it->second.get();
}

// Were the sheets kept, addSheet would return true for them without registering their frames
// again.
void SpriteFrameCache::clear() {
    frames().clear();
    sheets().clear();
}

}  // namespace engine

#pragma once
// Sprite frames by name, from plist sheets or registered directly. Frames are
// kept until exit, and the first registration of a name wins.

#include <string_view>

#include "engine/nodes/sprite_frame.h"

namespace engine {

class SpriteFrameCache {
public:
    // Reads the sheet's frames; the texture file named by its metadata is
    // relative to the sheet. Headless does not load the texture. A missing or
    // unreadable sheet is logged once and skipped (false). Adding a sheet
    // again changes nothing.
    static bool addSheet(std::string_view plist);
    static bool hasSheet(std::string_view plist);
    // False (and nothing changes) when the name is taken or the frame is null.
    static bool add(std::string_view name, SpriteFrame* frame);
    static SpriteFrame* find(std::string_view name);
    // Forgets every frame and sheet.
    static void clear();
};

}  // namespace engine

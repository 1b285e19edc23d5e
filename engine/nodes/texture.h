#pragma once
// Textures: an image's size and where it came from. Headless keeps no pixels.

#include <string>
#include <string_view>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"

namespace engine {

class Texture : public Ref {
public:
    // A texture whose image was decoded, or one known only by name (a sheet's
    // texture, which headless never loads; size zero when not known).
    static Texture* create(std::string path, Size size, bool loaded);
    bool init(std::string path, Size size, bool loaded);

    const std::string& path() const { return _path; }
    Size size() const { return _size; }
    // Whether the image was decoded (headless: found and valid).
    bool isLoaded() const { return _loaded; }

private:
    std::string _path;
    Size _size;
    bool _loaded = false;
};

// Textures by path. Images under the resource root are decoded once and kept;
// absolute paths outside it (downloads in the writable folder) are decoded
// afresh on every request.
class TextureCache {
public:
    // The texture, or null for a missing or undecodable image (logged once).
    static RefPtr<Texture> load(std::string_view path);
    static Texture* find(std::string_view path);
    // Drops every kept texture; they live on while something else holds them.
    static void clear();
};

}  // namespace engine

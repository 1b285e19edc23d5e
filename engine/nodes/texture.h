#pragma once
// Textures: an image's size and where it came from. Headless keeps no pixels
// of image files; a texture made in memory (the glyph atlas, the particle
// disc, test images) keeps its own, which a renderer uploads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // A texture of its own pixels: RGBA, 4 bytes a pixel, rows from the top,
    // premultiplied by alpha. `name` only labels it. Null unless the pixels
    // fill width × height.
    static Texture* createWithPixels(std::string name, int width, int height, std::vector<uint8_t> rgba);
    bool init(std::string name, int width, int height, std::vector<uint8_t> rgba);

    const std::string& path() const { return _path; }
    Size size() const { return _size; }
    // Whether the image was decoded (headless: found and valid).
    bool isLoaded() const { return _loaded; }

    // Pixels of a texture made in memory; null for an image file's texture.
    const std::vector<uint8_t>* pixels() const { return _ownPixels ? &_pixels : nullptr; }
    // Writable pixels; call touch() after changing them.
    std::vector<uint8_t>* mutablePixels() { return _ownPixels ? &_pixels : nullptr; }
    // Marks the pixels changed, so a renderer uploads them again.
    void touch() { ++_version; }
    uint64_t version() const { return _version; }

    // Whether a renderer also keeps the texture at half, a quarter, ... of
    // its size (mipmaps) and draws from those where it is shown at under
    // half its size, so that lines a pixel or two wide in it do not vanish
    // between the screen's pixels. For textures with sides of powers of two.
    void setMipmapped(bool mipmapped) { _mipmapped = mipmapped; }
    bool isMipmapped() const { return _mipmapped; }

private:
    friend class TextureCache;

    std::string _path;
    Size _size;
    bool _loaded = false;
    bool _ownPixels = false;
    bool _mipmapped = false;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 0;
};

// Textures by path (".." and "." resolved, so two names of one file are one
// texture). Images under the resource root are decoded once and kept;
// absolute paths outside it (downloads in the writable folder) are decoded
// afresh on every request.
class TextureCache {
public:
    // The texture, or null for a missing or undecodable image (logged once).
    static RefPtr<Texture> load(std::string_view path);
    // The texture of a path known by name only (a sheet's, which headless
    // never decodes), with the size given; the cached one when the path was
    // seen before, so a sheet and a font page of one file share a texture.
    static RefPtr<Texture> named(std::string_view path, Size size);
    static Texture* find(std::string_view path);
    // Drops every kept texture; they live on while something else holds them.
    static void clear();
};

}  // namespace engine

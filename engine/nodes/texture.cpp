/*
 * Shares one texture per file through a table keyed by normalised full path. An entry starts
 * either from a decoded image or from a name and a size alone, and loading a name-only entry
 * completes that same object, so those who already hold it see the change. Paths outside the
 * resource root bypass the table when loaded or named.
 */
#include "engine/nodes/texture.h"

#include <filesystem>
#include <map>

#include "engine/base/log.h"
#include "engine/nodes/image.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

std::map<std::string, RefPtr<Texture>, std::less<>>& cache() {
    static std::map<std::string, RefPtr<Texture>, std::less<>> textures;
    return textures;
}

bool underResourceRoot(std::string_view path) {
    if (path.empty() || path.front() != '/') return true;
    const std::string& root = FileUtils::resourceRoot();
    // The root is stored with a final slash, so "/res/" does not match "/res2/a.png".
    return !root.empty() && path.substr(0, root.size()) == root;
}

// One key for every name of a file.
std::string keyOf(std::string_view path) {
    return std::filesystem::path(FileUtils::fullPath(path)).lexically_normal().string();
}

}  // namespace

Texture* Texture::create(std::string path, Size size, bool loaded) {
    return createRef<Texture>(std::move(path), size, loaded);
}

bool Texture::init(std::string path, Size size, bool loaded) {
    _path = std::move(path);
    _size = size;
    _loaded = loaded;
    return true;
}

Texture* Texture::createWithPixels(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    return createRef<Texture>(std::move(name), width, height, std::move(rgba));
}

bool Texture::init(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    // Widened before multiplying, so large sides do not overflow int. A 2 × 3 texture needs
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    _path = std::move(name);
    _size = Size(static_cast<float>(width), static_cast<float>(height));
    _loaded = true;
    _ownPixels = true;
    _pixels = std::move(rgba);
    return true;
}

RefPtr<Texture> TextureCache::load(std::string_view path) {
    if (path.empty()) return nullptr;
    const bool cached = underResourceRoot(path);
    std::string key = keyOf(path);
    RefPtr<Texture> known;
    if (cached) {
        auto it = cache().find(key);
        if (it != cache().end()) {
            if (it->second->isLoaded()) return it->second;
            known = it->second;  // known by name only: decoded now
        }
    }
    Image image;
    // A failure stores nothing, so the next request tries again, and a name-only entry stays as it
    // was.
    if (!image.load(key)) {
        logMissingOnce("image", path);
        return nullptr;
    }
    const Size size(static_cast<float>(image.width()), static_cast<float>(image.height()));
    if (known) {
        // The decoded size replaces the one given by name, such as a sheet's metadata size.
        known->_size = size;
        known->_loaded = true;
        return known;
    }
    RefPtr<Texture> texture(Texture::create(std::string(path), size, true));
    if (cached && texture) cache().emplace(std::move(key), texture);
    return texture;
}

RefPtr<Texture> TextureCache::named(std::string_view path, Size size) {
    if (!underResourceRoot(path)) return RefPtr<Texture>(Texture::create(std::string(path), size, false));
    std::string key = keyOf(path);
    auto it = cache().find(key);
    // The size passed in is ignored here: the first registration, or the decoded image, has set
    // it.
    if (it != cache().end()) return it->second;
    RefPtr<Texture> texture(Texture::create(std::string(path), size, false));
    if (texture) cache().emplace(std::move(key), texture);
    return texture;
}

// May return a texture known by name only; isLoaded tells them apart. The pointer is borrowed from
// the table.
Texture* TextureCache::find(std::string_view path) {
    auto it = cache().find(keyOf(path));
    return it == cache().end() ? nullptr : it->second.get();
}

void TextureCache::clear() { cache().clear(); }

}  // namespace engine

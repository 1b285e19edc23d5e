/*
 * Glyphs are rendered by FreeType on first request and packed into square pages in shelves: left
 * to right along a row, then a new row below the tallest glyph of the last one, then a new page. A
 * lookup tries the map first; a miss renders the bitmap, finds it a place, copies its coverage
 * into the page's pixels and touches the page. The shelf position describes the last page alone,
 * so room left on earlier pages stays unused until everything is cleared.
 */
#include "engine/render/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <functional>

#include "engine/nodes/font_face.h"
#include "engine/nodes/texture.h"

namespace engine {

namespace {
constexpr int kPadding = 1;
// Every glyph's rectangle takes in a clear texel on each side of its bitmap,
// so a glyph drawn narrower than a screen pixel (a "|" in a squeezed
// caption) still covers a pixel, which then shows the glyph's filtered
// coverage instead of nothing.
constexpr int kMargin = 1;
}  // namespace

size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.face);
    h ^= std::hash<unsigned>()(k.glyph) + 0x9e3779b9u + (h << 6) + (h >> 2);
    h ^= std::hash<int>()(k.size) + 0x9e3779b9u + (h << 6) + (h >> 2);
    return h;
}

// The atlas is never deleted, so no destructor of it runs at program exit.
GlyphAtlas& GlyphAtlas::instance() {
    static GlyphAtlas* atlas = new GlyphAtlas();
    return *atlas;
}

// Glyph pointers handed out earlier dangle after this, since they point into the map.
void GlyphAtlas::clear() {
    _glyphs.clear();
    _pages.clear();
    _shelfX = _shelfY = _shelfHeight = 0;
}

// The padding lies left of and above each rectangle. On an empty page a 10×12 one lands at (1, 1)
// and moves the shelf to x 11 with height 13; the next starts at x 12, and the next row's
// rectangles at y 14.
bool GlyphAtlas::place(int w, int h, Texture*& page, int& x, int& y) {
    if (w + kPadding > kPageSide || h + kPadding > kPageSide) return false;
    if (!_pages.empty()) {
        if (_shelfX + w + kPadding > kPageSide) {
            _shelfY += _shelfHeight;
            _shelfX = 0;
            _shelfHeight = 0;
        }
        // No row is left on this page: the null page makes the block below open a new one.
        if (_shelfY + h + kPadding > kPageSide) {
            _shelfX = _shelfY = _shelfHeight = 0;
            page = nullptr;
        } else {
            page = _pages.back().get();
        }
    }
    if (_pages.empty() || !page) {
        // Zeros are clear texels, so padding and margins need no writing later.
        std::vector<uint8_t> blank(static_cast<size_t>(kPageSide) * kPageSide * 4, 0);
        RefPtr<Texture> fresh(Texture::createWithPixels("glyph atlas", kPageSide, kPageSide, std::move(blank)));
        if (!fresh) return false;
        // Text drawn much smaller than its glyphs (a caption squeezed with
        // its button) keeps its thin strokes.
        fresh->setMipmapped(true);
        _pages.push_back(fresh);
        page = fresh.get();
        _shelfX = _shelfY = _shelfHeight = 0;
    }
    x = _shelfX + kPadding;
    y = _shelfY + kPadding;
    _shelfX += w + kPadding;
    _shelfHeight = std::max(_shelfHeight, h + kPadding);
    return true;
}

// The pointer stays good while more glyphs are added, because an unordered_map does not move its
// elements when it grows. A failure stores nothing, so the next call tries again.
const AtlasGlyph* GlyphAtlas::glyph(FontFace& face, unsigned glyphIndex, int pixelSize) {
    if (pixelSize <= 0) return nullptr;
    const Key key{&face, glyphIndex, pixelSize};
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return &it->second;

    FT_Face f = face.handle();
    // The size is set on each miss because one face serves many sizes; width 0 means the same as
    // the height.
    if (!f || FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(f, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return nullptr;
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    AtlasGlyph out;
    out.left = static_cast<float>(f->glyph->bitmap_left - kMargin);
    out.top = static_cast<float>(f->glyph->bitmap_top + kMargin);
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    // A space has no bitmap but is still stored, with a null texture, so it is not rendered again.
    if (w > 0 && h > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        Texture* page = nullptr;
        int x = 0, y = 0;
        if (!place(w + 2 * kMargin, h + 2 * kMargin, page, x, y)) return nullptr;
        std::vector<uint8_t>& pixels = *page->mutablePixels();
        for (int row = 0; row < h; ++row) {
            // Rows lie pitch bytes apart, which can be more than the width.
            const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            uint8_t* dst =
                &pixels[(static_cast<size_t>(y + kMargin + row) * kPageSide + static_cast<size_t>(x + kMargin)) * 4];
            for (int col = 0; col < w; ++col, dst += 4) dst[0] = dst[1] = dst[2] = dst[3] = src[col];
        }
        page->touch();
        out.texture = page;
        out.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w + 2 * kMargin),
                        static_cast<float>(h + 2 * kMargin));
    }
    return &_glyphs.emplace(key, out).first->second;
}

}  // namespace engine

#pragma once
// TrueType glyphs rasterised once per face and pixel size into shared atlas
// pages (textures of their own pixels, white with the glyph's coverage as
// alpha, premultiplied, mipmapped), so every label of a font draws from one
// texture.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"

namespace engine {

class FontFace;
class Texture;

struct AtlasGlyph {
    Texture* texture = nullptr;  // null for a glyph with no pixels (a space)
    Rect rect;                   // in the page, texture pixels: the bitmap and a clear texel around it
    float left = 0.f;            // from the pen to the rectangle's left edge, pixels
    float top = 0.f;             // from the baseline up to the rectangle's top edge
};

class GlyphAtlas {
public:
    static constexpr int kPageSide = 1024;

    static GlyphAtlas& instance();

    // The glyph of the face at a whole pixel size, rasterised on first use;
    // null when FreeType cannot render it or it is larger than a page.
    const AtlasGlyph* glyph(FontFace& face, unsigned glyphIndex, int pixelSize);
    size_t pageCount() const { return _pages.size(); }
    // Drops every glyph and page (for tests).
    void clear();

private:
    struct Key {
        const FontFace* face;
        unsigned glyph;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    // A place for a w×h bitmap; false when no page can take it.
    bool place(int w, int h, Texture*& page, int& x, int& y);

    std::unordered_map<Key, AtlasGlyph, KeyHash> _glyphs;
    std::vector<RefPtr<Texture>> _pages;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;  // on the last page
};

}  // namespace engine

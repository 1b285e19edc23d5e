#pragma once
// TrueType and OpenType faces, read with FreeType and kept for the process,
// and a face measured at a size with the system's faces behind it for the
// characters it lacks (Hangul, kana and CJK, Thai, Devanagari, ...).
//
// The system faces come from Debian's font packages: Liberation Sans (the
// face system labels are drawn with, of Arial's metrics), DejaVu Sans (more
// of Latin, Greek and Cyrillic), Noto Sans CJK, Loma (Thai) and Lohit
// Devanagari. Any of them may be missing; a character no face has is drawn
// as the first face's missing-glyph box.

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/nodes/text_layout.h"
#include "engine/platform/file_utils.h"

struct FT_FaceRec_;

namespace engine {

class FontFace {
public:
    // The face of the file (relative to the resource root, or absolute),
    // read once; null for a missing or unreadable file (logged once).
    static FontFace* load(std::string_view path);
    // The system's faces in the order they are asked for a character; the
    // first is the system labels' face.
    static const std::vector<FontFace*>& systemFaces();
    // Forgets every face read from a file other than the system's, and every
    // file found missing, so the next load reads the file again. The glyph
    // atlas keeps glyphs by face: clear it as well.
    static void clearCache();

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // 0 when the face has no glyph for the character.
    unsigned glyphIndex(char32_t c) const;
    // Metrics in ems (multiply by the font size for pixels), unhinted.
    float advance(unsigned glyph) const;
    float kerning(unsigned left, unsigned right) const;
    float ascender() const { return _ascender; }
    float descender() const { return _descender; }  // below the baseline: negative
    float lineHeight() const { return _lineHeight; }

    // For rasterising (the glyph atlas); the size set on it is the last asked for.
    FT_FaceRec_* handle() const { return _face; }

private:
    FontFace() = default;
    static FontFace* open(const std::string& path, Bytes bytes);

    FT_FaceRec_* _face = nullptr;
    Bytes _bytes;  // the file, for faces read from memory
    float _unitsPerEm = 1.f;
    float _ascender = 0.f;
    float _descender = 0.f;
    float _lineHeight = 0.f;
    bool _hasKerning = false;
    mutable std::unordered_map<unsigned, float> _advances;
};

// A face at a font size, with the system faces behind it.
class FontChain : public FontMetrics {
public:
    // A null face: the system faces alone.
    FontChain(FontFace* face, float size);

    // The face that has the character and its glyph; without one, the first
    // face and glyph 0. Null face only when there is no face at all.
    std::pair<FontFace*, unsigned> find(char32_t c) const;

    float advance(char32_t c) const override;
    float lineHeight() const override;
    float kerning(char32_t first, char32_t second) const override;
    // Of the first face, in pixels.
    float ascender() const;
    float descender() const;
    float size() const { return _size; }
    bool empty() const { return _faces.empty(); }

private:
    std::vector<FontFace*> _faces;
    float _size;
};

}  // namespace engine

/*
 * Opens scalable faces with FreeType, keeps them by resolved path, and gives character lookups and
 * metrics in ems. FontFace::load consults two stores, one of opened faces and one of paths that
 * failed, before it reads a file. FontChain puts a chosen face ahead of the system's, asks them in
 * turn for a character, and multiplies the em metrics by its size. The stores own the faces and
 * everything else holds plain pointers, so a pointer from load must not be used after clearCache.
 */
#include "engine/nodes/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/missing_assets.h"

namespace engine {

namespace {

FT_Library library() {
    // The initialiser runs once, so a failed start is logged once and remembered as null, and open
    // then refuses each face. The library is not released here, which keeps it valid while the
    // stored faces are closed at exit.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("FontFace: FreeType could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// Debian's fonts, by what they cover.
constexpr const char* kSystemFontFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/tlwg/Loma.ttf",
    "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
};

std::map<std::string, std::unique_ptr<FontFace>, std::less<>>& faces() {
    static std::map<std::string, std::unique_ptr<FontFace>, std::less<>> loaded;
    return loaded;
}

// A face that failed stays remembered as missing (until the resource root changes).
MissingAssets& missingFaces() {
    static MissingAssets missing;
    return missing;
}

}  // namespace

// Empty bytes mean that FreeType opens the path itself; otherwise the face is read from the bytes.
// The caller owns the result.
FontFace* FontFace::open(const std::string& path, Bytes bytes) {
    FT_Library lib = library();
    if (!lib) return nullptr;
    std::unique_ptr<FontFace> face(new (std::nothrow) FontFace());
    if (!face) return nullptr;
    FT_Error error = 0;
    if (bytes.empty()) {
        error = FT_New_Face(lib, path.c_str(), 0, &face->_face);
    } else {
        // FreeType does not copy a memory font, so the buffer must live as long as the face and is
        // moved in before the face is opened.
        face->_bytes = std::move(bytes);
        error =
            FT_New_Memory_Face(lib, face->_bytes.data(), static_cast<FT_Long>(face->_bytes.size()), 0, &face->_face);
    }
    if (error != 0 || !face->_face || !FT_IS_SCALABLE(face->_face)) return nullptr;
    FT_Face f = face->_face;
    FT_Select_Charmap(f, FT_ENCODING_UNICODE);
    // Metrics are divided by the units per em: an ascender of 1854 in a 2048-unit face becomes
    // about 0.905.
    face->_unitsPerEm = f->units_per_EM > 0 ? static_cast<float>(f->units_per_EM) : 1000.f;
    face->_ascender = static_cast<float>(f->ascender) / face->_unitsPerEm;
    face->_descender = static_cast<float>(f->descender) / face->_unitsPerEm;
    face->_lineHeight = static_cast<float>(f->height) / face->_unitsPerEm;
    // The descender is negative, so subtracting it adds its depth: 0.9 and -0.2 give a line of
    // 1.1.
    if (face->_lineHeight <= 0.f) face->_lineHeight = face->_ascender - face->_descender;
    face->_hasKerning = FT_HAS_KERNING(f);
    return face.release();
}

FontFace::~FontFace() {
    // This body runs before the members are destroyed, so _bytes is still there while FreeType
    // closes the face.
    if (_face) FT_Done_Face(_face);
}

FontFace* FontFace::load(std::string_view path) {
    if (path.empty()) return nullptr;
    // Both stores are keyed by the full path, so different spellings that resolve to one path
    // share a face.
    const std::string key = FileUtils::fullPath(path);
    auto it = faces().find(key);
    if (it != faces().end()) return it->second.get();
    MissingAssets& missing = missingFaces();
    if (missing.contains(key)) return nullptr;
    FontFace* face = nullptr;
    Bytes bytes = FileUtils::readData(key);
    // An empty read must not reach open, where empty bytes would select opening by path.
    if (!bytes.empty()) face = open(key, std::move(bytes));
    if (!face) {
        logMissingOnce("font", path);
        missing.add(key);
        return nullptr;
    }
    faces().emplace(key, std::unique_ptr<FontFace>(face));
    return face;
}

const std::vector<FontFace*>& FontFace::systemFaces() {
    static const std::vector<FontFace*> system = [] {
        std::vector<FontFace*> list;
        for (const char* file : kSystemFontFiles) {
            if (!FileUtils::exists(file)) continue;
            std::unique_ptr<FontFace> face(open(file, {}));
            // A file that is absent or does not open is passed over, and the rest keep their
            // order.
            if (!face) continue;
            list.push_back(face.get());
            faces().emplace(file, std::move(face));
        }
        if (list.empty()) log("FontFace: no system font found; system labels draw nothing");
        return list;
    }();
    return system;
}

void FontFace::clearCache() {
    // Taken before erasing, because the first call opens the system faces and adds to the map
    // being pruned.
    const std::vector<FontFace*>& system = systemFaces();
    std::erase_if(faces(), [&system](const auto& entry) {
        return std::find(system.begin(), system.end(), entry.second.get()) == system.end();
    });
    missingFaces().clear();
}

unsigned FontFace::glyphIndex(char32_t c) const { return FT_Get_Char_Index(_face, c); }

float FontFace::advance(unsigned glyph) const {
    auto it = _advances.find(glyph);
    if (it != _advances.end()) return it->second;
    FT_Fixed units = 0;
    float em = 0.f;
    // Unscaled advances come in font units: 1139 of 2048 is about 0.556 em. A failure is stored as
    // 0 and not tried again.
    if (FT_Get_Advance(_face, glyph, FT_LOAD_NO_SCALE, &units) == 0) em = static_cast<float>(units) / _unitsPerEm;
    _advances.emplace(glyph, em);
    return em;
}

float FontFace::kerning(unsigned left, unsigned right) const {
    // Glyph 0 stands for a missing character, so it takes no part in kerning.
    if (!_hasKerning || left == 0 || right == 0) return 0.f;
    FT_Vector delta{};
    if (FT_Get_Kerning(_face, left, right, FT_KERNING_UNSCALED, &delta) != 0) return 0.f;
    return static_cast<float>(delta.x) / _unitsPerEm;
}

FontChain::FontChain(FontFace* face, float size) : _size(size) {
    if (face) _faces.push_back(face);
    for (FontFace* system : FontFace::systemFaces())
        if (system != face) _faces.push_back(system);
}

std::pair<FontFace*, unsigned> FontChain::find(char32_t c) const {
    for (FontFace* face : _faces)
        if (unsigned glyph = face->glyphIndex(c)) return {face, glyph};
    return {_faces.empty() ? nullptr : _faces.front(), 0u};
}

float FontChain::advance(char32_t c) const {
    auto [face, glyph] = find(c);
    return face ? face->advance(glyph) * _size : 0.f;
}

// Only the first face sets the line height, so a character borrowed from another face does not
// move the lines.
float FontChain::lineHeight() const { return _faces.empty() ? 0.f : _faces.front()->lineHeight() * _size; }

float FontChain::kerning(char32_t first, char32_t second) const {
    auto [a, left] = find(first);
    auto [b, right] = find(second);
    // Glyph indices mean something only within their own face, so a pair split between two faces
    // gets no kerning.
    return a && a == b ? a->kerning(left, right) * _size : 0.f;
}

float FontChain::ascender() const { return _faces.empty() ? 0.f : _faces.front()->ascender() * _size; }
float FontChain::descender() const { return _faces.empty() ? 0.f : _faces.front()->descender() * _size; }

}  // namespace engine

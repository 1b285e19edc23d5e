/*
 * Builds the output files of a manifest in memory, as a map from relative path to bytes, and then
 * writes that map below a root folder. The fonts are loaded first, then the sheets are made with
 * their frames and bitmap fonts, and a pass over the entries makes the rest. A failing step stops
 * the run and returns false, leaving the results gathered so far in the map. Writing is a separate
 * call, so a caller can hold back the disk until generation has succeeded.
 */
#include "generate.h"

#include <cairo.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "looks.h"
#include "pack.h"
#include "synth.h"

namespace artgen {

namespace fs = std::filesystem;

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
    // The size test comes first because the subtraction would wrap around for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Returns false, with `out` untouched, when the file cannot be opened. An empty file counts as
// read and leaves `out` empty.
bool readFile(const fs::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// One picture placed on a sheet: a frame, or a glyph of a bitmap font.
struct Piece {
    // Owned by the piece, which can therefore be moved but not copied. The entry below is a plain
    // pointer and must outlive the piece.
    std::unique_ptr<Surface> surface;
    const Entry* entry = nullptr;  // the frame or the font
    char32_t glyph = 0;            // fonts: the character
    // Metrics for the font text, in pixels; they stay 0 for a frame.
    int xadvance = 0, xoffset = 0;
};

// Repeats the outermost pixels of a placed rectangle into its one-pixel border.
void extrude(cairo_surface_t* sheet, const PackItem& it) {
    unsigned char* data = cairo_image_surface_get_data(sheet);
    int stride = cairo_image_surface_get_stride(sheet) / 4;
    int sw = cairo_image_surface_get_width(sheet), sh = cairo_image_surface_get_height(sheet);
    auto* px = reinterpret_cast<uint32_t*>(data);
    auto at = [&](int x, int y) -> uint32_t& { return px[static_cast<ptrdiff_t>(y) * stride + x]; };
    int x0 = it.x, y0 = it.y, x1 = it.x + it.width - 1, y1 = it.y + it.height - 1;
    for (int y = y0; y <= y1; ++y) {
        if (x0 > 0) at(x0 - 1, y) = at(x0, y);
        if (x1 + 1 < sw) at(x1 + 1, y) = at(x1, y);
    }
    // This pass runs one pixel past each side, over the columns filled above, so the corners are
    // filled too. For a rectangle at 1,1 the pixel 0,0 is copied from 0,1, which already holds the
    // colour of 1,1.
    for (int x = std::max(0, x0 - 1); x <= std::min(sw - 1, x1 + 1); ++x) {
        if (y0 > 0) at(x, y0 - 1) = at(x, y0);
        if (y1 + 1 < sh) at(x, y1 + 1) = at(x, y1);
    }
}

// The glyph pictures of a bitmap font, one per character of chars=.
bool fontPieces(const Entry& font, const Fonts& fonts, std::vector<Piece>& pieces, int& base, std::string* error) {
    std::string chars = font.get("chars", "0123456789");
    // With no settings in the entry, a line height of 50 gives a size of 41 and a pad of 3.69.
    double size = font.number("fontsize", font.height * 0.82);
    double pad = font.number("outline", std::max(2.0, size * 0.09));
    // Measure with a scratch surface: the line's base sits so that digits are
    // centred in the line height.
    Surface scratch(8, 8);
    applyFontOptions(scratch.cr);
    cairo_set_font_face(scratch.cr, fonts.face(Script::Latin));
    cairo_set_font_size(scratch.cr, size);
    cairo_text_extents_t zero{};
    cairo_text_extents(scratch.cr, "0", &zero);
    // For a line height of 50 and a zero 30 high the base is 40, which leaves 10 pixels above the
    // digit and 10 below.
    base = static_cast<int>(std::lround((font.height + zero.height) / 2));
    for (char ch : chars) {
        char text[2] = {ch, 0};
        cairo_text_extents_t ext{};
        cairo_text_extents(scratch.cr, text, &ext);
        Piece p;
        p.entry = &font;
        // Going through unsigned char keeps a byte above 127 from turning into a huge code where
        // char is signed.
        p.glyph = static_cast<unsigned char>(ch);
        p.xadvance = static_cast<int>(std::lround(ext.x_advance));
        // The picture is wider than the advance by the pad on both sides, and the negative offset
        // pulls it back so that the spacing of the text stays natural. With a pad of 3.69 and an
        // advance of 23, the offset is -4, the advance stays 23 and the width is 31.
        p.xoffset = -static_cast<int>(std::lround(pad));
        int w = static_cast<int>(std::ceil(ext.x_advance + 2 * pad));
        // A character without advance and with no pad would have width 0, so at least one column
        // is kept.
        p.surface = std::make_unique<Surface>(std::max(1, w), font.height);
        if (!drawGlyph(*p.surface, font, p.glyph, base, fonts, error)) return false;
        pieces.push_back(std::move(p));
    }
    return true;
}

// Draws the pieces of one sheet, packs them, copies them to a texture, and then describes the
// result in the property list and in one text per bitmap font.
bool makeSheet(const Manifest& m, const std::string& sheet, const Fonts& fonts, Outputs& out, std::string* error) {
    std::vector<Piece> pieces;
    std::map<const Entry*, int> bases;
    for (const Entry* e : m.inSheet(sheet)) {
        if (e->kind == EntryKind::BitmapFont) {
            // The base is stored in the map here and read again when the font's text is written.
            if (!fontPieces(*e, fonts, pieces, bases[e], error)) return false;
            continue;
        }
        Piece p;
        p.entry = e;
        p.surface = std::make_unique<Surface>(e->width, e->height);
        if (!drawLook(*p.surface, *e, fonts, error)) return false;
        pieces.push_back(std::move(p));
    }
    std::vector<PackItem> items;
    // items[i] belongs to pieces[i] from here on. Both loops below pair them by index, so packing
    // must fill in positions without reordering the list.
    for (const Piece& p : pieces) items.push_back({p.surface->width, p.surface->height});
    PackResult size = pack(items);
    // A width of 0 is the sign that no texture size was large enough.
    if (size.width == 0) {
        if (error) *error = sheet + ": the frames do not fit a 2048 x 2048 texture";
        return false;
    }
    Surface texture(size.width, size.height);
    // SOURCE replaces the pixels, alpha included, instead of blending them, so each picture
    // arrives unchanged.
    cairo_set_operator(texture.cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < pieces.size(); ++i) {
        cairo_set_source_surface(texture.cr, pieces[i].surface->surface, items[i].x, items[i].y);
        cairo_rectangle(texture.cr, items[i].x, items[i].y, items[i].width, items[i].height);
        cairo_fill(texture.cr);
    }
    cairo_surface_flush(texture.surface);
    for (const PackItem& it : items) extrude(texture.surface, it);
    cairo_surface_mark_dirty(texture.surface);

    std::string texturePath = sheetTexture(sheet);
    std::string textureFile = fs::path(texturePath).filename().string();
    out[texturePath] = encodePng(texture.surface);
    std::vector<SheetFrame> frames;
    std::map<const Entry*, std::vector<FontGlyph>> glyphs;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const PackItem& it = items[i];
        if (p.entry->kind == EntryKind::Frame) {
            frames.push_back({p.entry->name, it.x, it.y, it.width, it.height});
        } else {
            // The vertical offset is 0 because a glyph's picture already has the full line height,
            // with the character drawn at its base.
            glyphs[p.entry].push_back({p.glyph, it.x, it.y, it.width, it.height, p.xoffset, 0, p.xadvance});
        }
    }
    out[sheet] = Bytes();
    std::string plist = sheetPlist(frames, textureFile, size.width, size.height);
    out[sheet].assign(plist.begin(), plist.end());
    for (const auto& [font, list] : glyphs) {
        fs::path fnt(font->name);
        // The page is named relative to the font's folder: for fonts/score.fnt and a texture
        // sheets/ui.png it is ../sheets/ui.png.
        std::string page = fs::path(texturePath).lexically_relative(fnt.parent_path()).generic_string();
        std::string text = bitmapFontText(fnt.stem().string(), font->height, font->height, bases[font], size.width,
                                          size.height, page, list);
        out[font->name].assign(text.begin(), text.end());
    }
    return true;
}

bool makeImage(const Entry& e, const Fonts& fonts, Outputs& out, std::string* error) {
    Surface s(e.width, e.height);
    if (!drawLook(s, e, fonts, error)) return false;
    // The extension picks the encoder. For WebP a missing quality becomes -1, which means
    // lossless.
    if (endsWith(e.name, ".png")) out[e.name] = encodePng(s.surface);
    else if (endsWith(e.name, ".webp")) out[e.name] = encodeWebp(s.surface, static_cast<int>(e.number("quality", -1)));
    else {
        if (error) *error = e.name + ": an image must be .png or .webp";
        return false;
    }
    return true;
}

bool makeSkeleton(const Entry& e, const Fonts& fonts, Outputs& out, std::string* error) {
    Surface s(e.width, e.height);
    if (!drawLook(s, e, fonts, error)) return false;
    // The path ui/hero gives ui/hero.png, ui/hero.json and ui/hero.atlas, while the bare name hero
    // links the JSON attachment to the atlas region. Using filename() rather than stem() keeps a
    // dot inside the name.
    std::string stem = fs::path(e.name).filename().string();
    out[e.name + ".png"] = encodePng(s.surface);
    std::string json = skeletonJson(stem, e.width, e.height, e.animations);
    out[e.name + ".json"].assign(json.begin(), json.end());
    std::string atlas = skeletonAtlas(stem + ".png", stem, e.width, e.height);
    out[e.name + ".atlas"].assign(atlas.begin(), atlas.end());
    return true;
}

}  // namespace

// Outputs are added to `out` without clearing it, and an entry with an existing path replaces that
// content.
bool generate(const Manifest& m, const Sources& sources, Outputs& out, std::string* error) {
    const FontFiles& files = sources.fonts;
    Fonts fonts(files.latinBold, files.latinRegular, files.cjkBold);
    if (!fonts.error().empty()) {
        if (error) *error = fonts.error();
        return false;
    }
    for (const std::string& sheet : m.sheets)
        if (!makeSheet(m, sheet, fonts, out, error)) return false;
    for (const Entry& e : m.entries) {
        switch (e.kind) {
            case EntryKind::Frame:
            case EntryKind::BitmapFont: break;  // made with their sheet
            case EntryKind::Image:
                if (!makeImage(e, fonts, out, error)) return false;
                break;
            case EntryKind::Flags:
                for (const std::string& code : e.codes) {
                    Surface s(e.width, e.height);
                    drawFlag(s, code, fonts);
                    // The entry's name serves as a folder: flags with the code de gives
                    // flags/de.webp, encoded without loss.
                    out[e.name + "/" + code + ".webp"] = encodeWebp(s.surface);
                }
                break;
            case EntryKind::Font: {
                // The last branch is a temporary, so the whole expression yields a string of its
                // own, which the reference keeps alive to the end of the case. Any other role
                // gives an empty path and ends in the error below.
                const std::string& source = e.look == "latin-regular" ? files.latinRegular
                                            : e.look == "latin-bold"  ? files.latinBold
                                                                      : std::string();
                if (source.empty() || !readFile(source, out[e.name])) {
                    if (error) *error = e.name + ": no font file for the role " + e.look;
                    return false;
                }
                break;
            }
            case EntryKind::Skeleton:
                if (!makeSkeleton(e, fonts, out, error)) return false;
                break;
            case EntryKind::Strings: {
                std::string why;
                auto entries = readStrings(sources.folder / e.get("source"), &why);
                // Failure is judged by the message and not by an empty list, so a source without
                // entries still gives a property list.
                if (!why.empty()) {
                    if (error) *error = e.name + ": " + why;
                    return false;
                }
                std::string text = stringsPlist(entries);
                out[e.name].assign(text.begin(), text.end());
                break;
            }
            case EntryKind::Sound: {
                std::vector<int16_t> samples = synthesize(e, error);
                // No samples means failure; synthesize was handed `error` to report the reason.
                if (samples.empty()) return false;
                out[e.name] = wavFile(samples, kSampleRate);
                break;
            }
        }
    }
    return true;
}

// Returns the number of files written, or -1 at the first failure, in which case files written
// earlier stay in place.
int writeOutputs(const Outputs& out, const fs::path& root, std::string* error) {
    int written = 0;
    for (const auto& [path, bytes] : out) {
        fs::path target = root / path;
        Bytes existing;
        // A file that already holds the same bytes is left alone, so its modification time does
        // not change. A missing file is written even when its content is empty.
        if (readFile(target, existing) && existing == bytes) continue;
        std::error_code ec;
        // The error code is not examined here: if the folder could not be made, opening the file
        // fails and the check after the write reports it.
        fs::create_directories(target.parent_path(), ec);
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            if (error) *error = "cannot write " + target.string();
            return -1;
        }
        ++written;
    }
    return written;
}

}  // namespace artgen

/*
 * Measures text into lines, turns the lines into textured quads in node space, and queues the
 * quads for drawing. A change of text, area or font size goes through relayout, which updates the
 * content size at once and marks the quads stale; glyphs() rebuilds them when next asked. The
 * builders place quads from the stored layout, so they must follow the same choice of font that
 * relayout measured with. Heights run upwards from the bottom of the box, so later lines have
 * smaller y values.
 */
#include "engine/nodes/label.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/nodes/bitmap_font.h"
#include "engine/nodes/font_face.h"
#include "engine/nodes/texture.h"
#include "engine/platform/file_utils.h"
#include "engine/render/glyph_atlas.h"

namespace engine {

Label* Label::createSystem(std::string_view text, std::string_view font, float size, const Size& area, HAlign h,
                           VAlign v) {
    return createRef<Label>(Kind::System, font, size, text, area, h, v);
}

Label* Label::createTTF(std::string_view text, std::string_view file, float size, const Size& area, HAlign h,
                        VAlign v) {
    // A missing file is logged once, and looked for once.
    FontFace::load(file);
    return createRef<Label>(Kind::TrueType, file, size, text, area, h, v);
}

Label* Label::createBitmap(std::string_view fnt, std::string_view text, HAlign h) {
    // Bitmap labels take their metrics from the font, so the size is 0, and the empty area leaves
    // lines unwrapped until setArea gives a width.
    return createRef<Label>(Kind::Bitmap, fnt, 0.f, text, Size(), h, VAlign::Top);
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Label::init(Kind kind, std::string_view font, float size, std::string_view text, const Size& area, HAlign h,
                 VAlign v) {
    if (!init()) return false;
    _kind = kind;
    _font = std::string(font);
    // Negative and NaN sizes both fail this test and become 0, at which buildGlyphs makes no
    // quads.
    _fontSize = size > 0.f ? size : 0.f;
    _area = area;
    _hAlign = h;
    _vAlign = v;
    _text = std::string(text);
    // Comes last because it reads the fields set above.
    relayout();
    return true;
}

void Label::setString(std::string_view text) {
    // Setting the same text again costs no layout, but it does not remeasure the label either.
    if (text == _text) return;
    _text.assign(text);
    relayout();
}

void Label::setArea(float width, float height) {
    _area = Size(width > 0.f ? width : 0.f, height > 0.f ? height : 0.f);
    relayout();
}

void Label::setFontSize(float size) {
    _fontSize = size > 0.f ? size : 0.f;
    relayout();
}

void Label::setAlignment(HAlign h, VAlign v) {
    _hAlign = h;
    _vAlign = v;
    // Alignment moves lines inside the box without changing their breaks or the content size, so
    // only the quads are rebuilt.
    _glyphsDirty = true;
}

namespace {

// The face a TrueType label is measured and drawn with: its file's, when it
// exists (faces are looked for once, missing ones too).
FontFace* trueTypeFace(const std::string& file) { return FontFace::load(file); }

// In a box 200 wide, a line of 120 starts at 40 when centred and at 80 when right-aligned. A line
// wider than the box gets a negative start and overhangs it.
float alignedX(HAlign h, float boxWidth, float lineWidth) {
    switch (h) {
        case HAlign::Center: return (boxWidth - lineWidth) / 2;
        case HAlign::Right: return boxWidth - lineWidth;
        default: return 0.f;
    }
}

// The top of the first line inside a box of the given height.
float blockTop(VAlign v, float boxHeight, float textHeight) {
    // For a box 100 high and text 40 high, the first line's top is at 100, 70 or 40 for top,
    // centre and bottom.
    switch (v) {
        case VAlign::Center: return (boxHeight + textHeight) / 2;
        case VAlign::Bottom: return textHeight;
        default: return boxHeight;
    }
}

}  // namespace

const BitmapFont* Label::bitmapFont() {
    const unsigned root = FileUtils::resourceRootGeneration();
    // The flag is separate from the pointer so that a font that was not found is remembered too; a
    // new resource root causes another lookup.
    if (!_bitmapFontLooked || _bitmapFontRoot != root) {
        _bitmapFont = BitmapFont::load(_font);
        _bitmapFontRoot = root;
        _bitmapFontLooked = true;
    }
    return _bitmapFont;
}

void Label::relayout() {
    if (_kind == Kind::Bitmap) {
        const BitmapFont* font = bitmapFont();
        if (font) layoutText(_text, *font, _area.width, _layout);
        else layoutText(_text, ZeroMetrics(), _area.width, _layout);
    } else if (FontFace* face = _kind == Kind::TrueType ? trueTypeFace(_font) : nullptr) {
        // Measured with the same chain that buildGlyphs draws with, so these lines need no
        // narrowing.
        layoutText(_text, FontChain(face, _fontSize), _area.width, _layout);
    } else {
        // System labels and those without their file are measured from the font size alone, so
        // their box does not depend on the installed fonts.
        layoutText(_text, FixedMetrics(_fontSize), _area.width, _layout);
    }
    // Each dimension is chosen on its own: an area of 200 by 0 around text of 150 by 48 gives 200
    // by 48.
    setContentSize(Size(_area.width > 0.f ? _area.width : _layout.size.width,
                        _area.height > 0.f ? _area.height : _layout.size.height));
    _glyphsDirty = true;
}

const std::vector<Label::Glyph>& Label::glyphs() {
    if (_glyphsDirty) {
        // Cleared before building, so a label that yields no quads is not rebuilt on each call.
        _glyphsDirty = false;
        _glyphs.clear();
        if (_kind == Kind::Bitmap) buildBitmapGlyphs();
        else buildGlyphs();
    }
    return _glyphs;
}

void Label::buildGlyphs() {
    // The test for lines also protects the division by their count below.
    if (_layout.lines.empty() || !(_fontSize > 0.f)) return;
    FontFace* own = _kind == Kind::TrueType ? trueTypeFace(_font) : nullptr;
    const FontChain chain(own, _fontSize);
    if (chain.empty()) return;
    const Size& box = getContentSize();
    const size_t lineCount = _layout.lines.size();
    const float lineHeight = _layout.size.height / static_cast<float>(lineCount);
    const float top = blockTop(_vAlign, box.height, _layout.size.height);
    const float ascender = chain.ascender();
    const float extent = ascender - chain.descender();
    // The atlas takes whole pixel sizes, and k scales its glyphs back: size 24.4 uses 24-pixel
    // glyphs times about 1.017. The minimum of 1 keeps a size of 0.3 from rounding to 0.
    const int pixels = std::max(1, static_cast<int>(std::lround(_fontSize)));
    const float k = _fontSize / static_cast<float>(pixels);
    GlyphAtlas& atlas = GlyphAtlas::instance();
    for (size_t i = 0; i < lineCount; ++i) {
        const std::u32string text = utf8::decode(_layout.lines[i].text);
        // Measured with the fixed metrics, a line drawn wider than laid out
        // is narrowed to its laid-out width, so it stays inside the box.
        float width = _layout.lines[i].width;
        float squeeze = 1.f;
        if (!own) {
            const float drawn = layoutText(_layout.lines[i].text, chain).size.width;
            // A line laid out at 100 but drawn at 125 is squeezed to 0.8; one drawn at 80 keeps
            // its shape and is aligned as 80 wide.
            if (drawn > width && drawn > 0.f) squeeze = width / drawn;
            else width = drawn;
        }
        float pen = alignedX(_hAlign, box.width, width);
        const float lineTop = top - lineHeight * static_cast<float>(i);
        // Spare line height is split evenly above and below: with a line of 30, ascender 22 and
        // descender -6, the baseline lies 1 + 22 below the line's top.
        const float baseline = lineTop - (lineHeight - extent) / 2 - ascender;
        FontFace* previousFace = nullptr;
        unsigned previous = 0;
        for (char32_t c : text) {
            auto [face, index] = chain.find(c);
            if (!face) continue;
            // The previous index belongs to the previous face, so kerning applies only while the
            // face stays the same.
            if (face == previousFace) pen += face->kerning(previous, index) * _fontSize * squeeze;
            previousFace = face;
            previous = index;
            // A glyph without a texture adds no quad, but the pen still advances past it.
            if (const AtlasGlyph* g = atlas.glyph(*face, index, pixels); g && g->texture) {
                Glyph& out = _glyphs.emplace_back();
                out.texture = g->texture;
                const Size size(g->rect.size.width * k * squeeze, g->rect.size.height * k);
                out.quad = rectQuad(
                    Rect(pen + g->left * k * squeeze, baseline + g->top * k - size.height, size.width, size.height),
                    g->rect);
            }
            // Uses the exact font size rather than the rounded one, so rounding does not build up
            // along the line.
            pen += face->advance(index) * _fontSize * squeeze;
        }
    }
}

void Label::buildBitmapGlyphs() {
    const BitmapFont* font = bitmapFont();
    if (!font || _layout.lines.empty()) return;
    // Rebuilding for new text or alignment reuses the page textures; another font name or page
    // count loads them again.
    if (_pagesFont != _font || _pages.size() != font->pages().size()) {
        // The page images, looked up once per font.
        const size_t slash = _font.rfind('/');
        // Page names are relative to the font file: "fonts/title.fnt" gives "fonts/", and a name
        // without a slash gives no folder.
        const std::string folder = slash == std::string::npos ? std::string() : _font.substr(0, slash + 1);
        _pages.clear();
        // An unnamed page still takes a null slot, because glyphs refer to pages by position.
        for (const std::string& page : font->pages())
            _pages.push_back(page.empty() ? nullptr : TextureCache::load(folder + page));
        _pagesFont = _font;
    }
    const std::vector<RefPtr<Texture>>& pages = _pages;
    const Size& box = getContentSize();
    const float lineHeight = font->lineHeight();
    const float top = blockTop(_vAlign, box.height, _layout.size.height);
    for (size_t i = 0; i < _layout.lines.size(); ++i) {
        const TextLine& line = _layout.lines[i];
        float pen = alignedX(_hAlign, box.width, line.width);
        const float lineTop = top - lineHeight * static_cast<float>(i);
        utf8::decode(line.text, _codePoints);
        char32_t previous = 0;
        for (char32_t c : _codePoints) {
            if (previous) pen += font->kerning(previous, c);
            // Set even when the font lacks the character, so the next kerning lookup uses the real
            // neighbour; the missing one takes no width.
            previous = c;
            const BitmapGlyph* g = font->glyph(c);
            if (!g) continue;
            const auto page = static_cast<size_t>(g->page);
            // A glyph with an absent page or an empty rectangle draws nothing but still moves the
            // pen.
            if (page < pages.size() && pages[page] && g->rect.size.width > 0.f && g->rect.size.height > 0.f) {
                Glyph& out = _glyphs.emplace_back();
                out.texture = pages[page];
                // The offset counts down from the line's top: with the top at 50, offset 3 and
                // height 20, the quad spans 27 to 47.
                out.quad = rectQuad(Rect(pen + g->offset.x, lineTop - g->offset.y - g->rect.size.height,
                                         g->rect.size.width, g->rect.size.height),
                                    g->rect);
            }
            pen += g->advance;
        }
    }
}

void Label::draw(RenderQueue& queue, const Affine& transform) {
    const std::vector<Glyph>& all = glyphs();
    if (all.empty()) return;
    // Colour and opacity are applied here and not stored in the quads, so changing them needs no
    // rebuild.
    const Color3B tint = modulate(Color3B(_textColor.r, _textColor.g, _textColor.b), displayedColor());
    // A text alpha of 128 at a displayed opacity of 128 gives 64, rounded down.
    const auto opacity = static_cast<uint8_t>(static_cast<unsigned>(_textColor.a) * displayedOpacity() / 255u);
    const Color4B color = premultiplied(tint, opacity);
    for (const Glyph& g : all) emitQuad(queue, g.texture.get(), Blend::Normal, transform, g.quad, color);
}

}  // namespace engine

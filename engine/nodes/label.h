#pragma once
// A node with text: a system font, a TTF file or a bitmap font. The content
// size is valid as soon as the text is set: the text's own size, or the area
// when one is given (a zero dimension of the area follows the text).
//
// A TrueType label whose font file exists is measured with that font (and
// the system faces for characters it lacks), in every backend; system
// labels and labels whose font is missing use the fixed metrics of
// text_layout.h, and are drawn with the system faces, each line aligned by
// its drawn width. Bitmap labels draw their font's page images.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/text_layout.h"
#include "engine/nodes/texture.h"
#include "engine/render/quad.h"
#include "engine/scene/node.h"

namespace engine {

class BitmapFont;

class Label : public Node {
public:
    enum class Kind { System, TrueType, Bitmap };

    static Label* createSystem(std::string_view text, std::string_view font, float size, const Size& area = {},
                               HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    static Label* createTTF(std::string_view text, std::string_view file, float size, const Size& area = {},
                            HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    // Metrics from the .fnt file; zero size without it.
    static Label* createBitmap(std::string_view fnt, std::string_view text, HAlign h = HAlign::Left);

    bool init() override;
    bool init(Kind kind, std::string_view font, float size, std::string_view text, const Size& area, HAlign h,
              VAlign v);

    void setString(std::string_view text);
    const std::string& getString() const { return _text; }
    // Lines wrap to a width above zero; the content size follows.
    void setArea(float width, float height);
    const Size& area() const { return _area; }
    void setAlignment(HAlign h, VAlign v);
    void setAlignment(HAlign h) { setAlignment(h, _vAlign); }
    HAlign hAlign() const { return _hAlign; }
    VAlign vAlign() const { return _vAlign; }
    // Multiplies with the node's colour.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& textColor() const { return _textColor; }

    // System and TTF labels; the content size follows.
    void setFontSize(float size);

    Kind kind() const { return _kind; }
    const std::string& font() const { return _font; }
    float fontSize() const { return _fontSize; }
    // The lines as laid out for the current text and area.
    const TextLayout& layout() const { return _layout; }

    // The glyphs in the text colour times the displayed colour and opacity.
    void draw(RenderQueue& queue, const Affine& transform) override;

    struct Glyph {
        RefPtr<Texture> texture;
        ImageQuad quad;  // in node space
    };
    // The glyph quads of the current text, built when first drawn.
    const std::vector<Glyph>& glyphs();

private:
    void relayout();
    void buildGlyphs();
    void buildBitmapGlyphs();
    // The bitmap font, looked up once for the resource root it was found under.
    const BitmapFont* bitmapFont();

    Kind _kind = Kind::System;
    std::string _font;
    float _fontSize = 0.f;
    std::string _text;
    Size _area;
    HAlign _hAlign = HAlign::Left;
    VAlign _vAlign = VAlign::Top;
    Color4B _textColor;
    TextLayout _layout;
    std::vector<Glyph> _glyphs;
    bool _glyphsDirty = true;
    std::u32string _codePoints;           // of the line being built, kept for its storage
    std::vector<RefPtr<Texture>> _pages;  // of the bitmap font
    std::string _pagesFont;
    const BitmapFont* _bitmapFont = nullptr;
    unsigned _bitmapFontRoot = 0;
    bool _bitmapFontLooked = false;
};

}  // namespace engine

#include "engine/nodes/label.h"

#include "engine/nodes/bitmap_font.h"
#include "engine/platform/file_utils.h"
#include "engine/base/log.h"

namespace engine {

Label* Label::createSystem(std::string_view text, std::string_view font, float size, const Size& area, HAlign h,
                           VAlign v) {
    return createRef<Label>(Kind::System, font, size, text, area, h, v);
}

Label* Label::createTTF(std::string_view text, std::string_view file, float size, const Size& area, HAlign h,
                        VAlign v) {
    // Headless measures every font alike; the file is only checked for.
    if (!FileUtils::exists(file)) logMissingOnce("font", file);
    return createRef<Label>(Kind::TrueType, file, size, text, area, h, v);
}

Label* Label::createBitmap(std::string_view fnt, std::string_view text, HAlign h) {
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
    _fontSize = size > 0.f ? size : 0.f;
    _area = area;
    _hAlign = h;
    _vAlign = v;
    _text = std::string(text);
    relayout();
    return true;
}

void Label::setString(std::string_view text) {
    if (text == _text) return;
    _text = std::string(text);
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
}

void Label::relayout() {
    if (_kind == Kind::Bitmap) {
        const BitmapFont* font = BitmapFont::load(_font);
        _layout = font ? layoutText(_text, *font, _area.width) : layoutText(_text, ZeroMetrics(), _area.width);
    } else {
        _layout = layoutText(_text, FixedMetrics(_fontSize), _area.width);
    }
    setContentSize(Size(_area.width > 0.f ? _area.width : _layout.size.width,
                        _area.height > 0.f ? _area.height : _layout.size.height));
}

}  // namespace engine

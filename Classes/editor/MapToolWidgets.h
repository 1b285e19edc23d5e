#pragma once
// Small builders for the editor's widgets: captions, plates, buttons,
// radio buttons and text boxes placed in a parent, as the editor's panels
// lay them out. Positions are centres in the parent's space unless an
// anchor is given; images are sprite frames of the loaded sheets.

#include <functional>
#include <string>

#include "engine/base/types.h"

namespace engine {
class Button;
class EditBox;
class EditBoxDelegate;
class Label;
class Node;
class RadioButton;
class RadioGroup;
class Ref;
class Sprite;
}  // namespace engine

namespace MapToolWidgets {

// A system-font label; anchor (0.5, 0.5) unless given.
engine::Label* Text(engine::Node* parent, const std::string& text, float fontSize, engine::Vec2 position,
                    engine::Vec2 anchor = engine::Vec2(0.5f, 0.5f), int z = 0);
// A caption centred on a widget, scaled by `scale`.
engine::Label* Caption(engine::Node* widget, const std::string& text, float fontSize,
                       engine::Vec2 scale = engine::Vec2(1.f, 1.f));
// An image stretched to `size` (its own size when `size` is zero).
engine::Sprite* Image(engine::Node* parent, const std::string& frame, engine::Vec2 position,
                      engine::Size size = engine::Size());
// A nine-slice image sized to `size`: its corners keep their size.
engine::Sprite* Panel(engine::Node* parent, const std::string& frame, engine::Vec2 position, engine::Size size);
// A push button on "normal.png" / `pressed`, scaled, with an optional caption.
engine::Button* PushButton(engine::Node* parent, engine::Vec2 position, engine::Vec2 scale, const std::string& caption,
                           float fontSize, engine::Vec2 captionScale, std::function<void(engine::Ref*)> onClick,
                           const std::string& pressed = "selected.png");
// A radio button of `group`: background and mark images stretched to `size`
// (their own size when zero), with an optional caption.
engine::RadioButton* Choice(engine::RadioGroup* group, engine::Node* parent, engine::Vec2 position, engine::Size size,
                            const std::string& background, const std::string& mark, const std::string& caption = "",
                            float fontSize = 40.f);
// A one-line edit box on a nine-slice "normal.png" background.
engine::EditBox* Box(engine::Node* parent, engine::Vec2 position, engine::Size size, float fontSize,
                     const engine::Color3B& textColor, const std::string& placeholder, int maxLength,
                     engine::EditBoxDelegate* delegate);

}  // namespace MapToolWidgets

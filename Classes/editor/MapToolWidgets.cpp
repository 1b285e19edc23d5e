/*
 * Creates labels, sprites, buttons, radio buttons and edit boxes, sets them up and attaches them
 * to a parent in one call. Every builder returns null when its main widget can't be created, and
 * in that case adds nothing to the parent. Image and Panel share one placement helper, and Choice
 * gets its text through Caption, which in turn goes through Text. No state is kept between calls,
 * so the returned pointer is the caller's handle for later changes.
 */
#include "editor/MapToolWidgets.h"

#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/nine_slice_sprite.h"
#include "engine/ui/radio_button.h"
#include "engine/ui/radio_group.h"

using engine::Size;
using engine::Vec2;

namespace MapToolWidgets {

engine::Label* Text(engine::Node* parent, const std::string& text, float fontSize, Vec2 position, Vec2 anchor, int z) {
    engine::Label* label = engine::Label::createSystem(text, "", fontSize);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, z);
    return label;
}

engine::Label* Caption(engine::Node* widget, const std::string& text, float fontSize, Vec2 scale) {
    // The centre is worked out once, from the size the widget has now. Resizing the widget
    // afterwards leaves the caption where it was, so set the size first.
    const Size& size = widget->getContentSize();
    engine::Label* label = Text(widget, text, fontSize, Vec2(size.width / 2, size.height / 2));
    if (label) label->setScale(scale.x, scale.y);
    return label;
}

namespace {

// Accepts a null sprite so that Image and Panel can pass on a creation result unchecked. The size
// applies only when both sides are positive: (0, 40) keeps the sprite's own size, just as (0, 0)
// does.
engine::Sprite* Place(engine::Sprite* sprite, engine::Node* parent, Vec2 position, Size size) {
    if (!sprite) return nullptr;
    if (size.width > 0 && size.height > 0) sprite->setContentSize(size);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

}  // namespace

engine::Sprite* Image(engine::Node* parent, const std::string& frame, Vec2 position, Size size) {
    return Place(engine::Sprite::createFromFrame(frame), parent, position, size);
}

engine::Sprite* Panel(engine::Node* parent, const std::string& frame, Vec2 position, Size size) {
    return Place(engine::NineSliceSprite::createFromFrame(frame), parent, position, size);
}

engine::Button* PushButton(engine::Node* parent, Vec2 position, Vec2 scale, const std::string& caption, float fontSize,
                           Vec2 captionScale, std::function<void(engine::Ref*)> onClick, const std::string& pressed) {
    engine::Button* button = engine::Button::create("normal.png", pressed);
    if (!button) return nullptr;
    button->setPosition(position);
    button->setScale(scale.x, scale.y);
    // With an empty caption the title is never touched, and fontSize and captionScale have no
    // effect.
    if (!caption.empty()) {
        button->setTitle(caption);
        button->setTitleSize(fontSize);
        button->titleLabel()->setScale(captionScale.x, captionScale.y);
    }
    button->onClick(std::move(onClick));
    parent->addChild(button);
    return button;
}

engine::RadioButton* Choice(engine::RadioGroup* group, engine::Node* parent, Vec2 position, Size size,
                            const std::string& background, const std::string& mark, const std::string& caption,
                            float fontSize) {
    engine::RadioButton* button = engine::RadioButton::create(background, "", mark);
    if (!button) return nullptr;
    // Has to come before Caption below, which reads the content size: a 200 by 80 button gets its
    // text at (100, 40).
    if (size.width > 0 && size.height > 0) button->setContentSize(size);
    button->setPosition(position);
    parent->addChild(button);
    // The group is used without a check, so it must not be null. A caption that can't be created
    // doesn't fail the call: the button is still returned.
    group->add(button);
    if (!caption.empty()) Caption(button, caption, fontSize);
    return button;
}

engine::EditBox* Box(engine::Node* parent, Vec2 position, Size size, float fontSize, const engine::Color3B& textColor,
                     const std::string& placeholder, int maxLength, engine::EditBoxDelegate* delegate) {
    engine::EditBox* box = engine::EditBox::create(size, engine::NineSliceSprite::createFromFrame("normal.png"));
    if (!box) return nullptr;
    box->setPosition(position);
    box->setFontColor(textColor);
    box->setFontSize(fontSize);
    box->setPlaceholder(placeholder);
    // The placeholder shares the font size of the typed text and differs from it only in colour,
    // which is always grey whatever textColor is.
    box->setPlaceholderFontColor(engine::Color3B::GRAY);
    box->setPlaceholderFontSize(fontSize);
    box->setTextHorizontalAlignment(engine::HAlign::Center);
    box->setMaxLength(maxLength);
    box->setReturnType(engine::EditBox::ReturnType::Done);
    box->setDelegate(delegate);
    parent->addChild(box);
    return box;
}

}  // namespace MapToolWidgets

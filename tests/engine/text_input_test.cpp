// Edit boxes, text fields and the keyboard focus of text inputs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nodes/sprite.h"
#include "engine/scene/layer.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/text_field.h"
#include "widget_fixture.h"

namespace engine {
namespace {

class TextInputTest : public WidgetTest, public EditBoxDelegate {
protected:
    void TearDown() override { TextInput::loseFocus(); }

    // A 200 x 80 box centred at (360, 640).
    EditBox* makeBox(float y = 640.f) {
        auto* box = EditBox::create(Size(200, 80), Sprite::createSolid(Size(1, 1)));
        box->setPosition(360, y);
        box->setDelegate(this);
        scene->addChild(box);
        return box;
    }
    std::string name(EditBox* box) const { return box == second ? "second:" : ""; }

    void editingBegan(EditBox* box) override { trace.push_back(name(box) + "began"); }
    void editingEnded(EditBox* box) override { trace.push_back(name(box) + "ended"); }
    void textChanged(EditBox* box, const std::string& text) override { trace.push_back(name(box) + "changed " + text); }
    void returnPressed(EditBox* box) override { trace.push_back(name(box) + "return " + box->getText()); }

    EditBox* second = nullptr;
};

class KeyTrace : public Layer {
public:
    static KeyTrace* create(std::vector<std::string>* trace) {
        auto* layer = createRef<KeyTrace>();
        layer->trace = trace;
        layer->setKeyboardEnabled(true);
        return layer;
    }
    void onKeyReleased(KeyCode code, Event*) override {
        trace->push_back("key " + std::to_string(static_cast<int>(code)));
    }
    std::vector<std::string>* trace = nullptr;
};

using Trace = std::vector<std::string>;
const std::string kEnterKey = "key " + std::to_string(static_cast<int>(KeyCode::ENTER));
const std::string kEscapeKey = "key " + std::to_string(static_cast<int>(KeyCode::BACK));

TEST_F(TextInputTest, AnEditBoxTakesTypedTextUntilReturn) {
    auto* box = makeBox();
    scene->addChild(KeyTrace::create(&trace));
    box->setText("old");
    EXPECT_TRUE(take().empty());  // setText calls nothing
    tap(455, 675);
    EXPECT_TRUE(box->hasFocus());
    TextInput::insertText("12");
    h.keyPress(KeyCode::BACKSPACE);  // while it has the focus, keys go to the box alone
    h.keyPress(KeyCode::Z);
    h.step();
    TextInput::insertText("\xC3\xA9");  // é
    h.keyPress(KeyCode::ENTER);
    h.step();
    EXPECT_EQ(take(), (Trace{"began", "changed old12", "changed old1", "changed old1\xC3\xA9", "ended",
                             "return old1\xC3\xA9"}));
    EXPECT_FALSE(box->hasFocus());
    h.keyPress(KeyCode::BACKSPACE);
    h.step();
    TextInput::insertText("x");  // no input has the focus: nothing takes it
    EXPECT_EQ(box->getText(), "old1\xC3\xA9");
    h.keyPress(KeyCode::ENTER);
    h.step();
    EXPECT_EQ(take(), (Trace{"key " + std::to_string(static_cast<int>(KeyCode::BACKSPACE)), kEnterKey}));
    // Backspace takes a whole character.
    box->beginEditing();
    TextInput::deleteBackward();
    EXPECT_EQ(box->getText(), "old1");
    TextInput::loseFocus();

    // Queued text keeps its order with the touches and keys of the same frame.
    take();
    h.touchDown(360, 640);
    h.touchUp(360, 640);
    director().dispatcher().queueText("5");
    h.keyPress(KeyCode::BACKSPACE);
    director().dispatcher().queueText("67");
    h.keyPress(KeyCode::ENTER);
    director().dispatcher().queueText("8");  // after Return: no input has the focus
    h.step();
    EXPECT_EQ(box->getText(), "old167");
    EXPECT_EQ(take(), (Trace{"began", "changed old15", "changed old1", "changed old167", "ended", "return old167"}));
}

TEST_F(TextInputTest, EscapeATouchElsewhereOrAnotherInputEndEditingWithoutReturn) {
    auto* box = makeBox();
    second = makeBox(400);
    scene->addChild(KeyTrace::create(&trace));
    box->beginEditing();
    h.keyPress(KeyCode::ESCAPE);  // its release does not reach the key listeners
    h.step();
    EXPECT_EQ(take(), (Trace{"began", "ended"}));
    EXPECT_FALSE(box->hasFocus());

    box->beginEditing();
    tap(100, 100);  // the touch still goes where it lands
    EXPECT_EQ(take(), (Trace{"began", "ended", "floor"}));

    box->beginEditing();
    tap(360, 400);
    EXPECT_EQ(take(), (Trace{"began", "ended", "second:began"}));
    EXPECT_TRUE(second->hasFocus());
    tap(360, 400);  // a tap on the focused box changes nothing
    EXPECT_TRUE(take().empty());
    // A box that leaves the scene gives the focus up.
    second->removeFromParent();
    EXPECT_EQ(TextInput::focused(), nullptr);
    EXPECT_EQ(take(), (Trace{"second:ended"}));
}

TEST_F(TextInputTest, AKeyHeldWhileABoxTakesTheFocusIsReleasedWhereItWasPressed) {
    auto* box = makeBox();
    scene->addChild(KeyTrace::create(&trace));
    h.keyDown(KeyCode::LEFT_CTRL);
    h.step();
    box->beginEditing();
    h.keyDown(KeyCode::Z);
    h.step();
    take();
    h.keyUp(KeyCode::LEFT_CTRL);  // pressed before the focus: its release reaches the listeners
    h.keyUp(KeyCode::Z);          // pressed to the box: its release stays there
    h.step();
    EXPECT_EQ(take(), (Trace{"key " + std::to_string(static_cast<int>(KeyCode::LEFT_CTRL))}));
    EXPECT_TRUE(box->hasFocus());
}

TEST_F(TextInputTest, NumericModeMaximumLengthAndPlaceholder) {
    auto* box = makeBox();
    box->setPlaceholder("S");
    box->setPlaceholderFontColor(Color3B(166, 166, 166));
    box->setFontColor(Color3B(0, 0, 0));
    EXPECT_EQ(box->textLabel()->getString(), "S");
    EXPECT_EQ(box->textLabel()->textColor(), Color4B(166, 166, 166, 255));
    box->setInputMode(EditBox::InputMode::Numeric);
    box->setMaxLength(5);
    box->beginEditing();
    TextInput::insertText("1a-2.+x34567");
    EXPECT_EQ(box->getText(), "1-2.+");
    EXPECT_EQ(box->textLabel()->getString(), "1-2.+");
    EXPECT_EQ(box->textLabel()->textColor(), Color4B(0, 0, 0, 255));
    take();
    TextInput::insertText("9");  // full: ignored, no change reported
    EXPECT_TRUE(take().empty());
    box->setInputMode(EditBox::InputMode::Any);
    box->setMaxLength(-1);
    TextInput::insertText("ab\ncd");  // control characters are not text
    EXPECT_EQ(box->getText(), "1-2.+abcd");
    // One line, never wrapped, placed by the alignment, narrowed to the box when wider.
    EXPECT_EQ(box->textLabel()->getScaleX(), 1.f);
    box->setText(std::string(40, 'w'));
    EXPECT_FLOAT_EQ(box->textLabel()->getContentSize().height, 1.25f * 20);
    EXPECT_FLOAT_EQ(box->textLabel()->getContentSize().width * box->textLabel()->getScaleX(), 200.f);
    EXPECT_EQ(box->textLabel()->getScaleX(), box->textLabel()->getScaleY());
    box->setTextHorizontalAlignment(HAlign::Left);
    EXPECT_EQ(box->textLabel()->getPosition(), Vec2(0, 40));
    EXPECT_EQ(box->textLabel()->getAnchorPoint(), Vec2(0, 0.5f));
    // A tint of the box reaches its background.
    box->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(box->background()->displayedColor(), Color3B(255, 0, 0));
}

TEST_F(TextInputTest, ATextFieldEditsFromBeginEditingToReturn) {
    auto* field = TextField::create("Input", "", 20);
    field->setPosition(360, 640);
    scene->addChild(field);
    EXPECT_EQ(field->textLabel()->getString(), "Input");
    EXPECT_EQ(field->getContentSize(), field->textLabel()->getContentSize());
    tap(360, 640);
    EXPECT_TRUE(field->isEditing());
    TextInput::insertText("120");
    TextInput::deleteBackward();
    TextInput::insertText("5");
    h.keyPress(KeyCode::ENTER);
    h.step();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->getString(), "125");
    // With its touch off a tap goes through to what lies below.
    field->setTouchEnabled(false);
    take();
    tap(360, 640);
    EXPECT_EQ(take(), (Trace{"floor"}));
    EXPECT_FALSE(field->isEditing());
    field->beginEditing();
    field->setString("");
    TextInput::insertText("7");
    field->endEditing();
    TextInput::insertText("8");
    EXPECT_EQ(field->getString(), "7");
}

}  // namespace
}  // namespace engine

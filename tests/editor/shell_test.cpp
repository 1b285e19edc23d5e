// The editor's screen through clicks and keys: the start state, the tab
// switch, the number steps and the file-name box, and the shortcuts.

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/label.h"
#include "engine/ui/radio_button.h"
#include "engine/ui/radio_group.h"
#include "frontend/MainScene.h"

namespace editortest {
namespace {

using engine::KeyCode;

// Buttons of the top strip.
constexpr float kStripY = 908;
// Each x pairs with kStripY to hit the middle of one strip widget, so moving a button in the
// editor's layout breaks the clicks here.
constexpr float kSaveX = 380, kLoadX = 1200, kBoxX = 790;
// Ordered from the largest step down to the largest step up, and the index is the step number used
// in the cases below: index 1 takes 50 to 40, index 3 takes 1 to 2.
constexpr float kStepX[] = {480, 560, 640, 940, 1020, 1100};

class Shell : public EditorTest {};

// Choices count from 0, so index 0 means normal mode, the pencil and the first block kind. An
// entry inserted ahead of those would change what a fresh editor starts with.
TEST_F(Shell, TheEditorStartsOnAnEmpty18GridInNormalModeWithThePencil) {
    EXPECT_TRUE(editor->mapPanel->isVisible());
    EXPECT_FALSE(editor->stagePanel->isVisible());
    EXPECT_EQ(editor->map.gridSize, 18);
    EXPECT_EQ(editor->mapModeChoice->selectedIndex(), 0);
    EXPECT_EQ(editor->toolChoice->selectedIndex(), 0);
    EXPECT_EQ(editor->blockKindChoice->selectedIndex(), 0);
    EXPECT_FALSE(editor->colourPalette->isVisible());
    EXPECT_FALSE(editor->specialPalette->isVisible());
    EXPECT_TRUE(editor->countsPanel->isVisible());
    EXPECT_FALSE(editor->bossPanel->isVisible());
    EXPECT_EQ(editor->bossKindChoice->selectedIndex(), 0);
    EXPECT_EQ(editor->fileNameBox->getText(), "N_00001");
    EXPECT_EQ(editor->fileNameBox->getColor(), engine::Color3B::RED);  // no such file
    EXPECT_EQ(editor->bossHpLabel->getString(), "0");
    EXPECT_EQ(editor->rowPatternBox->textLabel()->getString(), "CustomInput");
    // The grid: 19 lines each way at drawing order 1, 18 numbers on each of the four sides.
    auto* lines = dynamic_cast<engine::DrawNode*>(editor->mapArea->getChildByTag(1));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->lines().size(), 38u);
    // One child is the node that draws the lines; the other 72 are the numbers, 18 for each side.
    // Another child added to mapArea breaks this count.
    EXPECT_EQ(editor->mapArea->getChildrenCount(), 1u + 4 * 18);
    EXPECT_EQ(editor->countLabels[0]->getString(), "0");

    // The number box turns white once the file exists.
    put(level("N_00001"), std::string(4, '\0'));
    // One step up and one step down end on number 1 again. The detour is needed because the box
    // colour is worked out when the name is shown, not when a file appears on disk.
    click(kStepX[3], kStripY);
    click(kStepX[2], kStripY);
    EXPECT_EQ(editor->fileNameBox->getColor(), engine::Color3B::WHITE);
}

// Each tab has a number of its own, and the box shows the one of the visible tab with its own
// prefix, so switching there and back must bring the first name back.
TEST_F(Shell, TabSwitchesBetweenTheMapAndTheStageNames) {
    key(KeyCode::TAB);
    EXPECT_FALSE(editor->mapPanel->isVisible());
    EXPECT_TRUE(editor->stagePanel->isVisible());
    EXPECT_EQ(editor->fileNameBox->getText(), "S_00001");
    key(KeyCode::TAB);
    EXPECT_TRUE(editor->mapPanel->isVisible());
    EXPECT_EQ(editor->fileNameBox->getText(), "N_00001");
    click(240, kStripY);  // the STAGE button
    EXPECT_EQ(editor->fileNameBox->getText(), "S_00001");
}

TEST_F(Shell, NumberStepsAndKeysChangeTheNumberOfTheTabShown) {
    struct Case {
        int start;
        int step;
        int result;
    };
    // The results stay within 1..99999: 50 with step 0 would fall below 1 and stops there, and
    // 99950 with step 5 would pass 99999 and stops at it.
    const Case cases[] = {{50, 0, 1}, {50, 1, 40}, {1, 2, 1}, {1, 3, 2}, {99990, 4, 99999}, {99950, 5, 99999}};
    // The start value is written straight into the state, so no case depends on the one before it.
    for (const Case& c : cases) {
        editor->mapNumber = c.start;
        click(kStepX[c.step], kStripY);
        EXPECT_EQ(editor->mapNumber, c.result) << c.start << " step " << c.step;
    }
    // The keys run as one chain, each starting from the last result: 30, 29, 30, 20, 30, 130, 30.
    // None of these reaches a limit, so the full step sizes of 1, 10 and 100 show.
    editor->mapNumber = 30;
    const std::pair<KeyCode, int> keys[] = {{KeyCode::LEFT_ARROW, 29}, {KeyCode::RIGHT_ARROW, 30},
                                            {KeyCode::DOWN_ARROW, 20}, {KeyCode::UP_ARROW, 30},
                                            {KeyCode::PAGE_UP, 130},   {KeyCode::PAGE_DOWN, 30}};
    for (auto [code, number] : keys) {
        key(code);
        EXPECT_EQ(editor->mapNumber, number);
    }
    EXPECT_EQ(editor->fileNameBox->getText(), "N_00030");
    // The same arrow key now works on the stage number, which goes from 1 to 11 while the map
    // number stays at 30.
    key(KeyCode::TAB);
    key(KeyCode::UP_ARROW);
    EXPECT_EQ(editor->stageNumber, 11);
    EXPECT_EQ(editor->mapNumber, 30);
    EXPECT_EQ(editor->fileNameBox->getText(), "S_00011");
}

// Clicking the box only empties its text; the number in the state changes when the typed text is
// confirmed. That is why an empty or abandoned entry leaves the old number in force.
TEST_F(Shell, TheFileNameBoxTakesATypedNumberOnReturnOnly) {
    click(kBoxX, kStripY);
    EXPECT_EQ(editor->fileNameBox->getText(), "");  // cleared for a fresh number
    type("7");
    EXPECT_EQ(editor->mapNumber, 7);
    EXPECT_EQ(editor->fileNameBox->getText(), "N_00007");
    EXPECT_EQ(editor->fileNameBox->getColor(), engine::Color3B::RED);
    click(kBoxX, kStripY);
    type("0");  // taken as typed, without the clamp
    EXPECT_EQ(editor->fileNameBox->getText(), "N_00000");
    click(kBoxX, kStripY);
    type("");  // an empty box keeps the number
    EXPECT_EQ(editor->mapNumber, 0);
    EXPECT_EQ(editor->fileNameBox->getText(), "N_00000");
    click(kBoxX, kStripY);
    // The sixth character is dropped as it is typed, so 123456 gives 12345.
    type("123456");  // at most five characters
    EXPECT_EQ(editor->mapNumber, 12345);

    // A number typed but never confirmed names no file: SAVE writes the map the state names.
    click(kBoxX, kStripY);
    // Inserts the text without confirming it, so the box holds "9" while mapNumber is still 12345.
    // SAVE has to build the name from the number and then put that name back in the box.
    engine::TextInput::insertText("9");
    click(kSaveX, kStripY);
    EXPECT_TRUE(fs::exists(level("N_12345")));
    EXPECT_FALSE(fs::exists(level("9")));
    EXPECT_FALSE(fs::exists(level("N_00009")));
    EXPECT_EQ(editor->fileNameBox->getText(), "N_12345");
    EXPECT_EQ(editor->fileNameBox->getColor(), engine::Color3B::WHITE);
}

// Undo needs the left Ctrl key down at the moment Z is pressed. The test tries Z alone, with the
// right key, after a release and while held, reading the one drawn cell each time.
TEST_F(Shell, LeftCtrlHeldWithZUndoes) {
    key(KeyCode::W);  // normal blocks
    drag({{0, 0}});
    ASSERT_EQ(editor->map.At(0, 0).value, 10001);
    // An empty cell has the value 0, so this is true after an undo and false again after a redo.
    auto undone = [&] { return editor->map.At(0, 0).value == 0; };
    key(KeyCode::Z);
    EXPECT_FALSE(undone());
    harness->keyDown(KeyCode::RIGHT_CTRL);
    key(KeyCode::Z);
    harness->keyUp(KeyCode::RIGHT_CTRL);
    step();
    EXPECT_FALSE(undone());  // the right Ctrl key does nothing
    harness->keyDown(KeyCode::LEFT_CTRL);
    step();
    EXPECT_TRUE(editor->ctrlDown);
    harness->keyUp(KeyCode::LEFT_CTRL);
    step();
    key(KeyCode::Z);  // Ctrl released first
    EXPECT_FALSE(undone());
    harness->keyDown(KeyCode::LEFT_CTRL);
    key(KeyCode::Z);
    EXPECT_TRUE(undone());
    // There is no separate redo key: a second Ctrl+Z takes back the undo, and the block returns.
    key(KeyCode::Z);  // again: redo
    EXPECT_FALSE(undone());
    harness->keyUp(KeyCode::LEFT_CTRL);
    step();
    EXPECT_FALSE(editor->ctrlDown);

    // Ctrl held while the file-name box takes the focus and let go there is let go.
    harness->keyDown(KeyCode::LEFT_CTRL);
    step();
    // The key goes down while the editor has the keyboard and comes up while the text box has it.
    // If the release were lost there, ctrlDown would stay true and the plain Z below would undo
    // the block.
    click(kBoxX, kStripY);
    harness->keyUp(KeyCode::LEFT_CTRL);
    step();
    type("1");
    EXPECT_FALSE(editor->ctrlDown);
    key(KeyCode::Z);
    EXPECT_FALSE(undone());
}

TEST_F(Shell, TopRowDigitsPickToolsAndLettersPickBlockKinds) {
    // The order matters: each keypad digit follows a top-row pick that it would change if it
    // counted. KP_1 after DIGIT_3 must leave index 2, and DIGIT_6 must leave index 4 since no
    // sixth tool exists.
    const std::pair<KeyCode, int> tools[] = {{KeyCode::DIGIT_3, 2}, {KeyCode::KP_1, 2},    {KeyCode::DIGIT_5, 4},
                                             {KeyCode::KP_2, 4},    {KeyCode::DIGIT_6, 4}, {KeyCode::DIGIT_1, 0},
                                             {KeyCode::DIGIT_2, 1}, {KeyCode::DIGIT_4, 3}};
    for (auto [code, tool] : tools) {
        key(code);
        EXPECT_EQ(editor->toolChoice->selectedIndex(), tool) << static_cast<int>(code);
    }
    key(KeyCode::W);
    EXPECT_TRUE(editor->colourPalette->isVisible());
    EXPECT_FALSE(editor->specialPalette->isVisible());
    key(KeyCode::E);
    EXPECT_FALSE(editor->colourPalette->isVisible());
    EXPECT_TRUE(editor->specialPalette->isVisible());
    key(KeyCode::Q);
    EXPECT_FALSE(editor->colourPalette->isVisible());
    EXPECT_FALSE(editor->specialPalette->isVisible());
    // On the STAGE tab the keys change the hidden choices all the same.
    key(KeyCode::TAB);
    key(KeyCode::DIGIT_2);
    key(KeyCode::E);
    EXPECT_EQ(editor->toolChoice->selectedIndex(), 1);
    EXPECT_EQ(editor->blockKindChoice->selectedIndex(), 2);
}

// Leaving asks nothing and saves nothing: the drawn block is lost, and the main menu is the
// running scene right after the key, without a transition.
TEST_F(Shell, EscapeLeavesForTheMainMenuAtOnceInTheGameSize) {
    key(KeyCode::W);
    drag({{0, 0}});  // unsaved
    key(KeyCode::ESCAPE);
    engine::Scene* scene = engine::Director::instance().runningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<MainScene*>(scene->getChildren().back()), nullptr);
    EXPECT_FALSE(engine::Director::instance().inTransition());
    // The editor has a different screen size from the game, so it must set the game's size on the
    // way out or the menu would be laid out wrongly.
    EXPECT_EQ(engine::Director::instance().visibleSize(), engine::Size(720, 1280));
    EXPECT_FALSE(fs::exists(level("N_00001")));
}

// The button sits on the STAGE tab, so the test must open that tab before the click can reach it.
TEST_F(Shell, PlayLeavesLikeEscape) {
    click(240, kStripY);
    click(120, 140);  // "Play"
    engine::Scene* scene = engine::Director::instance().runningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<MainScene*>(scene->getChildren().back()), nullptr);
}

}  // namespace
}  // namespace editortest

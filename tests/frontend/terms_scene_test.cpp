// The first-run terms scene and the logo scene: the texts and checkboxes,
// the press, slide and lift of a box, the move once both are ticked, the
// back key, and the logo's timed step to the main menu.

#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "engine/ui/scroll_view.h"
#include "frontend/AgreeScene.h"
#include "frontend/GdprScene.h"
#include "frontend/IntroScene.h"
#include "frontend/MainScene.h"
#include "frontend_fixture.h"

namespace fronttest {
namespace {

using engine::Vec2;

class TermsScene : public FrontTest {
protected:
    void WriteTerms() {
        std::ofstream(assets / "res/agree/agree_k.xml")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>agree_content_0</key><string>Article 1 (Purpose)</string>"
               "<key>agree_content_1</key><string>These terms set out the rights and duties of the player.</string>"
               "<key>user_content_0</key><string>Personal information handled</string>"
               "</dict></plist>";
    }
    AgreeScene* Terms() {
        AgreeScene* terms = Running<AgreeScene>();
        EXPECT_NE(terms, nullptr) << SceneName();
        return terms;
    }
    int SceneLines(const std::string& name) const { return static_cast<int>(log.count("scene: " + name)); }
};

// The labels of a scrolling text, from the top of the text down (empty
// lines have no height; among labels at one height the later-built is higher).
std::vector<std::string> TextLines(engine::ScrollView* view) {
    std::vector<engine::Label*> labels;
    const auto& children = view->container()->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* label = dynamic_cast<engine::Label*>(*it)) labels.push_back(label);
    std::stable_sort(labels.begin(), labels.end(),
                     [](engine::Label* a, engine::Label* b) { return a->getPositionY() > b->getPositionY(); });
    std::vector<std::string> out;
    for (engine::Label* label : labels) out.push_back(label->getString());
    return out;
}

engine::ScrollView* TextView(engine::Node* box) {
    // The panel is the box's neighbour built just before it: find the scroll view
    // whose panel lies over the box.
    for (engine::Node* child : box->getParent()->getChildren())
        for (engine::Node* inner : child->getChildren())
            if (auto* view = dynamic_cast<engine::ScrollView*>(inner))
                if (child->boundingBox().minY() == box->getPositionY() + 50) return view;
    return nullptr;
}

TEST_F(TermsScene, TextsReadFromTheTopWithAHiddenTickedBoxUnderEach) {
    WriteTerms();
    Launch();
    AgreeScene* terms = Terms();
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->termsBox()->getPosition(), Vec2(360, 690));
    EXPECT_EQ(terms->personalBox()->getPosition(), Vec2(360, 50));
    for (engine::Sprite* box : {terms->termsBox(), terms->personalBox()}) {
        EXPECT_EQ(box->getLocalZOrder(), 10);
        EXPECT_EQ(box->getContentSize(), engine::Size(120, 80));
    }
    for (engine::Sprite* tick : {terms->termsTick(), terms->personalTick()}) {
        EXPECT_EQ(tick->getPosition(), Vec2(50, 35));
        EXPECT_FALSE(tick->isVisible());
    }

    engine::ScrollView* termsText = TextView(terms->termsBox());
    engine::ScrollView* personalText = TextView(terms->personalBox());
    ASSERT_NE(termsText, nullptr);
    ASSERT_NE(personalText, nullptr);
    EXPECT_EQ(termsText->viewSize(), engine::Size(694, 514));
    EXPECT_EQ(termsText->getPosition(), Vec2(13, 13));
    // 38 and 15 lines, entry 0 on top; missing entries are empty lines.
    const std::vector<std::string> lines = TextLines(termsText);
    ASSERT_EQ(lines.size(), 38u);
    EXPECT_EQ(lines[0], "Article 1 (Purpose)");
    EXPECT_EQ(lines[1], "These terms set out the rights and duties of the player.");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(TextLines(personalText).size(), 15u);
    EXPECT_EQ(TextLines(personalText)[0], "Personal information handled");
    // It starts at the top: the first line's top edge at the view's.
    EXPECT_EQ(termsText->offset(), termsText->minOffset());
    EXPECT_GE(termsText->contentSize().height, 514.f);
}

TEST_F(TermsScene, APressDimsTheBoxAndOnlyALiftOnItToggles) {
    Launch();  // no terms file: empty texts, the boxes still work
    AgreeScene* terms = Terms();
    ASSERT_NE(terms, nullptr);
    engine::Sprite* box = terms->termsBox();
    const Vec2 on = box->getPosition();
    const Vec2 off = on + Vec2(0, 200);

    harness->touchDown(on.x, on.y);
    Step();
    EXPECT_EQ(box->getOpacity(), 100);
    EXPECT_EQ(terms->termsTick()->getOpacity(), 100);  // its tick dims with it
    harness->touchMove(off.x, off.y);
    Step();
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_EQ(terms->termsTick()->getOpacity(), 255);
    harness->touchUp(off.x, off.y);
    Step();
    EXPECT_FALSE(terms->isTermsTicked());

    // Off and back on: the lift toggles it, and the box is restored.
    harness->touchDown(on.x, on.y);
    Step();
    harness->touchMove(off.x, off.y);
    Step();
    harness->touchMove(on.x + 50, on.y);
    Step();
    EXPECT_EQ(box->getOpacity(), 100);
    harness->touchUp(on.x + 50, on.y);
    Step();
    EXPECT_TRUE(terms->isTermsTicked());
    EXPECT_TRUE(terms->termsTick()->isVisible());
    EXPECT_EQ(box->getOpacity(), 255);
    // A press elsewhere dims nothing and toggles nothing.
    Tap({360, 400});
    EXPECT_TRUE(terms->isTermsTicked());
    EXPECT_FALSE(terms->isPersonalTicked());
}

TEST_F(TermsScene, TheSecondTickMovesOnOnceAndNothingIsStored) {
    const struct {
        std::optional<std::string> country;
        const char* next;
    } cases[] = {{std::nullopt, "IntroScene"}, {"FR", "GdprScene"}};
    for (const auto& c : cases) {
        fs::remove_all(writable);
        fs::create_directories(writable);
        SetCountry(c.country);
        Launch();
        AgreeScene* terms = Terms();
        ASSERT_NE(terms, nullptr);
        TapNode(terms->termsBox());
        TapNode(terms->termsBox());  // unticked again
        TapNode(terms->personalBox());
        Frames(20);
        EXPECT_EQ(SceneName(), "AgreeScene");
        EXPECT_FALSE(terms->isTermsTicked());
        EXPECT_TRUE(terms->isPersonalTicked());

        log.clear();
        engine::RefPtr<AgreeScene> keep(terms);
        TapNode(terms->termsBox());
        ASSERT_TRUE(engine::Director::instance().inTransition()) << c.next;
        engine::Node* arrived = Running<engine::Node>();
        EXPECT_EQ(SceneName(), c.next);
        // A tick during the fade (the box unticked and ticked again) changes nothing.
        terms->callback_btn(static_cast<int>(AgreeScene::Button_Type::UserContent));
        terms->callback_btn(static_cast<int>(AgreeScene::Button_Type::UserContent));
        Advance(0.5);
        EXPECT_EQ(SceneLines(c.next), 1) << c.next;
        if (std::string(c.next) == "IntroScene") {
            EXPECT_EQ(Running<engine::Node>(), arrived);
        }
        // The choice is never saved: no record, no settings.
        EXPECT_FALSE(fs::exists(writable / "userInfo.json"));
        EXPECT_FALSE(fs::exists(writable / "hardwareInfo.json"));
        keep = nullptr;
    }
}

TEST_F(TermsScene, TheBackKeyEndsTheApplicationAtOnce) {
    Launch();
    ASSERT_NE(Terms(), nullptr);
    harness->keyDown(engine::KeyCode::BACK);
    Step();
    EXPECT_FALSE(harness->isEnded());  // a press does nothing
    harness->keyUp(engine::KeyCode::BACK);
    Step();
    EXPECT_TRUE(harness->isEnded());
}

TEST_F(TermsScene, TheLogoShowsOneAndAHalfSecondsThenTheMainMenu) {
    for (bool returning : {false, true}) {
        fs::remove_all(writable);
        fs::create_directories(writable);
        if (returning) WriteRecord();
        MainManager::GetInstance()->languageCode = 2;  // no terms scene
        Launch();
        ASSERT_EQ(SceneName(), "IntroScene");
        Advance(IntroScene::kShowSeconds - 0.05);
        EXPECT_EQ(SceneName(), "IntroScene");
        EXPECT_FALSE(engine::Director::instance().inTransition());
        Advance(0.1);
        EXPECT_EQ(SceneName(), "MainScene") << returning;
        EXPECT_TRUE(engine::Director::instance().inTransition());
        SettleFade();
        EXPECT_NE(Running<MainScene>(), nullptr);
    }
}

}  // namespace
}  // namespace fronttest

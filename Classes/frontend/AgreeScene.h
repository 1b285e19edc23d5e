#pragma once
// The first-run terms scene: two scrolling texts (the terms of service and
// the handling of personal information) from "res/agree/agree_k.xml", each
// with a checkbox under it. Once both boxes are ticked the game moves on to
// the consent scene (when consent is due) or the logo scene; the back key
// ends the application. Nothing is stored: the scene comes back at every
// launch that counts as a first run.

#include <cstdint>
#include <map>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/dictionary.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

class AgreeScene : public engine::Layer {
public:
    // The touch targets; 1 stands for none.
    enum class Button_Type : int32_t { None = 1, AgreeContent = 2, UserContent = 3 };

    // Lines of the two texts in the terms file, from entry 0 at the top.
    static constexpr int kAgreeLines = 38;  // "agree_content_%d"
    static constexpr int kUserLines = 15;   // "user_content_%d"

    AgreeScene();
    ~AgreeScene() override;
    static AgreeScene* create();
    // A new scene holding one new layer of this class.
    static engine::Scene* createScene();
    bool init() override;

    // Toggles the checkbox of that type, then checkAgree; other values do nothing.
    void callback_btn(int type);
    // Moves on, once, when both boxes are ticked.
    void checkAgree();
    // Dims or restores a checkbox and its tick, while a target is touched.
    void setTouchObjectOpacity(engine::Node* node, float opacity);

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onKeyPressed(engine::KeyCode code, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    // The state, for the screen's readers.
    bool isTermsTicked() const { return termsTicked; }
    bool isPersonalTicked() const { return personalTicked; }
    engine::Sprite* termsBox() const { return termsBoxSprite; }
    engine::Sprite* personalBox() const { return personalBoxSprite; }
    engine::Sprite* termsTick() const { return termsTickSprite; }
    engine::Sprite* personalTick() const { return personalTickSprite; }

private:
    // A scrolling text of `lines` entries of the dictionary under `format`,
    // placed on `panel`; returns the last label built.
    engine::Label* BuildText(engine::Node* panel, const char* format, int lines);
    // The checkbox at the panel's lower-left corner + (360, -50), with its hidden tick.
    engine::Sprite* BuildCheckbox(engine::Node* panel, engine::Sprite** tick);

    engine::RefPtr<engine::Dictionary> termsDictionary;
    bool termsTicked = false;
    bool personalTicked = false;
    engine::Label* personalLabel = nullptr;
    engine::Label* termsLabel = nullptr;
    engine::Sprite* termsBoxSprite = nullptr;
    engine::Sprite* termsTickSprite = nullptr;
    engine::Sprite* personalBoxSprite = nullptr;
    engine::Sprite* personalTickSprite = nullptr;
    std::map<engine::Node*, Button_Type> targets;
    std::map<engine::Node*, Button_Type>::iterator targetCursor;
    engine::Node* touchedNode = nullptr;
    Button_Type touchedType = Button_Type::None;

    engine::RefPtr<engine::TouchListener> touchListener;
    engine::RefPtr<engine::KeyboardListener> keyListener;
    bool moving = false;  // the scene change has been asked for
};

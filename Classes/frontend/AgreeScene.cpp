/*
 * Shows two scrolling texts with a checkbox each and leaves for the next scene once both are
 * ticked. init builds the panels, texts and boxes and records each box in a map from node to
 * button type. Touch handlers look up that map, remember the touched box between began and ended,
 * and pass its type to callback_btn, which flips the tick and calls checkAgree. Listeners live
 * only between onEnter and onExit.
 */
#include "frontend/AgreeScene.h"

#include <algorithm>
#include <cstdio>

#include "core/MainManager.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/transition.h"
#include "engine/ui/nine_slice_sprite.h"
#include "engine/ui/scroll_view.h"
#include "frontend/GdprManager.h"
#include "frontend/GdprScene.h"
#include "frontend/IntroScene.h"

using engine::Vec2;

namespace {

const char* const kTermsFile = "res/agree/agree_k.xml";
const char* const kPanelImage = "res/agree/popup.png";
const char* const kBoxImage = "res/agree/notice_check_00.png";
const char* const kTickImage = "res/agree/notice_check_01.png";
const engine::Size kPanelSize(720, 540);
// The panel size less a margin of 13 on each side: 720 - 26 = 694 and 540 - 26 = 514. BuildText
// places the view at (13, 13) to match, so change the three together.
const engine::Size kTextView(694, 514);
constexpr float kTextSize = 20.f;
constexpr uint8_t kDimmed = 100;

// A scrolling text that shows whole lines only: a label that the view's top
// or bottom edge would cut through is hidden until it is scrolled wholly
// into view, at rest and while the finger drags.
class WholeLineView : public engine::ScrollView {
public:
    static WholeLineView* create(const engine::Size& viewSize, engine::Node* text) {
        return engine::createRef<WholeLineView>(viewSize, text);
    }

protected:
    void offsetChanged() override {
        // A hair of slack for the sums of label heights.
        constexpr float kSlack = 0.01f;
        // Adding the offset turns a label's box from container space into view space, where the
        // visible range runs from 0 to the view height. With an offset of -300 and a height of
        // 514, a label from 290 to 314 lands at -10 to 14 and is hidden, while one from 300 to 324
        // lands at 0 to 24 and shows. A label taller than the view could never show.
        const float base = offset().y, top = viewSize().height;
        for (engine::Node* line : container()->getChildren()) {
            const engine::Rect box = line->boundingBox();
            line->setVisible(base + box.minY() >= -kSlack && base + box.maxY() <= top + kSlack);
        }
    }
};

}  // namespace

// The dictionary is loaded here because init reads the texts from it through BuildText.
AgreeScene::AgreeScene() : termsDictionary(engine::Dictionary::createFromFile(kTermsFile)) {
    targetCursor = targets.end();
}

AgreeScene::~AgreeScene() = default;

AgreeScene* AgreeScene::create() { return engine::createRef<AgreeScene>(); }

engine::Scene* AgreeScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    AgreeScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool AgreeScene::init() {
    if (!engine::Layer::init()) return false;
    termsTicked = false;
    personalTicked = false;
    const Vec2 safe = MainManager::GetInstance()->safeareaScale;
    setScale(safe.x, safe.y);
    const engine::Size visible = engine::Director::instance().visibleSize();
    const float w = visible.width, h = visible.height;

    engine::Sprite* backdrop = engine::Sprite::createSolid({720, 1280});
    if (!backdrop) return false;
    backdrop->setColor({40, 40, 40});
    backdrop->setPosition(w / 2, h / 2);
    // Cancels the layer's own scale, so the backdrop keeps its full size while the rest shrinks or
    // grows: at a safe scale of 0.9 the product is 0.9 * (1 / 0.9) = 1. Neither component of the
    // safe scale may be zero.
    backdrop->setScale(1 / safe.x, 1 / safe.y);
    addChild(backdrop);

    // The terms of service above, the handling of personal information below.
    const float panelY[2] = {h / 2 + 370, 370};
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* panel = engine::NineSliceSprite::create(kPanelImage);
        if (!panel) return false;
        // Size, position and parent must be set before BuildCheckbox runs, since it places the box
        // from the panel's bounding box.
        panel->setContentSize(kPanelSize);
        panel->setPosition(w / 2, panelY[i]);
        addChild(panel);
        if (i == 0) {
            termsLabel = BuildText(panel, "agree_content_%d", kAgreeLines);
            termsBoxSprite = BuildCheckbox(panel, &termsTickSprite);
        } else {
            personalLabel = BuildText(panel, "user_content_%d", kUserLines);
            personalBoxSprite = BuildCheckbox(panel, &personalTickSprite);
        }
    }
    // A missing box or tick makes the whole scene fail, so later code can use the box and tick
    // sprites without null checks. The text labels are not checked.
    if (!termsBoxSprite || !personalBoxSprite) return false;
    targets[termsBoxSprite] = Button_Type::AgreeContent;
    targets[personalBoxSprite] = Button_Type::UserContent;
    return true;
}

// Stacks the labels upwards from y = 0 by their measured heights, so entries that wrap to
// different heights still meet without gaps. The format must hold exactly one integer conversion,
// and the finished key must fit in 32 bytes with its terminator; "agree_content_37" takes 17.
engine::Label* AgreeScene::BuildText(engine::Node* panel, const char* format, int lines) {
    engine::Layer* text = engine::Layer::create();
    if (!text) return nullptr;
    engine::Label* last = nullptr;
    float y = 0;
    // Built from the last entry up, so entry 0 ends at the top.
    for (int n = lines - 1; n >= 0; --n) {
        char key[32];
        std::snprintf(key, sizeof key, format, n);
        engine::Label* label = engine::Label::createSystem(termsDictionary->get(key), "", kTextSize,
                                                           {kTextView.width, 0}, engine::HAlign::Left);
        // A skipped entry adds nothing to y, so the entries around it close up.
        if (!label) continue;
        label->setTextColor(engine::Color4B::BLACK);
        label->setAnchorPoint({0.5f, 0.f});
        label->setPosition(kTextView.width / 2, y);
        y += label->getContentSize().height;
        text->addChild(label);
        // The loop runs down to entry 0, so this ends as the topmost label that could be created.
        last = label;
    }
    engine::ScrollView* view = WholeLineView::create(kTextView, text);
    if (!view) return last;
    view->setDirection(engine::ScrollView::Direction::Vertical);
    // The content is never lower than the view. Labels adding up to 912 give a content height of
    // 912, and an offset of 514 - 912 = -398 brings its top to the view's top; labels adding up to
    // 360 give 514. The offset is set afterwards because it depends on this size.
    view->setContentSize({kTextView.width, std::max(kTextView.height, y)});
    view->setOffset(view->minOffset());  // the top shows
    view->setAnchorPoint(Vec2::ZERO);
    view->setPosition(13, 13);
    panel->addChild(view);
    return last;
}

// Returns the box and hands the tick back through the pointer; null means that either image
// failed.
engine::Sprite* AgreeScene::BuildCheckbox(engine::Node* panel, engine::Sprite** tick) {
    engine::Sprite* box = engine::Sprite::create(kBoxImage);
    *tick = engine::Sprite::create(kTickImage);
    if (!box || !*tick) return nullptr;
    const engine::Rect bounds = panel->boundingBox();
    box->setPosition(bounds.origin + Vec2(360, -50));
    // The box is a child of the layer, not of the panel, so its bounding box is in the same space
    // as the touch points that the handlers convert. The tick is a child of the box and moves and
    // dims with it.
    addChild(box, 10);
    (*tick)->setPosition(50, 35);
    (*tick)->setVisible(false);
    box->addChild(*tick);
    return box;
}

// Fresh listeners are made at every entry. Their callbacks hold a bare pointer to this layer, so
// onExit has to remove them before the layer can go away.
void AgreeScene::onEnter() {
    engine::Layer::onEnter();
    engine::EventDispatcher& dispatcher = engine::Director::instance().dispatcher();
    touchListener = engine::TouchListener::create();
    if (touchListener) {
        touchListener->setSwallow(true);
        touchListener->began = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
        touchListener->moved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
        touchListener->ended = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
        touchListener->cancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
        dispatcher.addListener(touchListener.get(), this);
    }
    keyListener = engine::KeyboardListener::create();
    if (keyListener) {
        keyListener->pressed = [this](engine::KeyCode c, engine::Event* e) { onKeyPressed(c, e); };
        keyListener->released = [this](engine::KeyCode c, engine::Event* e) { onKeyReleased(c, e); };
        dispatcher.addListener(keyListener.get(), this);
    }
}

void AgreeScene::onExit() {
    engine::Layer::onExit();
    engine::EventDispatcher& dispatcher = engine::Director::instance().dispatcher();
    dispatcher.removeListener(touchListener.get());
    dispatcher.removeListener(keyListener.get());
    touchListener = nullptr;
    keyListener = nullptr;
}

// Goes through all targets and keeps the hit one with the highest z order. The map is ordered by
// pointer, which says nothing about what is in front; on equal z order the first one found stays.
// The result is true even when nothing was hit, which is why the later handlers check touchedNode.
bool AgreeScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 at = toNodeSpace(touch->location());
    for (targetCursor = targets.begin(); targetCursor != targets.end(); ++targetCursor) {
        engine::Node* node = targetCursor->first;
        if (!node->boundingBox().containsPoint(at)) continue;
        if (!touchedNode) {
            touchedNode = node;
            // The type must be set before the opacity call, which does nothing while the type is
            // None.
            touchedType = targetCursor->second;
            setTouchObjectOpacity(node, kDimmed);
        } else if (node->getLocalZOrder() > touchedNode->getLocalZOrder()) {
            setTouchObjectOpacity(touchedNode, 255);
            touchedNode = node;
            touchedType = targetCursor->second;
            setTouchObjectOpacity(node, kDimmed);
        }
    }
    return true;
}

void AgreeScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!touchedNode) return;
    const bool inside = touchedNode->boundingBox().containsPoint(toNodeSpace(touch->location()));
    // Sliding off the box only restores its look; the box stays remembered, so sliding back dims
    // it again and a release there still counts.
    setTouchObjectOpacity(touchedNode, inside ? kDimmed : 255);
}

void AgreeScene::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!touchedNode) return;
    engine::Node* node = touchedNode;
    // Restored before touchedType is cleared, because setTouchObjectOpacity ignores calls while
    // the type is None.
    setTouchObjectOpacity(node, 255);
    const Button_Type type = touchedType;
    // The touch state is cleared before the callback, which may start the scene change. A release
    // outside the box ends the touch without toggling.
    touchedNode = nullptr;
    touchedType = Button_Type::None;
    if (node->boundingBox().containsPoint(toNodeSpace(touch->location()))) callback_btn(static_cast<int>(type));
}

void AgreeScene::onTouchCancelled(engine::Touch*, engine::Event*) {}

void AgreeScene::setTouchObjectOpacity(engine::Node* node, float opacity) {
    if (static_cast<int>(touchedType) == 0 || touchedType == Button_Type::None || !node) return;
    // Clamped first, because converting a float outside the range of uint8_t is undefined. The
    // value is then set on the node and its direct children, not on deeper descendants.
    const auto value = static_cast<uint8_t>(std::clamp(opacity, 0.f, 255.f));
    for (engine::Node* child : node->getChildren()) child->setOpacity(value);
    node->setOpacity(value);
}

void AgreeScene::callback_btn(int type) {
    if (type == static_cast<int>(Button_Type::AgreeContent)) {
        termsTicked = !termsTicked;
        termsTickSprite->setVisible(termsTicked);
    } else if (type == static_cast<int>(Button_Type::UserContent)) {
        personalTicked = !personalTicked;
        personalTickSprite->setVisible(personalTicked);
    } else {
        // Unknown types leave before checkAgree, so only a real toggle can trigger the scene
        // change.
        return;
    }
    checkAgree();
}

void AgreeScene::checkAgree() {
    // The change is asked for once; later ticks during the fade change nothing.
    if (moving || !termsTicked || !personalTicked) return;
    GdprManager* consent = GdprManager::getInstance();
    // The consent scene comes next when the manager exists and either of its two flags is set; a
    // missing manager leads straight to the intro scene.
    engine::Scene* next = consent && (consent->isIpChecking || consent->isShowPopup) ? GdprScene::createScene()
                                                                                     : IntroScene::createScene();
    // Leaves moving false, so a later toggle that ends with both boxes ticked tries again.
    if (!next) return;
    moving = true;
    engine::Director::instance().replaceScene(next, engine::Transition::fade(0.2f));
}

void AgreeScene::onKeyPressed(engine::KeyCode, engine::Event*) {}

void AgreeScene::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code != engine::KeyCode::BACK) return;
    // The back key works only while the touch listener exists and is enabled; after onExit the
    // pointer is null and the key is ignored.
    if (touchListener && touchListener->isEnabled()) engine::Director::instance().end();
}

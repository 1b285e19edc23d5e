/*
 * Small builders that put together a popup's nodes, and the steps that end it. They keep no state
 * of their own: the `closed` flag and the callback belong to the popup and come in by reference,
 * so that Close can change both. Prepare and the node builders serve the set-up; later a back key
 * goes through DeferBackKey to a handler that is expected to finish in Close. Image names that
 * depend on the language start from LanguageIndex.
 */
#include "frontend/PopupUtil.h"

#include <utility>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/MyUtil.h"
#include "engine/actions/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/ui/button.h"
#include "engine/ui/nine_slice_sprite.h"

using engine::Vec2;

namespace PopupUtil {

namespace {

constexpr int kLanguageCount = 16;
constexpr int kKorean = 0;
constexpr int kJapanese = 2;
constexpr int kMaskBits = 32;
constexpr float kStepSpacing = 80.f;

}  // namespace

void Prepare(engine::Layer* popup) {
    const Vec2 scale = MainManager::GetInstance()->safeareaScale;
    popup->setScale(scale.x, scale.y);
    popup->setKeyboardEnabled(true);
}

engine::Node* AddRoot(engine::Node* popup, uint8_t dimOpacity) {
    engine::Node* root = engine::Node::create();
    popup->addChild(root, 0);
    if (dimOpacity > 0) root->addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, dimOpacity)), -2);
    return root;
}

engine::NineSliceSprite* AddPanel(engine::Node* root, float y) {
    engine::NineSliceSprite* panel = engine::NineSliceSprite::createFromFrame("popup.webp");
    panel->setContentSize({673, 414});
    panel->setPosition(engine::Director::instance().visibleSize().width / 2, y);
    root->addChild(panel, -1);
    return panel;
}

engine::Button* MakeButton(std::string_view frame, Callback handler) {
    engine::Button* button = engine::Button::create(frame, frame);
    button->pressedImage()->setColor(engine::Color3B::GRAY);
    button->onClick([handler = std::move(handler)](engine::Ref*) {
        if (handler) handler();
    });
    return button;
}

engine::Sprite* AddSprite(engine::Node* parent, std::string_view frame, Vec2 position, int z) {
    engine::Sprite* sprite = engine::Sprite::createFromFrame(frame);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

bool Close(engine::Node* popup, bool& closed, Callback& callback, bool click) {
    if (closed) return false;
    // Set before the callback runs, so a callback that comes back into Close gets false instead of
    // starting a second outcome.
    closed = true;
    // The callback may drop the last other reference to the popup; this one keeps it valid for the
    // parent check below.
    engine::RefPtr<engine::Node> keep(popup);
    if (click) AudioManager::GetInstance()->playEffect(kClickSound);
    // Taken out first: the callback may end what holds it.
    Callback outcome = std::exchange(callback, nullptr);
    if (outcome) outcome();
    if (popup->getParent()) popup->removeFromParent(true);
    return true;
}

void DeferBackKey(engine::Node* popup, engine::KeyCode code, Callback handler) {
    if (code != engine::KeyCode::BACK) return;
    // Nothing here limits how often the key queues a call, so the handler must bear being run
    // twice, as one that goes through Close does.
    popup->runAction(engine::Call::create(std::move(handler)));
}

int LanguageIndex() {
    const int code = MainManager::GetInstance()->languageCode;
    // A code outside 0 to 15, such as 16 or -1, gives 0, so LanguageFrame then picks the Korean
    // image and not the plain one.
    return MyUtil::ContainInt(code, 0, kLanguageCount - 1) ? code : 0;
}

std::string LanguageFrame(std::string_view base) {
    std::string name(base);
    switch (LanguageIndex()) {
        case kKorean: name += "_kr"; break;
        case kJapanese: name += "_jp"; break;
        default: break;
    }
    return name + ".webp";
}

void AddShines(engine::Node* parent, Vec2 position, int z, int spotTag, int shineTag) {
    engine::Sprite* spot = engine::Sprite::createFromFrame("shine_spot.webp");
    spot->setPosition(position);
    parent->addChild(spot, z, spotTag);
    spot->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseInOut::create(engine::ScaleTo::create(1.f, 0.9f), 2.f),
                                 engine::EaseInOut::create(engine::ScaleTo::create(1.f, 1.1f), 2.f))));

    engine::Sprite* shine = engine::Sprite::createFromFrame("shine.webp");
    shine->setContentSize({288, 288});
    shine->setOpacity(50);
    shine->setPosition(position);
    parent->addChild(shine, z, shineTag);
    shine->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseInOut::create(engine::FadeTo::create(1.f, 100), 2.f),
                                 engine::EaseInOut::create(engine::FadeTo::create(1.f, 50), 2.f))));
    // A separate action beside the fade, since both must run at once; a full turn takes 8 seconds.
    shine->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 45.f)));
}

// The first match decides a step's mark: cleared, then boss, then arrow. With `count` 5, `current`
// 2 and mask 20 (bits 2 and 4), steps 0 and 1 are ticked, step 2 has the boss mark over the
// turning marker and no arrow, step 3 stays bare and step 4 has the boss mark.
void AddWaveRow(engine::Node* row, int count, int current, int bossWaveMask, float y, float period) {
    const unsigned mask = static_cast<unsigned>(bossWaveMask);
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2.f) * kStepSpacing;
        engine::Sprite* step = AddSprite(row, "wave_step.webp", {x, y});
        // Lets a fade of the row reach the marks inside the step, as the wave notice needs.
        step->setCascadeOpacity(true);
        const Vec2 centre(step->getContentSize().width / 2, step->getContentSize().height / 2);
        if (i == current) {
            engine::Sprite* marker = AddSprite(step, "wave_ing.webp", centre);
            marker->runAction(engine::RepeatForever::create(engine::RotateBy::create(period / 5.f, 90.f)));
        }
        // Shifting a 32-bit value by 32 or more is undefined, so steps from 32 on count as
        // ordinary waves.
        const bool boss = i < kMaskBits && (mask >> i & 1u) != 0;
        if (i < current) {
            AddSprite(step, "wave_clear.webp", centre);
        } else if (boss) {
            AddSprite(step, "wave_boss.webp", centre);
        } else if (i == current) {
            engine::Sprite* arrow = AddSprite(step, "wave_arrow.webp", centre + Vec2(2, 0));
            arrow->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::EaseIn::create(engine::FadeOut::create(period / 10.f), 3.f),
                                         engine::EaseOut::create(engine::FadeIn::create(period / 10.f), 3.f))));
        }
        // Each dot lies midway between step i and the one before: five steps stand at -160 to 160,
        // and dot 1 at -120. Step 0 has none before it, hence the test.
        if (i > 0)
            AddSprite(row, "wave_spot.webp",
                      {(static_cast<float>(i) - static_cast<float>(count) / 2.f) * kStepSpacing, y});
    }
}

}  // namespace PopupUtil

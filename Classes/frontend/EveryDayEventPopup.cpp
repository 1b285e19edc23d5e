/*
 * Builds the seven-stamp card and plays the landing of today's stamp. CreateLayer drives it in a
 * fixed order: create runs init, which builds the nodes, then the checked day is stored, OnRefresh
 * shows the stamps up to it and OnAnimation restarts today's from invisible. The stored day is the
 * only thing both methods read, so it must be set before either runs. OK and the back key end in
 * the same handler.
 */
#include "frontend/EveryDayEventPopup.h"

#include <utility>

#include "core/MyUtil.h"
#include "engine/actions/actions.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/ui/button.h"
#include "frontend/PopupUtil.h"

using engine::Vec2;

namespace {

// The stamps on the card, day 0 to 6: four on the upper row, three on the lower.
constexpr Vec2 kStampAt[EveryDayEventPopup::kDays] = {{95, 476}, {265, 476}, {435, 476}, {605, 476},
                                                      {95, 280}, {265, 280}, {435, 280}};
// Landing and rest run one after the other, so input is held for 0.5 + 0.5 = 1 second.
constexpr float kLandSeconds = 0.5f;
constexpr float kRestSeconds = 0.5f;

engine::EventDispatcher& Dispatcher() { return engine::Director::instance().dispatcher(); }

}  // namespace

EveryDayEventPopup* EveryDayEventPopup::create() { return engine::createRef<EveryDayEventPopup>(); }

EveryDayEventPopup* EveryDayEventPopup::CreateLayer(int dayIndex, std::function<void()>&& onOk) {
    EveryDayEventPopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    // The stored day indexes stamps without a further check, so it has to be in range here: 6
    // stays 6, while 7 or -1 becomes 0.
    popup->dayIndex = MyUtil::ContainInt(dayIndex, 0, kDays - 1) ? dayIndex : 0;
    popup->okCallback = std::move(onOk);
    popup->OnRefresh();
    popup->OnAnimation();
    return popup;
}

bool EveryDayEventPopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    return true;
}

void EveryDayEventPopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);
    const engine::Size visible = engine::Director::instance().visibleSize();
    card = PopupUtil::AddSprite(root, PopupUtil::LanguageFrame("everyday"),
                                {visible.width / 2, visible.height / 2 - 94}, -1);
    // Language index 0 has an image of its own; every other index shares everyday_ok.webp.
    const char* ok = PopupUtil::LanguageIndex() == 0 ? "everyday_ok_kr.webp" : "everyday_ok.webp";
    okButton = PopupUtil::MakeButton(ok, [this] { OnClick_Ok(nullptr); });
    okButton->setDisabledImage(ok);
    okButton->setPosition(361, 100);
    card->addChild(okButton);
    // The stamps are children of the card, so kStampAt is measured in the card's own coordinates
    // and moves with it.
    const std::string stamp = PopupUtil::LanguageFrame("gotit");
    for (int day = 0; day < kDays; ++day) stamps[day] = PopupUtil::AddSprite(card, stamp, kStampAt[day]);
}

void EveryDayEventPopup::OnRefresh() {
    // With dayIndex 2, stamps 0, 1 and 2 show and 3 to 6 are hidden.
    for (int day = 0; day < kDays; ++day) stamps[day]->setVisible(day <= dayIndex);
}

void EveryDayEventPopup::OnAnimation() {
    engine::Sprite* today = stamps[dayIndex];
    today->setOpacity(0);
    today->setScale(2);
    // Held from this moment, so that not even the first frame's touch reaches OK.
    Dispatcher().pauseListeners(this, true);
    // The first step pauses again, this time from within the running action. The fade and the
    // shrink run side by side, and input comes back only after the rest.
    today->runAction(engine::Sequence::create(
        engine::Call::create([this] { Dispatcher().pauseListeners(this, true); }),
        engine::Spawn::create(engine::FadeIn::create(kLandSeconds), engine::ScaleTo::create(kLandSeconds, 1.f)),
        engine::Delay::create(kRestSeconds), engine::Call::create([this] {
            Dispatcher().resumeListeners(this, true);
            OnRefresh();
        })));
}

// The button and the back key both come through here, so they hand Close the same closed flag and
// callback.
void EveryDayEventPopup::OnClick_Ok(engine::Ref*) { PopupUtil::Close(this, closed, okCallback); }

void EveryDayEventPopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    PopupUtil::DeferBackKey(this, code, [this] { OnClick_Ok(nullptr); });
}

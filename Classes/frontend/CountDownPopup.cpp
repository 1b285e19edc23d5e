/*
 * Builds four bitmap numbers stacked in the middle of a window and plays them in turn, each
 * number's action sequence ending in a call that starts the next. The nodes have to exist before
 * index 0 is started, because an empty list would take the closing branch at once. Running past
 * the end of the list is what closes the popup.
 */
#include "frontend/CountDownPopup.h"

#include <utility>

#include "engine/actions/actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "frontend/PopupUtil.h"

CountDownPopup* CountDownPopup::create() { return engine::createRef<CountDownPopup>(); }

CountDownPopup* CountDownPopup::CreateLayer(std::function<void()>&& onDone) {
    CountDownPopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    popup->doneCallback = std::move(onDone);
    return popup;
}

bool CountDownPopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    ShowImageAnimation(0);
    return true;
}

void CountDownPopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);
    engine::Sprite* window = PopupUtil::AddSprite(root, "wave_window.webp", {360, 558}, -1);
    window->setCascadeOpacity(true);
    PopupUtil::AddSprite(window, "start.webp", {360, 270});
    const engine::Size size = window->getContentSize();
    // All four share one position and start at opacity 0, so a number is seen only while its own
    // sequence runs.
    for (const char* text : {"3", "2", "1", "0"}) {
        engine::Label* number = engine::Label::createBitmap("fonts/wave.fnt", text);
        number->setPosition(size.width / 2, size.height / 2);
        number->setOpacity(0);
        number->setScale(2);
        window->addChild(number);
        numbers.push_back(number);
    }
}

void CountDownPopup::ShowImageAnimation(int index) {
    // After "0" at index 3 the chain calls in with index 4, which equals numbers.size(), and ends
    // here.
    if (index < 0 || static_cast<size_t>(index) >= numbers.size()) {
        PopupUtil::Close(this, closed, doneCallback, false);
        return;
    }
    engine::Label* number = numbers[static_cast<size_t>(index)];
    number->runAction(engine::Sequence::create(
        engine::Call::create([number] { number->setScale(4); }),
        engine::Spawn::create(engine::FadeIn::create(0.25f), engine::ScaleTo::create(0.25f, 2.f)),
        engine::Delay::create(0.5f), engine::FadeOut::create(0.25f),
        engine::Call::create([this, index] { ShowImageAnimation(index + 1); })));
}

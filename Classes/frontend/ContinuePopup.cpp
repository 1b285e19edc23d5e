#include "frontend/ContinuePopup.h"

#include <utility>

#include "core/MainManager.h"
#include "frontend/PopupPlaceholder.h"

ContinuePopup* ContinuePopup::create() { return engine::createRef<ContinuePopup>(); }

ContinuePopup* ContinuePopup::CreateLayer(GameMode mode, int stage, int currentWave, int waveCount, int bossWaveMask,
                                          int price, std::function<void()>&& onYes, std::function<void()>&& onNo) {
    ContinuePopup* popup = create();
    if (!popup) return nullptr;
    popup->mode = mode;
    popup->stage = stage;
    popup->currentWave = currentWave;
    popup->waveCount = waveCount;
    popup->bossWaveMask = bossWaveMask;
    popup->price = price;
    popup->yesCallback = std::move(onYes);
    popup->noCallback = std::move(onNo);
    return popup;
}

void ContinuePopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] {
        const bool affordable = MainManager::GetInstance()->GetGold() >= price;
        return affordable ? &yesCallback : &noCallback;
    });
}

#include "frontend/WaveNoticePopup.h"

#include <utility>

#include "frontend/PopupPlaceholder.h"

WaveNoticePopup* WaveNoticePopup::create() { return engine::createRef<WaveNoticePopup>(); }

WaveNoticePopup* WaveNoticePopup::CreateLayer(GameMode mode, int stage, int currentWave, int waveCount,
                                              int bossWaveMask, std::function<void()>&& onDone) {
    WaveNoticePopup* popup = create();
    if (!popup) return nullptr;
    popup->mode = mode;
    popup->stage = stage;
    popup->currentWave = currentWave;
    popup->waveCount = waveCount;
    popup->bossWaveMask = bossWaveMask;
    popup->doneCallback = std::move(onDone);
    return popup;
}

void WaveNoticePopup::onEnter() {
    engine::Layer::onEnter();
    PopupPlaceholder::AnswerOnEnter(this, answerQueued, [this] { return &doneCallback; });
}

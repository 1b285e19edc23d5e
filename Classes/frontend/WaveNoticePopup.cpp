/*
 * Shows the number of the current wave for a set time and then closes itself, or sooner on the
 * back key. CreateLayer has the nodes made first, then stores the parameters and the time, and
 * calls OnRefresh last to fill the nodes and start the fade, while update counts the time down.
 * Both ways out meet in End, whose `closed` flag lets the done callback run at most once.
 */
#include "frontend/WaveNoticePopup.h"

#include <string>
#include <utility>

#include "core/MetaInfo.h"
#include "engine/actions/actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "frontend/PopupUtil.h"

WaveNoticePopup::WaveNoticePopup() { scheduleUpdate(); }

WaveNoticePopup::~WaveNoticePopup() { unscheduleUpdate(); }

WaveNoticePopup* WaveNoticePopup::create() { return engine::createRef<WaveNoticePopup>(); }

WaveNoticePopup* WaveNoticePopup::CreateLayer(GameMode mode, int stage, int currentWave, int waveCount,
                                              int bossWaveMask, std::function<void()>&& onDone) {
    WaveNoticePopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    popup->mode = mode;
    popup->stage = stage;
    popup->currentWave = currentWave;
    popup->waveCount = waveCount;
    popup->bossWaveMask = bossWaveMask;
    const MetaInfo* meta = MetaInfo::GetInstance();
    popup->timeLeft = meta->waveNoticeTimes[mode == GameMode::Infinity ? 1 : 0];
    popup->doneCallback = std::move(onDone);
    popup->OnRefresh();
    return popup;
}

bool WaveNoticePopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    return true;
}

void WaveNoticePopup::OnSetNodes() {
    root = engine::Node::create();
    // The root, the row and the window all cascade their opacity; a level without it would keep
    // its children opaque during the fade.
    root->setCascadeOpacity(true);
    addChild(root, 0);

    const engine::Size visible = engine::Director::instance().visibleSize();
    row = engine::Node::create();
    row->setCascadeOpacity(true);
    row->setPosition(visible.width / 2, visible.height / 2);
    root->addChild(row);

    engine::Sprite* window = PopupUtil::AddSprite(root, "wave_window.webp", {360, 558}, -1);
    window->setCascadeOpacity(true);
    PopupUtil::AddSprite(window, "wave.webp", {360, 270});
    waveLabel = engine::Label::createBitmap("fonts/wave.fnt", "");
    waveLabel->setPosition(360, 212);
    window->addChild(waveLabel);
}

void WaveNoticePopup::OnRefresh() {
    // `timeLeft` is still the full time here, because CreateLayer has just set it and update has
    // not yet reduced it. In stage mode a second call would add another row.
    const float period = timeLeft;
    // Waves count from 0, so wave 0 is shown as 1.
    waveLabel->setString(std::to_string(currentWave + 1));
    if (mode == GameMode::Stage) PopupUtil::AddWaveRow(row, waveCount, currentWave, bossWaveMask, -164.f, period);
    else waveLabel->setScale(2);
    root->setOpacity(0);
    // The three parts add up to the period: 3 seconds give 0.3 fading in, 2.4 shown and 0.3 fading
    // out, so the notice has faded by the time update ends it.
    root->runAction(engine::Sequence::create(engine::EaseOut::create(engine::FadeIn::create(period / 10.f), 2.f),
                                             engine::Delay::create(period * 8.f / 10.f),
                                             engine::EaseIn::create(engine::FadeOut::create(period / 10.f), 2.f)));
}

// Once the time has run out the notice ends one action step later, without
// a sound.
void WaveNoticePopup::update(float dt) {
    timeLeft -= dt;
    // update may run again before the queued call does, and the flag keeps it from queueing
    // another.
    if (timeLeft < 0.f && !endQueued) {
        endQueued = true;
        runAction(engine::Call::create([this] { End(false); }));
    }
}

void WaveNoticePopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    PopupUtil::DeferBackKey(this, code, [this] { End(true); });
}

void WaveNoticePopup::End(bool click) { PopupUtil::Close(this, closed, doneCallback, click); }

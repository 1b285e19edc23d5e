/*
 * Runs a timed offer to continue for gold and reports the answer through one of two callbacks.
 * CreateLayer is the way in: create builds the nodes with empty labels, then the play's values are
 * stored, and OnRefresh writes them into the labels. From then on update counts timeLeft down each
 * frame, and a network message can refresh the gold shown. The buttons, the back key and the end
 * of the time all finish in OnClick_Yes or OnClick_No, which close the popup.
 */
#include "frontend/ContinuePopup.h"

#include <string>
#include <utility>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/ui/button.h"
#include "frontend/PopupUtil.h"

ContinuePopup::ContinuePopup() {
    scheduleUpdate();
    // The callback holds a bare pointer to this popup and is registered under it as the key, so
    // the destructor must remove it with the same key.
    NetworkManager::GetInstance()->PushRefreshCallback(this, [this](signed char* m) { OnReceiveMessage(m); });
}

ContinuePopup::~ContinuePopup() {
    unscheduleUpdate();
    NetworkManager::GetInstance()->PopRefreshCallback(this);
}

ContinuePopup* ContinuePopup::create() { return engine::createRef<ContinuePopup>(); }

ContinuePopup* ContinuePopup::CreateLayer(GameMode mode, int stage, int currentWave, int waveCount, int bossWaveMask,
                                          int price, std::function<void()>&& onYes, std::function<void()>&& onNo) {
    ContinuePopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    popup->mode = mode;
    popup->stage = stage;
    popup->currentWave = currentWave;
    popup->waveCount = waveCount;
    popup->bossWaveMask = bossWaveMask;
    popup->price = price;
    // Set before OnRefresh, which passes the time left on to the wave row.
    popup->timeLeft = MetaInfo::GetInstance()->continueTime;
    popup->yesCallback = std::move(onYes);
    popup->noCallback = std::move(onNo);
    // Must come last, since it reads the fields stored above and writes to labels made in
    // OnSetNodes.
    popup->OnRefresh();
    return popup;
}

bool ContinuePopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    return true;
}

void ContinuePopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);
    engine::Sprite* board = PopupUtil::AddSprite(root, "result_board.webp", {359, 525}, -1);

    engine::Sprite* goldPlate = PopupUtil::AddSprite(board, "gold_shop2.webp", {184, 808});
    goldLabel = engine::Label::createSystem("", "", 25);
    // Anchored at the right edge, so a longer amount grows to the left and its last digit stays in
    // place. The stage number below is anchored at its left edge and grows away from the title
    // image.
    goldLabel->setAnchorPoint({1.f, 0.5f});
    goldLabel->setPosition(195, 35);
    goldPlate->addChild(goldLabel, 10);

    titleImage = PopupUtil::AddSprite(board, "text_stage.webp", {290, 722});
    stageLabel = engine::Label::createBitmap("fonts/stage_num.fnt", "");
    stageLabel->setAnchorPoint({0.f, 0.5f});
    stageLabel->setPosition(347, 720);
    board->addChild(stageLabel);
    PopupUtil::AddSprite(board, PopupUtil::LanguageFrame("text_continue"), {314, 624});
    countDownLabel = engine::Label::createBitmap("fonts/continue_num.fnt", "");
    countDownLabel->setPosition(314, 572);
    board->addChild(countDownLabel);

    PopupUtil::AddShines(board, {315, 430}, 0);
    PopupUtil::AddSprite(board, "player.webp", {315, 430});

    waveCaption = PopupUtil::AddSprite(board, "text_wave.webp", {315, 313});
    row = engine::Node::create();
    row->setPosition(315, 235);
    board->addChild(row);

    closeButton = PopupUtil::MakeButton("close.webp", [this] { OnClick_No(nullptr); });
    closeButton->setPosition(608, 754);
    board->addChild(closeButton);
    payButton = PopupUtil::MakeButton("button_continue_cost.webp", [this] { OnClick_Yes(nullptr); });
    payButton->setPosition(313, 89);
    board->addChild(payButton);
    PopupUtil::AddSprite(payButton, "gold.webp", {100, 50});
    // The "10" is only a starting text; OnRefresh replaces it with the real price.
    priceLabel = engine::Label::createTTF("10", "fonts/arial.ttf", 30);
    priceLabel->setPosition(220, 50);
    payButton->addChild(priceLabel);
}

// Adds its wave display to the row without emptying it first, so it is meant to run once per
// popup, from CreateLayer. Modes other than the two handled here get just the price and the gold.
void ContinuePopup::OnRefresh() {
    priceLabel->setString(std::to_string(price));
    goldLabel->setString(std::to_string(MainManager::GetInstance()->GetGold()));
    if (mode == GameMode::Stage) {
        stageLabel->setString(std::to_string(stage));
        // A stage with a single wave has no progress to show, so both the caption and the row are
        // left out.
        const bool rowShown = waveCount > 1;
        waveCaption->setVisible(rowShown);
        if (rowShown) PopupUtil::AddWaveRow(row, waveCount, currentWave, bossWaveMask, 0.f, timeLeft);
    } else if (mode == GameMode::Infinity) {
        // Waves count from 0 but are shown from 1: currentWave 4 reads "5".
        engine::Label* wave = engine::Label::createBitmap("fonts/continue_num.fnt", std::to_string(currentWave + 1));
        wave->setScale(0.8f);
        wave->setPosition(0, 25);
        row->addChild(wave);
        titleImage->setFrame("text_infinity.webp");
        // Moves the title from x = 290 to 314, in line with the other centred items, because this
        // mode writes no stage number beside it.
        titleImage->setPositionX(314);
    }
}

// Shows the whole seconds left and declines, with the click, once the time
// has run out.
void ContinuePopup::update(float dt) {
    timeLeft -= dt;
    // The cast drops the fraction: 15.98 shows "15", and "0" stays up for the whole last second. A
    // slightly negative value such as -0.01 also gives "0", so no minus sign appears in the frame
    // that declines.
    countDownLabel->setString(std::to_string(static_cast<int>(timeLeft)));
    if (timeLeft < 0.f) OnClick_No(nullptr);  // the popup is gone after this
}

void ContinuePopup::OnReceiveMessage(signed char* message) {
    // Only messages starting with 'z' matter, and none are handled once closed is set. The amount
    // is read from MainManager, not from the message, and only the gold label is written, as a
    // full OnRefresh would add to the row again.
    if (!message || message[0] != 'z' || closed) return;
    goldLabel->setString(std::to_string(MainManager::GetInstance()->GetGold()));
}

// Both answers pass the same closed flag to Close and differ only in the callback. The sender is
// ignored, so the count-down and the back key can pass null.
void ContinuePopup::OnClick_Yes(engine::Ref*) { PopupUtil::Close(this, closed, yesCallback); }

void ContinuePopup::OnClick_No(engine::Ref*) { PopupUtil::Close(this, closed, noCallback); }

void ContinuePopup::OnClick_Store(engine::Ref*) { AudioManager::GetInstance()->playEffect(PopupUtil::kClickSound); }

void ContinuePopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    // The back key takes the same path as the close button, so it runs the decline callback too.
    PopupUtil::DeferBackKey(this, code, [this] { OnClick_No(nullptr); });
}

/*
 * Shows a question with three buttons, each of which closes the popup with its own callback. init
 * builds the nodes with an empty question, and CreateLayer then stores the callbacks and fills in
 * the text. The ad requests hang on the constructor and destructor, so they follow the life of the
 * object and not its place on screen.
 */
#include "frontend/ExitGamePopup.h"

#include <utility>

#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "engine/nodes/label.h"
#include "engine/ui/button.h"
#include "engine/ui/nine_slice_sprite.h"
#include "frontend/PopupUtil.h"

// Goes out before init has built any node; the destructor sends the matching hide, whichever way
// the popup ends.
ExitGamePopup::ExitGamePopup() { NetworkManager::GetInstance()->SendShowMidAd(); }

ExitGamePopup::~ExitGamePopup() { NetworkManager::GetInstance()->SendHideMidAd(); }

ExitGamePopup* ExitGamePopup::create() { return engine::createRef<ExitGamePopup>(); }

ExitGamePopup* ExitGamePopup::CreateLayer(std::function<void()>&& onYes, std::function<void()>&& onNo,
                                          std::function<void()>&& onMoreGames) {
    ExitGamePopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    popup->yesCallback = std::move(onYes);
    popup->noCallback = std::move(onNo);
    popup->moreGamesCallback = std::move(onMoreGames);
    popup->OnRefresh();
    return popup;
}

bool ExitGamePopup::init() {
    if (!engine::Layer::init()) return false;
    OnSetNodes();
    return true;
}

void ExitGamePopup::OnSetNodes() {
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);
    engine::NineSliceSprite* panel = PopupUtil::AddPanel(root, 379);

    // Left empty here: OnRefresh sets the text, so a popup made with create alone has no question
    // until that is called.
    question = engine::Label::createSystem("", "", 28, {600, 200}, engine::HAlign::Center, engine::VAlign::Center);
    question->setPosition(340, 265);
    panel->addChild(question);
    noButton = PopupUtil::MakeButton("button_no.webp", [this] { OnClick_No(nullptr); });
    noButton->setPosition(132, 90);
    panel->addChild(noButton);
    moreButton = PopupUtil::MakeButton("button_more.webp", [this] { OnClick_MoreGames(nullptr); });
    moreButton->setPosition(338, 90);
    panel->addChild(moreButton);
    yesButton = PopupUtil::MakeButton("button_yes.webp", [this] { OnClick_Yes(nullptr); });
    yesButton->setPosition(539, 90);
    panel->addChild(yesButton);
}

void ExitGamePopup::OnRefresh() { question->setString(TextManager::GetInstance()->GetText(kQuestionText)); }

// The three answers differ only in the callback they pass on, and they share the one closed flag.
void ExitGamePopup::OnClick_Yes(engine::Ref*) { PopupUtil::Close(this, closed, yesCallback); }

void ExitGamePopup::OnClick_No(engine::Ref*) { PopupUtil::Close(this, closed, noCallback); }

void ExitGamePopup::OnClick_MoreGames(engine::Ref*) { PopupUtil::Close(this, closed, moreGamesCallback); }

void ExitGamePopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    // Going through OnClick_No makes the back key run noCallback, just as the button does.
    PopupUtil::DeferBackKey(this, code, [this] { OnClick_No(nullptr); });
}

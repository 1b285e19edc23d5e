/*
 * Builds one popup that serves all three consent pages and hands the player's answer to
 * GdprManager. CreateLayer makes the nodes through create and init, then sets the page and lets
 * OnRefresh pick what is visible. The click handlers read btnType at the time they run, so one Yes
 * or No handler means different things by page. The options page can turn into the withdrawal
 * notice in place, without a second popup. A page ends either through Close, which involves the
 * stored callback, or by ending the application.
 */
#include "frontend/GdprPopup.h"

#include <utility>

#include "core/AudioManager.h"
#include "engine/actions/actions.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/ui/nine_slice_sprite.h"
#include "frontend/GdprManager.h"
#include "frontend/PopupUtil.h"

using engine::Vec2;

namespace {

// The consent popup's own click sound.
const char* const kClick = "05";

}  // namespace

GdprPopup* GdprPopup::create() { return engine::createRef<GdprPopup>(); }

// The nodes are already built when create returns, with btnType still at First, so the page must
// be set before OnRefresh. A failed init is expected to surface here as null, and onClose is then
// left unmoved.
GdprPopup* GdprPopup::CreateLayer(GdprPopupBtnType page, std::function<void()>&& onClose) {
    GdprPopup* popup = create();
    if (!popup) return nullptr;
    PopupUtil::Prepare(popup);
    popup->btnType = page;
    popup->closeCallback = std::move(onClose);
    popup->OnRefresh();
    return popup;
}

bool GdprPopup::init() {
    if (!engine::Layer::init()) return false;
    // The sheet has to be loaded before OnSetNodes, which looks up its images by frame name.
    engine::SpriteFrameCache::addSheet("pList/gdpr.plist");
    OnSetNodes();
    // OnSetNodes returns nothing; a null root is how it reports failure.
    return root != nullptr;
}

// Needs board to exist already. A missing frame gives null and no button, which OnRefresh
// tolerates.
engine::Button* GdprPopup::AddButton(const char* frame, Vec2 at, void (GdprPopup::*handler)(engine::Ref*)) {
    engine::Button* button = engine::Button::create(frame);
    if (!button) return nullptr;
    button->setPosition(at);
    button->onClick([this, handler](engine::Ref* sender) { (this->*handler)(sender); });
    board->addChild(button);
    return button;
}

void GdprPopup::OnSetNodes() {
    const engine::Size visible = engine::Director::instance().visibleSize();
    root = PopupUtil::AddRoot(this, PopupUtil::kDimOpacity);
    if (!root) return;

    board = engine::NineSliceSprite::createFromFrame("gdpr/board.webp");
    if (!board) {
        // Root is cleared only to make init fail, since no button could be placed without the
        // board.
        root = nullptr;
        return;
    }
    board->setPosition(visible.width / 2, visible.height / 2);
    root->addChild(board, -1);

    titleGdpr = engine::Sprite::createFromFrame("gdpr/title_gdpr.webp");
    titleNotice = engine::Sprite::createFromFrame("gdpr/title_notice.webp");
    engine::Sprite* textGdpr = engine::Sprite::createFromFrame("gdpr/content_gdpr.webp");
    engine::Sprite* textNotice = engine::Sprite::createFromFrame("gdpr/content_notice.webp");
    // The text is a child of its title, so showing or hiding the title takes the text with it.
    if (titleGdpr && textGdpr) {
        titleGdpr->setPosition(254, 610);
        textGdpr->setPosition(290, -153);
        titleGdpr->addChild(textGdpr);
        board->addChild(titleGdpr);
    }
    if (titleNotice && textNotice) {
        titleNotice->setPosition(338, 610);
        textNotice->setPosition(72, -153);
        titleNotice->addChild(textNotice);
        board->addChild(titleNotice);
    }

    // Buttons of different pages share places: agree B and yes both sit at (180, 130), disagree
    // and no at (496, 130). Only OnRefresh keeps them from overlapping.
    btnLearnMore = AddButton("gdpr/learnmore.webp", {555, 292}, &GdprPopup::OnClick_LearnMore);
    btnClose = AddButton("gdpr/bt_close.webp", {610, 610}, &GdprPopup::OnClick_Cancle);
    btnAgreeA = AddButton("gdpr/bt_agree_a.webp", {338, 130}, &GdprPopup::OnClick_Yes);
    btnAgreeB = AddButton("gdpr/bt_agree_b.webp", {180, 130}, &GdprPopup::OnClick_Yes);
    btnDisagree = AddButton("gdpr/bt_disagree.webp", {496, 130}, &GdprPopup::OnClick_No);
    btnYes = AddButton("gdpr/bt_yes.webp", {180, 130}, &GdprPopup::OnClick_Yes);
    btnNo = AddButton("gdpr/bt_no.webp", {496, 130}, &GdprPopup::OnClick_No);
}

// Hides everything that depends on the page, then shows the current page's set, so it can be
// called again after btnType changes. The learn-more button is left out of the list and therefore
// stays visible on all pages.
void GdprPopup::OnRefresh() {
    for (engine::Node* part :
         {titleGdpr, titleNotice, static_cast<engine::Node*>(btnClose), static_cast<engine::Node*>(btnAgreeA),
          static_cast<engine::Node*>(btnAgreeB), static_cast<engine::Node*>(btnDisagree),
          static_cast<engine::Node*>(btnYes), static_cast<engine::Node*>(btnNo)})
        if (part) part->setVisible(false);
    auto show = [](engine::Node* part) {
        if (part) part->setVisible(true);
    };
    switch (btnType) {
        case GdprPopupBtnType::First:
            show(titleGdpr);
            show(btnClose);
            show(btnAgreeA);
            break;
        case GdprPopupBtnType::Option:
            show(titleGdpr);
            show(btnClose);
            show(btnAgreeB);
            show(btnDisagree);
            break;
        case GdprPopupBtnType::Notice:
            show(titleNotice);
            show(btnYes);
            show(btnNo);
            break;
    }
}

void GdprPopup::Close() { PopupUtil::Close(this, closed, closeCallback, false); }

void GdprPopup::OnClick_Yes(engine::Ref*) {
    AudioManager::GetInstance()->playEffect(kClick);
    if (btnType != GdprPopupBtnType::Notice) {
        // The decision is passed on before Close, so the close callback runs after the agreement
        // is recorded.
        GdprManager::getInstance()->setAgree();
        Close();
        return;
    }
    // Withdrawn: the popup goes, and the application ends a moment later.
    GdprManager::getInstance()->setDisAgree();
    // Close is not called here, so closeCallback does not run on a withdrawal. The popup is hidden
    // but kept in the tree because its own delayed action ends the application; with the keyboard
    // off, the back key cannot start another action meanwhile.
    setVisible(false);
    setKeyboardEnabled(false);
    runAction(engine::Sequence::create(engine::Delay::create(kQuitDelay),
                                       engine::Call::create([] { engine::Director::instance().end(); })));
}

void GdprPopup::OnClick_No(engine::Ref*) {
    AudioManager::GetInstance()->playEffect(kClick);
    switch (btnType) {
        // Quitting from the start-up page records no decision.
        case GdprPopupBtnType::First: engine::Director::instance().end(); break;
        case GdprPopupBtnType::Option:
            // Disagree alone stores nothing: only yes on the notice withdraws, and no there closes
            // with the consent unchanged.
            btnType = GdprPopupBtnType::Notice;
            OnRefresh();
            break;
        case GdprPopupBtnType::Notice: Close(); break;
    }
}

// The start-up page quits, the options page agrees, the notice keeps the
// consent; each one action step later.
void GdprPopup::OnClick_Cancle(engine::Ref*) {
    runAction(engine::Call::create([this] {
        // The page is read when the action runs, not at the click. For example, Option goes to
        // OnClick_Yes, which calls setAgree and closes, while Notice goes to OnClick_No, which
        // just closes.
        if (btnType == GdprPopupBtnType::Option) OnClick_Yes(nullptr);
        else OnClick_No(nullptr);
    }));
}

void GdprPopup::OnClick_LearnMore(engine::Ref*) { GdprManager::getInstance()->goDetailView(); }

void GdprPopup::onKeyReleased(engine::KeyCode code, engine::Event*) {
    PopupUtil::DeferBackKey(this, code, [this] { OnClick_Cancle(nullptr); });
}

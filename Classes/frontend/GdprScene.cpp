/*
 * Holds the launch at the consent popup until the player agrees, then fades to IntroScene. The
 * scheduled update maps GdprManager's flags to the popup, the spinner or moving on, while the
 * popup's close callback calls MoveOn directly. Both routes end in MoveOn, where the moving flag
 * allows one scene change.
 */
#include "frontend/GdprScene.h"

#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "frontend/GdprManager.h"
#include "frontend/IntroScene.h"

GdprScene::GdprScene() { scheduleUpdate(); }

GdprScene::~GdprScene() { unscheduleUpdate(); }

GdprScene* GdprScene::create() { return engine::createRef<GdprScene>(); }

engine::Scene* GdprScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    GdprScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool GdprScene::init() {
    if (!engine::Layer::init()) return false;
    gdprPopup = GdprPopup::CreateLayer(GdprPopupBtnType::First, [this] { MoveOn(); });
    if (!gdprPopup) return false;
    addChild(gdprPopup);
    gdprPopup->setVisible(false);

    // From the sheet the popup has just loaded: one full turn a second, in 12 steps.
    loadingSprite = engine::Sprite::createFromFrame("gdpr/loading.webp");
    if (!loadingSprite) return false;
    const engine::Size visible = engine::Director::instance().visibleSize();
    loadingSprite->setPosition(visible.width / 2, visible.height / 2);
    loadingSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Delay::create(1.f / 12), engine::RotateBy::create(0, 30))));
    addChild(loadingSprite);
    loadingSprite->setVisible(false);
    return true;
}

void GdprScene::MoveOn() {
    if (moving) return;
    // The update has to stop here because it uses gdprPopup, and the popup is removed from the
    // scene right after its close callback returns.
    unscheduleUpdate();
    engine::Scene* next = IntroScene::createScene();
    if (!next) return;
    moving = true;
    engine::Director::instance().replaceScene(next, engine::Transition::fade(0.2f));
}

void GdprScene::update(float) {
    GdprManager* consent = GdprManager::getInstance();
    if (!consent) return;
    // A known country shows the popup at once. For an unknown one, a pending check shows the
    // spinner, isShowPopup without a pending check shows the popup, and neither of the two leads
    // to MoveOn.
    const bool popupShown = !consent->isUnknownCountry || (!consent->isIpChecking && consent->isShowPopup);
    if (popupShown || consent->isIpChecking) {
        gdprPopup->setVisible(popupShown);
        loadingSprite->setVisible(!popupShown);
        return;
    }
    MoveOn();
}

/*
 * Brings the game up and picks its first scene. onLaunch runs StartUp, which prepares the view,
 * the frame rate and the game state, and then chooses a scene from flags held by MainManager and
 * GdprManager. Those flags have their values only once StartUp has run Init and checkGdprOn, so
 * the choice must stay after it.
 */
#include "core/AppDelegate.h"

#include "core/MainManager.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"
#include "engine/scene/scene.h"
#include "frontend/AgreeScene.h"
#include "frontend/GdprManager.h"
#include "frontend/GdprScene.h"
#include "frontend/IntroScene.h"

namespace {
// The size the game lays itself out in, stretched over the whole screen.
const engine::Size designResolutionSize(720.f, 1280.f);
}  // namespace

AppDelegate::~AppDelegate() { GdprManager::purgeGdprManager(); }

engine::Size AppDelegate::DesignResolutionSize() { return designResolutionSize; }

engine::GLContextAttrs AppDelegate::contextAttributes() {
    engine::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    return attrs;
}

void AppDelegate::StartUp() {
    engine::Director& director = engine::Director::instance();
    // A view that already exists is kept. It must be in place before the design size is set on it
    // below.
    if (!director.view()) director.setView(engine::GLView::create("pellastra"));
    director.setAnimationInterval(1.0 / 60.0);
    director.view()->setDesignSize(designResolutionSize.width, designResolutionSize.height, engine::Fit::Exact);

    TemplateSingleton<MainManager>::GetInstance()->Init();
    GdprManager::getInstance()->checkGdprOn();
}

bool AppDelegate::onLaunch() {
    StartUp();
    engine::Director& director = engine::Director::instance();
    MainManager* main = TemplateSingleton<MainManager>::GetInstance();
    GdprManager* gdpr = GdprManager::getInstance();
    engine::Scene* first = nullptr;
    // Both conditions must hold; a first run with another language code goes on to the consent
    // test.
    if (main->isFirstRun && main->languageCode == 0) first = AgreeScene::createScene();
    else if (gdpr->isIpChecking || gdpr->isShowPopup) first = GdprScene::createScene();
    else first = IntroScene::createScene();
    director.runFirstScene(first);
    return true;
}

void AppDelegate::onBackground() { engine::Director::instance().stopLoop(); }
void AppDelegate::onForeground() { engine::Director::instance().startLoop(); }

// The native entry: the engine's load hook calls it once the library is loaded.
// Until the application core arrives, it starts a placeholder application.

#include <memory>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace {

class PlaceholderScene : public engine::Scene {
public:
    static PlaceholderScene* create() { return engine::createRef<PlaceholderScene>(); }
};

class PlaceholderApp : public engine::Application {
public:
    bool onLaunch() override {
        engine::Director& director = engine::Director::instance();
        if (!director.view()) director.setView(engine::GLView::create("pellastra"));
        director.setAnimationInterval(1.0 / 60.0);
        if (engine::GLView* view = director.view()) view->setDesignSize(720.f, 1280.f, engine::Fit::Exact);
        director.runFirstScene(PlaceholderScene::create());
        return true;
    }
    void onBackground() override { engine::Director::instance().stopLoop(); }
    void onForeground() override { engine::Director::instance().startLoop(); }
};

std::unique_ptr<PlaceholderApp> application;

}  // namespace

extern "C" void engine_app_init(void*) {
    engine::androidLog(engine::LogPriority::Debug, "main", "engine_app_init");
    application = std::make_unique<PlaceholderApp>();
}

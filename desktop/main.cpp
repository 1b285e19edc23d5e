// The desktop executable. There is no window backend yet, so it always runs
// headless: frames back to back until the app ends or the frame budget is used.

#include <cstdio>

#include "engine/application.h"
#include "engine/file_utils.h"
#include "engine/headless/headless_loop.h"
#include "options.h"

int main(int argc, char** argv) {
    DesktopOptions defaults;
    defaults.assets = PELLASTRA_DEFAULT_ASSETS;
    defaults.writable = engine::FileUtils::defaultWritablePath();
    ParsedOptions parsed = parseOptions(argc, argv, defaults);
    if (!parsed.ok) {
        std::fprintf(stderr, "pellastra: %s\n%s", parsed.error.c_str(), optionsUsage());
        return 2;
    }
    const DesktopOptions& options = parsed.options;
    engine::FileUtils::setResourceRoot(options.assets);
    engine::FileUtils::setWritablePath(options.writable);

    engine_app_init(nullptr);
    engine::Application* app = engine::Application::instance();
    if (!app) {
        std::fprintf(stderr, "pellastra: the game's entry made no application\n");
        return 1;
    }
    return engine::runHeadless(*app, options.frames);
}

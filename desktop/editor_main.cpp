// The level editor's desktop entry, pellastra-editor: the game's start-up,
// then the editor as the first scene, in its landscape design size of
// 1270 x 950; "Play" and Escape go on to the main menu in the same window,
// which turns to the game's portrait shape. Without a display, or with
// --headless, it runs headless; --screenshot writes the last frame.
// It edits the level files of the folder --levels names (by default the
// build tree's generated set), which stands in for "mapData/" for the editor
// and for the game it leads to, so the packaged level files are never
// changed unless that folder is named. A folder that is new or empty starts
// as a copy of the generated set (the assets' mapData/), so the game has
// every stage and the designer's saves replace their copies.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/AppDelegate.h"
#include "editor/MapToolScene.h"
#include "engine/desktop/desktop_loop.h"
#include "engine/desktop/gl_surface.h"
#include "engine/headless/headless_loop.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"
#include "headless_shot.h"
#include "level_folder.h"
#include "options.h"

namespace {

class EditorDelegate : public AppDelegate {
public:
    bool onLaunch() override {
        StartUp();
        engine::Director::instance().runFirstScene(MapToolScene::createScene());
        return true;
    }
};

std::unique_ptr<EditorDelegate> editorDelegate;

int RunHeadless(engine::Application& app, const DesktopOptions& options) {
    HeadlessShot shot(options.screenshot);
    const int status = engine::runHeadless(app, options.frames);
    const int written = shot.Write("pellastra-editor");
    return status == 0 ? written : status;
}

int RunWindowed(engine::Application& app, const DesktopOptions& options) {
    engine::WindowRunOptions run;
    run.frameLimit = options.frames;
    run.screenshot = options.screenshot;
    std::string error;
    const int status = engine::runWindow(app, run, error);
    if (status != 0) std::fprintf(stderr, "pellastra-editor: %s\n", error.c_str());
    return status;
}

}  // namespace

extern "C" void engine_app_init(void* /*reserved*/) { editorDelegate.reset(new EditorDelegate()); }

int main(int argc, char** argv) {
    engine::FileUtils::ignoreFileSizeSignal();
    DesktopOptions defaults;
    defaults.assets = PELLASTRA_DEFAULT_ASSETS;
    defaults.levels = PELLASTRA_DEFAULT_LEVELS;
    defaults.writable = engine::FileUtils::defaultWritablePath();
    ParsedOptions parsed = parseOptions(argc, argv, defaults);
    if (parsed.ok && parsed.options.play) {
        parsed.ok = false;
        parsed.error = "--mode, --stage and --autoplay are the game's; the editor starts on its own screen";
    } else if (parsed.ok && parsed.options.seeded) {
        parsed.ok = false;
        parsed.error = "--seed is the game's; the editor takes no seed";
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "pellastra-editor: %s\n%s", parsed.error.c_str(), optionsUsage());
        return 2;
    }
    const DesktopOptions& options = parsed.options;
    std::error_code ec;
    std::filesystem::create_directories(options.levels, ec);
    if (!std::filesystem::is_directory(options.levels, ec)) {
        std::fprintf(stderr, "pellastra-editor: %s is not a folder the level files can go in\n",
                     options.levels.c_str());
        return 2;
    }
    const std::string generated = (std::filesystem::path(options.assets) / "mapData").string();
    const LevelFolderSeed seed = SeedLevelFolder(options.levels, generated);
    if (seed.copied > 0)
        std::fprintf(stderr,
                     "pellastra-editor: the level folder %s was empty; it starts as a copy of the %d level files "
                     "in %s\n",
                     options.levels.c_str(), seed.copied, generated.c_str());
    else if (seed.wasEmpty)
        std::fprintf(stderr, "pellastra-editor: the level folder %s is empty and stays so: %s\n",
                     options.levels.c_str(), seed.error.c_str());
    engine::FileUtils::setResourceRoot(options.assets);
    if (!engine::FileUtils::setWritablePath(options.writable)) {
        std::fprintf(stderr, "pellastra-editor: cannot write to the folder %s\n",
                     engine::FileUtils::writablePath().c_str());
        return 2;
    }
    engine::FileUtils::mountFolder("mapData/", options.levels);
    std::fprintf(stderr, "pellastra-editor: editing the level files in %s\n", options.levels.c_str());

    // Headless, the frame has the editor's shape.
    engine::GLView::setDefaultFrameSize(engine::Size(MapToolScene::kDesignWidth, MapToolScene::kDesignHeight));

    engine_app_init(nullptr);
    engine::Application* app = engine::Application::instance();
    if (!app) return 1;
    if (options.headless) return RunHeadless(*app, options);
    if (!engine::displayAvailable()) {
        std::fprintf(stderr, "pellastra-editor: no display to open a window on; running headless\n");
        return RunHeadless(*app, options);
    }
    return RunWindowed(*app, options);
}

// The desktop executable. There is no window backend yet, so it always runs
// headless: frames back to back until the app ends or the frame budget is
// used, or, for a play (--mode, --stage, --autoplay), until its result (and,
// piloted, until the result board has led back to the main menu).

#include <cstdio>

#include "engine/scene/application.h"
#include "engine/platform/file_utils.h"
#include "engine/headless/headless_loop.h"
#include "headless_play.h"
#include "options.h"

namespace {

int RunPlay(engine::Application& app, const DesktopOptions& options) {
    // The line is printed as the result board opens.
    bool reported = false;
    HeadlessPlay play({static_cast<GameMode>(options.mode), options.stage, options.autoplay,
                       options.autoplay && !options.modeGiven},
                      [&reported](const HeadlessPlay& reached) {
                          std::printf("%s\n", reached.ResultLine().c_str());
                          std::fflush(stdout);
                          reported = true;
                      });
    const long budget = options.frames >= 0 ? options.frames : kPlayFrameBudget;
    if (!RunHeadlessPlay(app, play, budget)) return 1;
    switch (play.status()) {
        case HeadlessPlay::Status::Finished: return 0;
        case HeadlessPlay::Status::NoStage:
            std::fprintf(stderr, "pellastra: mode %d has no playable stage %d in %s\n", options.mode, options.stage,
                         options.assets.c_str());
            return 2;
        case HeadlessPlay::Status::Locked:
            std::fprintf(stderr, "pellastra: the stage list does not open stage %d yet\n", options.stage);
            return 2;
        case HeadlessPlay::Status::Lost:
            if (reported)
                std::fprintf(stderr, "pellastra: the result board led elsewhere than the main menu\n");
            else
                std::fprintf(stderr, "pellastra: the play left without a result after %ld frames\n", play.frames());
            return 1;
        case HeadlessPlay::Status::AtResult:
            std::fprintf(stderr, "pellastra: the result board did not lead to the main menu within %ld frames\n",
                         budget);
            return 1;
        default:
            std::fprintf(stderr, "pellastra: no result within %ld frames\n", budget);
            return 1;
    }
}

}  // namespace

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
    if (options.play) return RunPlay(*app, options);
    return engine::runHeadless(*app, options.frames);
}

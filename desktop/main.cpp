// The desktop executable. With a display it opens the game's window (the
// mouse is the finger, Escape the back key) and runs until the
// app ends or the window is closed; with --headless, or when there is no
// display, it runs headless: frames back to back until the app ends or the
// frame budget is used, or, for a play (--mode, --stage, --autoplay), until
// its result (and, piloted, until the result board has led back to the main
// menu). --seed seeds the game's random draws instead of the clock.
// --screenshot writes the last frame drawn as a PNG (drawn
// offscreen when there is no window). Without a display and without any of
// --headless, --frames, --autoplay or --screenshot nobody could use the run:
// it says so and exits 2.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/desktop/desktop_loop.h"
#include "engine/desktop/gl_surface.h"
#include "engine/headless/headless_loop.h"
#include "engine/platform/file_utils.h"
#include "engine/render/draw_pass.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"
#include "headless_play.h"
#include "headless_shot.h"
#include "options.h"
#include "seeded_draws.h"

namespace {

// Says why a play came to nothing; 0 when it did not. `reported`: the
// result line was printed; `budget`: the frames it had.
int PlayFailure(const HeadlessPlay& play, const DesktopOptions& options, bool reported, long budget) {
    switch (play.status()) {
        case HeadlessPlay::Status::NoStage:
            std::fprintf(stderr, "pellastra: mode %d has no playable stage %d in %s\n", options.mode, options.stage,
                         options.assets.c_str());
            return 2;
        case HeadlessPlay::Status::Locked:
            std::fprintf(stderr, "pellastra: the stage list does not open stage %d yet\n", options.stage);
            return 2;
        case HeadlessPlay::Status::Lost:
            if (reported) std::fprintf(stderr, "pellastra: the result board led elsewhere than the main menu\n");
            else std::fprintf(stderr, "pellastra: the play left without a result after %ld frames\n", play.frames());
            return 1;
        case HeadlessPlay::Status::AtResult:
            std::fprintf(stderr, "pellastra: the result board did not lead to the main menu within %ld frames\n",
                         budget);
            return 1;
        case HeadlessPlay::Status::Finished: return 0;
        default: std::fprintf(stderr, "pellastra: no result within %ld frames\n", budget); return 1;
    }
}

// A play of the options whose result line is printed as the result board
// opens; `reported` is set then.
std::unique_ptr<HeadlessPlay> PlayOf(const DesktopOptions& options, bool& reported) {
    return std::make_unique<HeadlessPlay>(PlayRequest{static_cast<GameMode>(options.mode), options.stage,
                                                      options.autoplay, options.autoplay && !options.modeGiven},
                                          [&reported](const HeadlessPlay& reached) {
                                              std::printf("%s\n", reached.ResultLine().c_str());
                                              std::fflush(stdout);
                                              reported = true;
                                          });
}

int RunHeadless(engine::Application& app, const DesktopOptions& options) {
    // Only a screenshot needs the drawing pass; without one nothing is drawn.
    HeadlessShot shot(options.screenshot);
    int status = 0;
    if (!options.play) {
        status = engine::runHeadless(app, options.frames);
    } else {
        bool reported = false;
        std::unique_ptr<HeadlessPlay> play = PlayOf(options, reported);
        const long budget = options.frames >= 0 ? options.frames : kPlayFrameBudget;
        status = RunHeadlessPlay(app, *play, budget) ? PlayFailure(*play, options, reported, budget) : 1;
    }
    // The last frame is written whatever the play came to.
    const int written = shot.Write("pellastra");
    return status == 0 ? written : status;
}

int RunWindowed(engine::Application& app, const DesktopOptions& options) {
    engine::WindowRunOptions run;
    run.frameLimit = options.frames;
    run.screenshot = options.screenshot;
    bool reported = false;
    std::unique_ptr<HeadlessPlay> play;
    if (options.play) {
        play = PlayOf(options, reported);
        // Once the play has nothing more to run the window stays open,
        // showing what follows (the player may also leave the play); a stage
        // that cannot be played ends the run.
        run.afterFrame = [&play, done = false](long frames) mutable {
            if (done || play->AfterFrame(frames)) return true;
            done = true;
            const HeadlessPlay::Status now = play->status();
            return now != HeadlessPlay::Status::NoStage && now != HeadlessPlay::Status::Locked;
        };
    }
    std::string error;
    const int status = engine::runWindow(app, run, error);
    if (status != 0) {
        std::fprintf(stderr, "pellastra: %s\n", error.c_str());
        return status;
    }
    if (!play) return 0;
    const HeadlessPlay::Status now = play->status();
    if (now == HeadlessPlay::Status::NoStage || now == HeadlessPlay::Status::Locked)
        return PlayFailure(*play, options, reported, options.frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::FileUtils::ignoreFileSizeSignal();
    DesktopOptions defaults;
    defaults.assets = PELLASTRA_DEFAULT_ASSETS;
    defaults.writable = engine::FileUtils::defaultWritablePath();
    ParsedOptions parsed = parseOptions(argc, argv, defaults);
    if (!parsed.ok) {
        std::fprintf(stderr, "pellastra: %s\n%s", parsed.error.c_str(), optionsUsage());
        return 2;
    }
    const DesktopOptions& options = parsed.options;
    // Without a window, a run that was not asked to run headless, to stop, to
    // be piloted or to leave a screenshot would run headless for ever with
    // nobody able to do anything in it.
    if (!engine::displayAvailable() && !usableWithoutWindow(options)) {
        std::fprintf(stderr,
                     "pellastra: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set), so "
                     "there is nothing to play here; to watch a play without a window, run with "
                     "--headless --autoplay\n");
        return 2;
    }
    engine::FileUtils::setResourceRoot(options.assets);
    if (!engine::FileUtils::setWritablePath(options.writable)) {
        std::fprintf(stderr, "pellastra: cannot write to the folder %s\n", engine::FileUtils::writablePath().c_str());
        return 2;
    }
    if (!options.levels.empty()) engine::FileUtils::mountFolder("mapData/", options.levels);
    // With --seed a run draws the same numbers every time, so a play can be replayed.
    std::unique_ptr<SeededDraws> draws;
    if (options.seeded) draws = std::make_unique<SeededDraws>(options.seed);

    engine_app_init(nullptr);
    engine::Application* app = engine::Application::instance();
    if (!app) {
        std::fprintf(stderr, "pellastra: the game's entry made no application\n");
        return 1;
    }
    if (options.headless) return RunHeadless(*app, options);
    if (!engine::displayAvailable()) {
        std::fprintf(stderr,
                     "pellastra: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "running headless\n");
        return RunHeadless(*app, options);
    }
    return RunWindowed(*app, options);
}

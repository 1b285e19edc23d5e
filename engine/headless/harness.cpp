/*
 * Prepares the engine's global state for one run, drives it frame by frame and resets the director
 * and clock at the end. The constructor installs the manual clock and picks the writable folder;
 * launch then finds or makes the application, and step moves the clock and runs the director's
 * loop. stepFrames, advance and waitForHttp all go through step. Touches and keys are only queued,
 * so they need a following step to take effect.
 */
#include "engine/headless/harness.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/net/http_client.h"
#include "engine/platform/file_utils.h"
#include "engine/render/draw_pass.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"

// Engine tests bring their own application and do not link the game's entry.
#pragma weak engine_app_init

namespace engine::testing {

namespace {
// Put back by the destructor, so one harness's frameSize does not carry over to later code.
constexpr Size kDefaultFrame{720.f, 1280.f};
}  // namespace

Harness::Harness(HarnessOptions options) : _options(std::move(options)) {
    Director::instance().reset();
    // Sounds still known from before were timed on another clock, which this
    // harness's does not continue: it starts with none, as a new process does.
    AudioEngine::stopAll();
    Clock::setSource(&_clock);
    GLView::setDefaultFrameSize(_options.frameSize);
    if (!_options.resourceRoot.empty()) FileUtils::setResourceRoot(_options.resourceRoot);
    _writable = _options.writablePath;
    if (_writable.empty()) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "pellastra-XXXXXX").string();
        // mkdtemp replaces the X's in pattern with the name it made. Only a folder made here is
        // marked as owned, so the destructor leaves a path given in the options in place.
        if (::mkdtemp(pattern.data())) {
            _writable = pattern;
            _ownsWritable = true;
        } else {
            log("Harness: no temporary folder; writing to %s", FileUtils::writablePath().c_str());
            _writable = FileUtils::writablePath();
        }
    }
    if (!FileUtils::setWritablePath(_writable)) log("Harness: cannot write to %s", _writable.c_str());
    _writable = FileUtils::writablePath();
    random::seed(_options.randomSeed);
    _drawPass = std::make_unique<DrawPass>();
    if (_options.drawing) _drawPass->install();
}

Harness::~Harness() {
    _drawPass.reset();
    Director::instance().reset();
    _ownedApp.reset();
    // Clock was given a pointer to the member _clock, which dies with this object, so it has to be
    // dropped here.
    Clock::setSource(nullptr);
    GLView::setDefaultFrameSize(kDefaultFrame);
    if (_ownsWritable) {
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }
}

bool Harness::launch() {
    Application* app = Application::instance();
    if (_options.makeApplication) {
        _ownedApp = _options.makeApplication();
        app = _ownedApp.get();
    } else if (!app && engine_app_init) {
        // A weak symbol is null when nothing linked defines it, hence the test of engine_app_init
        // before this call. The instance is read again because app was null until now.
        engine_app_init(nullptr);
        app = Application::instance();
    }
    if (!app) {
        log("Harness: no application to launch");
        return false;
    }
    app->contextAttributes();
    return app->launch();
}

Application* Harness::application() const { return Application::instance(); }

void Harness::step(float dt) {
    _clock.advance(dt);
    Director::instance().mainLoop();
}

void Harness::stepFrames(int frames) {
    const auto dt = static_cast<float>(Director::instance().animationInterval());
    for (int i = 0; i < frames; ++i) step(dt);
}

void Harness::advance(double seconds) {
    const double interval = Director::instance().animationInterval();
    // Rounds up to whole frames, while the small subtraction keeps rounding noise from adding one:
    // at an interval of 0.1, 0.25 seconds is 2.5 intervals and gives 3 frames, but a quotient of
    // 3.0000000001 also gives 3, not 4.
    const auto frames = static_cast<int>(std::ceil(seconds / interval - 1e-6));
    stepFrames(frames);
}

bool Harness::waitForHttp(double realSeconds) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(realSeconds);
    // The count is read again after each frame; with nothing pending at the start, no frame runs.
    while (HttpClient::instance().pendingCount() > 0) {
        if (steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(2));
        step();
    }
    return true;
}

namespace {
// Goes straight to the dispatcher as finger 0, without the view's conversion that SdlInput relies
// on.
void queueTouch(TouchPhase phase, float x, float y) { Director::instance().dispatcher().queueTouch(phase, 0, {x, y}); }
}  // namespace

void Harness::touchDown(float x, float y) { queueTouch(TouchPhase::Began, x, y); }
void Harness::touchMove(float x, float y) { queueTouch(TouchPhase::Moved, x, y); }
void Harness::touchUp(float x, float y) { queueTouch(TouchPhase::Ended, x, y); }
void Harness::touchCancel(float x, float y) { queueTouch(TouchPhase::Cancelled, x, y); }

void Harness::keyDown(KeyCode code) { Director::instance().dispatcher().queueKey(code, true); }
void Harness::keyUp(KeyCode code) { Director::instance().dispatcher().queueKey(code, false); }
void Harness::keyPress(KeyCode code) {
    keyDown(code);
    keyUp(code);
}

void Harness::enterBackground() {
    if (Application* app = Application::instance()) app->enterBackground();
}

void Harness::enterForeground() {
    if (Application* app = Application::instance()) app->enterForeground();
}

// _drawPass is created whether or not drawing was asked for, so it is not null here.
const RenderQueue& Harness::lastFrame() const { return _drawPass->queue(); }

bool Harness::isEnded() const { return Director::instance().isEnded(); }
Scene* Harness::runningScene() const { return Director::instance().runningScene(); }

}  // namespace engine::testing

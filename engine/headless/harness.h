#pragma once
// Drives the engine headless, for tests and tools: starts the app with a
// given asset root and writable directory, runs frames of a chosen dt on a
// manual clock, and injects touches and keys.
//
//   Harness h({.resourceRoot = fixtures, .writablePath = tmp, .frameSize = {720, 1280}});
//   h.launch(); h.stepFrames(3); h.touchDown(360, 640); h.step();

#include <functional>
#include <memory>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/types.h"
#include "engine/scene/application.h"
#include "engine/scene/key_code.h"

namespace engine {
class DrawPass;
class RenderQueue;
class Scene;
}  // namespace engine

namespace engine::testing {

struct HarnessOptions {
    // Relative asset names resolve here; left alone when empty.
    std::string resourceRoot;
    // A fresh temporary folder (removed afterwards) when empty.
    std::string writablePath;
    Size frameSize{720.f, 1280.f};
    // Makes the application object; by default the game's entry
    // (engine_app_init) does, unless an application already exists.
    std::function<std::unique_ptr<Application>()> makeApplication;
    uint32_t randomSeed = 1;
    // Runs the drawing pass at each frame's drawing step; the commands of
    // the last frame are then kept (nothing is drawn).
    bool drawing = false;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Creates the application if needed and runs its launch handler; the
    // first scene then enters at the next frame. Returns the handler's result.
    bool launch();
    Application* application() const;

    static constexpr float kFrame = 1.f / 60.f;
    // One frame: the clock moves by dt, then the director runs its frame
    // (which applies its own dt rules).
    void step(float dt = kFrame);
    void stepFrames(int frames);
    // Frames of one animation interval until `seconds` have passed.
    void advance(double seconds);
    // Runs frames, a moment of real time apart, until every HTTP request sent
    // has had its reply delivered (new requests sent by the replies too).
    // False when that takes longer than `realSeconds` of real time.
    bool waitForHttp(double realSeconds = 10);

    // Design coordinates; delivered at the next frame's input step.
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    void touchCancel(float x, float y);
    void keyDown(KeyCode code);
    void keyUp(KeyCode code);
    // A press and a release, both delivered at the next input step.
    void keyPress(KeyCode code);

    void enterBackground();
    void enterForeground();
    bool isEnded() const;
    Scene* runningScene() const;

    // The last frame's draw commands (empty unless drawing was asked for).
    const RenderQueue& lastFrame() const;

    ManualClock& clock() { return _clock; }
    const std::string& writablePath() const { return _writable; }

private:
    HarnessOptions _options;
    ManualClock _clock;
    std::unique_ptr<Application> _ownedApp;
    std::unique_ptr<DrawPass> _drawPass;
    std::string _writable;
    bool _ownsWritable = false;
};

}  // namespace engine::testing

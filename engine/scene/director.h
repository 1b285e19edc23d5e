#pragma once
// The director: the running scene, scene replacement and the frame.
//
// Each frame runs, in order: (a) input (the work other threads handed to the
// engine's thread, queued touches and keys, the input-step handlers, then
// HTTP replies and sound ends), (b) the scheduler tick,
// (c) the scene change, (d) the release pool drain, (e) drawing.
// Scene requests take effect at step (c); the last request wins.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/gl_view.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/transition.h"

namespace engine {

class Director {
public:
    static Director& instance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // ---- Scenes ----
    // The first scene: no transition.
    void runFirstScene(Scene* scene);
    // Without a running scene the new one simply enters.
    void replaceScene(Scene* scene, Transition transition = {});
    // The game never pushes scenes, so there is nothing to pop.
    void popToRootScene() {}
    // Lets the frame finish; then the scenes exit and are cleaned up, the
    // pool is drained and the loop ends.
    void end();
    bool isEnded() const { return _ended; }
    Scene* runningScene() const { return _running.get(); }
    // The scene a fade is leaving, while it lasts.
    Scene* outgoingScene() const { return _outgoing.get(); }
    bool inTransition() const { return _fading; }
    // How far the fade has come, 0 to 1 (0 when none runs), and its colour.
    float fadeProgress() const;
    Color3B fadeColor() const { return _fadeColor; }
    // Whether the tree rooted at `root` is a scene still fading in.
    bool isFadingIn(const Node* root) const { return _fading && root == _running.get(); }

    // The design size, origin (0,0).
    Size visibleSize() const;
    Vec2 visibleOrigin() const { return {}; }
    Size windowSize() const { return visibleSize(); }

    Scheduler& scheduler() { return _scheduler; }
    ActionManager& actionManager() { return _actionManager; }
    EventDispatcher& dispatcher() { return _dispatcher; }

    GLView* view() const { return _view.get(); }
    void setView(GLView* view) { _view = view; }

    // ---- The frame loop ----
    void setAnimationInterval(double seconds);
    double animationInterval() const { return _interval; }
    // Stops frames and drops input until startLoop().
    void stopLoop();
    void startLoop();
    bool isLoopRunning() const { return _loopRunning; }
    // One frame, its dt taken from the monotonic clock. The first frame after
    // a (re)start, and a frame with dt over 0.2 s, use the interval instead.
    void mainLoop();
    // One frame of the given real dt.
    void frame(float realDt);
    // Frames run so far; during a frame, its number (from 1).
    uint64_t frameCount() const { return _frameCount; }

    // Called at the input step after the queued input, in the order added.
    // Returns the id to remove it by (0 for a null handler, which is refused).
    int addInputHandler(std::function<void()> handler);
    void removeInputHandler(int id);
    // Draws the running scene at step (e); headless has none.
    void setDrawHandler(std::function<void()> handler) { _draw = std::move(handler); }

    // The type name a scene is logged with: its class without namespaces,
    // or, for a plain Scene, the class of the first child the game added
    // (the game's layer).
    static std::string sceneName(const Scene& scene);

    // A fresh start: scenes exit and are released, every schedule, action,
    // listener, queued event, handed-over work and pending HTTP request is
    // dropped, the view, loop and HTTP settings return to their defaults. Used
    // by drivers and tests.
    void reset();

private:
    Director();
    void sceneStep(float realDt);
    void switchTo(RefPtr<Scene> next);
    void startFade(RefPtr<Scene> next, const Transition& transition);
    void finishFade();
    void finishEnd();
    void enter(Scene& scene, bool transitionEnds);
    static void leave(RefPtr<Scene>& scene);

    Scheduler _scheduler;
    ActionManager _actionManager;
    EventDispatcher _dispatcher;
    RefPtr<GLView> _view;

    RefPtr<Scene> _running;
    RefPtr<Scene> _outgoing;
    RefPtr<Scene> _pending;
    Transition _pendingTransition;
    bool _fading = false;
    double _fadeElapsed = 0;
    float _fadeDuration = 0.f;
    Color3B _fadeColor = Color3B::BLACK;

    double _interval = 1.0 / 60.0;
    bool _loopRunning = true;
    bool _firstFrame = true;
    double _lastTime = 0;
    uint64_t _frameCount = 0;
    bool _endRequested = false;
    bool _ended = false;

    struct InputHandler {
        int id;
        std::shared_ptr<std::function<void()>> fn;  // shared: a handler may remove itself
    };
    std::vector<InputHandler> _inputHandlers;
    std::vector<InputHandler> _callingHandlers;  // the input step's copy; kept for its capacity
    int _nextHandlerId = 1;
    std::function<void()> _draw;
};

}  // namespace engine

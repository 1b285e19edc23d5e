/*
 * Runs the frame loop and moves scenes through three slots: pending, running and outgoing. A
 * request only fills the pending slot; sceneStep() later takes it out and either switches at once
 * or starts a fade, during which the running and outgoing scenes are both alive. leave() is the
 * common way out of a slot, for switches, finished fades, shutdown and reset. Ending is deferred
 * in the same way, through a flag read at the bottom of frame().
 */
#include "engine/scene/director.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/audio/audio_engine.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/release_pool.h"
#include "engine/net/http_client.h"
#include "engine/scene/engine_thread.h"

namespace engine {

namespace {

// Frames longer than this count as one interval (a stall, a debugger).
constexpr double kLongestFrame = 0.2;

std::string demangledName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; when it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    // The part after the last "::" outside template arguments.
    size_t start = 0;
    // Nesting depth keeps separators inside arguments from counting: "engine::Foo<game::Bar>" sets
    // start to 8 at the first "::" and skips the second at depth 1, giving "Foo<game::Bar>".
    int depth = 0;
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace

Director& Director::instance() {
    // Never destroyed: nodes may outlive static destruction order.
    static Director* director = new Director();
    return *director;
}

Director::Director() { _scheduler.setActionManager(&_actionManager); }

Size Director::visibleSize() const {
    if (_view) return _view->designSize();
    return {720.f, 1280.f};
}

std::string Director::sceneName(const Scene& scene) {
    if (typeid(scene) == typeid(Scene)) {
        if (Node* layer = scene.firstAddedChild()) return demangledName(typeid(*layer));
    }
    return demangledName(typeid(scene));
}

// ---- Scenes ----

void Director::runFirstScene(Scene* scene) { replaceScene(scene, Transition::none()); }

void Director::replaceScene(Scene* scene, Transition transition) {
    if (!scene) {
        log("replaceScene: null scene refused");
        return;
    }
    if (scene == _running.get() || scene == _outgoing.get()) {
        log("replaceScene: the scene is already shown");
        return;
    }
    // Overwrites an earlier request that has not been taken yet, along with its transition.
    _pending = scene;
    _pendingTransition = transition;
}

void Director::enter(Scene& scene, bool transitionEnds) {
    log("scene: %s", sceneName(scene).c_str());
    scene.onEnter();
    if (transitionEnds) scene.onEnterTransitionEnd();
}

// The scene stays in its slot while it exits, then is released.
void Director::leave(RefPtr<Scene>& scene) {
    if (!scene) return;
    // This second reference keeps the scene alive through its exit and cleanup hooks even if they
    // change the slot; the slot is emptied only if it still holds the same scene.
    RefPtr<Scene> old = scene;
    if (old->isRunning()) old->onExit();
    old->cleanup();
    if (scene == old) scene.reset();
}

void Director::switchTo(RefPtr<Scene> next) {
    if (_running) {
        _running->onExitTransitionStart();
        leave(_running);
    }
    _running = std::move(next);
    enter(*_running, true);
}

void Director::startFade(RefPtr<Scene> next, const Transition& transition) {
    _dispatcher.dropClaims();
    _outgoing = _running;
    _outgoing->onExitTransitionStart();
    _running = std::move(next);
    _fading = true;
    _fadeElapsed = 0;
    _fadeDuration = transition.duration;
    _fadeColor = transition.color;
    // The new scene is entered without onEnterTransitionEnd(); finishFade() sends that once the
    // old scene has left.
    enter(*_running, false);
}

float Director::fadeProgress() const {
    // Written as a negated comparison so that zero, negative and NaN durations all return before
    // the division.
    if (!_fading || !(_fadeDuration > 0.f)) return 0.f;
    return static_cast<float>(std::clamp(_fadeElapsed / _fadeDuration, 0.0, 1.0));
}

void Director::finishFade() {
    leave(_outgoing);
    _fading = false;
    if (_running) _running->onEnterTransitionEnd();
}

void Director::sceneStep(float realDt) {
    if (_fading) {
        _fadeElapsed += realDt;
        // While the fade lasts, a new request stays pending. On the step that completes the fade,
        // control falls through, so that request starts in the same frame.
        if (_fadeElapsed + kTimeTolerance < _fadeDuration) return;
        finishFade();
    }
    if (!_pending) return;
    // Taken out before any scene hook runs, so a replaceScene() made from onEnter() is kept as a
    // new request for the next step.
    RefPtr<Scene> next = std::move(_pending);
    const Transition transition = _pendingTransition;
    if (_running && transition.kind == Transition::Kind::Fade && transition.duration > kTimeTolerance)
        startFade(std::move(next), transition);
    else switchTo(std::move(next));
}

void Director::end() { _endRequested = true; }

void Director::finishEnd() {
    _endRequested = false;
    // Dropped first so that a scene still waiting never enters. Once _ended is set below,
    // mainLoop() and frame() return at once until reset().
    _pending.reset();
    leave(_outgoing);
    _fading = false;
    leave(_running);
    HttpClient::instance().shutdown();
    ReleasePool::drain();
    _ended = true;
}

// ---- The frame loop ----

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) _interval = seconds;
}

void Director::stopLoop() {
    _loopRunning = false;
    _dispatcher.dropQueued();
    _dispatcher.forgetInputState();
}

void Director::startLoop() {
    if (_loopRunning) return;
    _loopRunning = true;
    // Makes the next mainLoop() use the interval, so time spent stopped does not reach the
    // scheduler as one large step.
    _firstFrame = true;
    _dispatcher.dropQueued();
}

void Director::mainLoop() {
    if (!_loopRunning || _ended) return;
    const double now = Clock::monotonic();
    double dt = now - _lastTime;
    // With the default interval, a 3 s stall advances the game by 1/60 s, while a 0.15 s frame
    // passes unchanged.
    if (_firstFrame || dt > kLongestFrame + kTimeTolerance || dt < 0) dt = _interval;
    _firstFrame = false;
    _lastTime = now;
    frame(static_cast<float>(dt));
}

void Director::frame(float realDt) {
    if (!_loopRunning || _ended) return;
    ++_frameCount;
    // (a) input: first what other threads handed over, then the queued events
    EngineThread::claim();
    EngineThread::runHandedOver();
    _dispatcher.deliverQueued(_fading);
    // Iterates over a copy because handlers may add or remove entries, which would invalidate
    // iterators into _inputHandlers. Each id is looked up again just before its call, so if
    // handler 1 removes handler 2, handler 2 is skipped in this very frame.
    if (!_inputHandlers.empty()) {
        // Handlers added meanwhile wait for the next frame; removed ones run no more.
        _callingHandlers.assign(_inputHandlers.begin(), _inputHandlers.end());
        for (const InputHandler& h : _callingHandlers) {
            auto registered = [&h](const InputHandler& r) { return r.id == h.id; };
            if (std::any_of(_inputHandlers.begin(), _inputHandlers.end(), registered)) (*h.fn)();
        }
        _callingHandlers.clear();
    }
    HttpClient::instance().deliverReplies();
    AudioEngine::pollEnded();
    // (b) scheduler
    _scheduler.tick(realDt);
    // (c) scene change
    sceneStep(realDt);
    // (d) release pool
    ReleasePool::drain();
    // (e) drawing
    if (_draw) _draw();
    // Checked after drawing, so the frame in which end() was called is still completed.
    if (_endRequested) finishEnd();
}

int Director::addInputHandler(std::function<void()> handler) {
    // Ids start at 1, which leaves 0 free to mean refused.
    if (!handler) return 0;
    const int id = _nextHandlerId++;
    _inputHandlers.push_back({id, std::make_shared<std::function<void()>>(std::move(handler))});
    return id;
}

void Director::removeInputHandler(int id) {
    std::erase_if(_inputHandlers, [id](const InputHandler& h) { return h.id == id; });
}

void Director::reset() {
    // Scenes leave before the scheduler, actions and dispatcher are reset, so their exit and
    // cleanup hooks still find those in their old state, and whatever the hooks register there is
    // wiped too.
    _pending.reset();
    leave(_outgoing);
    leave(_running);
    _fading = false;
    _scheduler.reset();
    _actionManager.reset();
    _dispatcher.reset();
    _view.reset();
    _interval = 1.0 / 60.0;
    _loopRunning = true;
    _firstFrame = true;
    _lastTime = 0;
    _frameCount = 0;
    _endRequested = false;
    _ended = false;
    _draw = nullptr;
    HttpClient::instance().shutdown();
    HttpClient::instance().setLimits({});
    EngineThread::dropHandedOver();
    ReleasePool::drain();
}

}  // namespace engine

/*
 * Tracks the latest application object in a file-level pointer and turns platform calls into the
 * game's overridable hooks, with launch() remembering the handler's result.
 */
#include "engine/scene/application.h"

#include "engine/base/log.h"
#include "engine/headless/headless_loop.h"
#include "engine/scene/engine_thread.h"

namespace engine {

namespace {
Application* current = nullptr;
}  // namespace

Application::Application() {
    if (current) log("Application: a second application object replaces the first");
    current = this;
}

Application::~Application() {
    // A replaced object that dies later must not clear its successor's registration.
    if (current == this) current = nullptr;
}

Application* Application::instance() { return current; }

GLContextAttrs Application::contextAttributes() { return {}; }
void Application::onBackground() {}
void Application::onForeground() {}

bool Application::launch() {
    EngineThread::claim();
    if (!_launched) {
        // Set before onLaunch() runs, so a failed launch is not retried: later calls return the
        // stored false.
        _launched = true;
        _launchResult = onLaunch();
        if (!_launchResult) log("Application: the launch handler failed");
    }
    return _launchResult;
}

void Application::enterBackground() { onBackground(); }
void Application::enterForeground() { onForeground(); }

int Application::run() { return runHeadless(*this, -1); }

}  // namespace engine

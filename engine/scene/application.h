#pragma once
// The application: the one object the game derives its delegate from, and
// the hooks the platform calls as the app starts, leaves and returns.

namespace engine {

struct GLContextAttrs {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    bool operator==(const GLContextAttrs&) const = default;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object, or null before the game's entry made one.
    static Application* instance();

    // Read before the GL surface exists.
    virtual GLContextAttrs contextAttributes();
    // The launch handler: creates the view, sets the design size, runs the
    // first scene. Called once, when the surface first exists.
    virtual bool onLaunch() = 0;
    virtual void onBackground();
    virtual void onForeground();

    // ---- Called by the platform ----
    // The surface exists: runs the launch handler the first time only, even
    // if the surface is re-created. Returns its result.
    bool launch();
    bool isLaunched() const { return _launched; }
    void enterBackground();
    void enterForeground();
    // Launches and runs frames until the director ends; returns the exit status.
    int run();

private:
    bool _launched = false;
    bool _launchResult = false;
};

}  // namespace engine

// The game's native entry, which creates the application object. Called by
// the library's load hook, the desktop executable and the test harness.
extern "C" void engine_app_init(void* reserved);

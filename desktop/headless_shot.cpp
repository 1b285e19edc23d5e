/*
 * Keeps a draw pass installed while the program runs and turns its queue into an image file at the
 * end. An empty path means no pass is made, and Write then returns 0 as a success.
 */
#include "headless_shot.h"

#include <cstdio>

#include "engine/desktop/desktop_loop.h"
#include "engine/render/draw_pass.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"

HeadlessShot::HeadlessShot(std::string path) : _path(std::move(path)) {
    if (_path.empty()) return;
    _pass = std::make_unique<engine::DrawPass>();
    _pass->install();
}

HeadlessShot::~HeadlessShot() = default;

int HeadlessShot::Write(const char* program) const {
    if (!_pass) return 0;
    engine::Size frame = engine::GLView::defaultFrameSize();
    // The live view's size replaces the default, which serves only when the director has no view.
    if (engine::GLView* view = engine::Director::instance().view()) frame = view->frameSize();
    std::string error;
    if (!engine::writeOffscreenScreenshot(_pass->queue(), engine::Director::instance().visibleSize(),
                                          static_cast<int>(frame.width), static_cast<int>(frame.height), _path,
                                          error)) {
        std::fprintf(stderr, "%s: no screenshot: %s\n", program, error.c_str());
        return 1;
    }
    return 0;
}

/*
 * Holds the frame size and the design size and keeps the two scales between them current. Platform
 * touches pass through toDesign() before they enter the dispatcher's queue, so listeners see
 * design points.
 */
#include "engine/scene/gl_view.h"

#include "engine/scene/director.h"

namespace engine {

namespace {
Size& defaultFrame() {
    static Size size{720.f, 1280.f};
    return size;
}
}  // namespace

void GLView::setDefaultFrameSize(const Size& size) { defaultFrame() = size; }
Size GLView::defaultFrameSize() { return defaultFrame(); }

GLView* GLView::create(const std::string& name) { return createRef<GLView>(name); }

bool GLView::init(const std::string& name) {
    _name = name;
    _frameSize = defaultFrame();
    _designSize = _frameSize;
    updateScales();
    return true;
}

void GLView::setDesignSize(float width, float height, Fit fit) {
    // Written as a negated test so that NaN is refused along with zero and negative sizes;
    // toDesign() divides by the resulting scales.
    if (!(width > 0.f) || !(height > 0.f)) return;
    _designSize = {width, height};
    _fit = fit;
    updateScales();
}

void GLView::setFrameSize(const Size& size) {
    if (!(size.width > 0.f) || !(size.height > 0.f)) return;
    _frameSize = size;
    updateScales();
}

void GLView::updateScales() {
    _scaleX = _designSize.width > 0.f ? _frameSize.width / _designSize.width : 1.f;
    _scaleY = _designSize.height > 0.f ? _frameSize.height / _designSize.height : 1.f;
}

Vec2 GLView::toDesign(Vec2 framePoint) const {
    // With a 720 by 1280 frame and a 360 by 640 design both scales are 2, so frame point (100, 80)
    // becomes (50, 600).
    return {framePoint.x / _scaleX, (_frameSize.height - framePoint.y) / _scaleY};
}

Vec2 GLView::toFrame(Vec2 designPoint) const {
    return {designPoint.x * _scaleX, _frameSize.height - designPoint.y * _scaleY};
}

void GLView::handleTouch(TouchPhase phase, int id, Vec2 framePoint) {
    Director::instance().dispatcher().queueTouch(phase, id, toDesign(framePoint));
}

}  // namespace engine

/*
 * Scrolls by moving the container inside a fixed view. Once init is done, drags, slides and the
 * setters all go through moveContainer, which skips unchanged offsets and notifies the subclass,
 * then the delegate. A claimed touch stops a running slide, and its end or cancellation starts one
 * if the offset was left out of bounds. Most methods dereference the container, so init has to
 * succeed before they are used.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/render_queue.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"

namespace engine {

namespace {
const char* const kSlideKey = "scroll-view.slide";
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createRef<ScrollView>(viewSize, container);
}

bool ScrollView::init(const Size& view, Node* container) {
    if (!Node::init()) return false;
    if (container && container->getParent()) {
        log("ScrollView: the container already has a parent");
        return false;
    }
    if (!container) container = Node::create();
    if (!container) return false;
    _container = container;
    // The qualified call sizes the view itself; this class's override would size the container
    // instead.
    Node::setContentSize(view);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setAnchorIgnored(true);
    setCascadeOpacity(true);
    setCascadeColor(true);
    addChild(_container);
    _container->setPosition(Vec2::ZERO);

    _listener = TouchListener::create();
    if (!_listener) return false;
    _listener->setSwallow(true);
    // The dispatcher keeps the view alive while it calls these.
    _listener->began = [this](Touch* touch, Event*) {
        const Vec2 at = toNodeSpace(touch->location());
        if (!Rect(Vec2::ZERO, viewSize()).containsPoint(at)) return false;
        stopSliding();
        _dragging = true;
        _scrolled = false;
        return true;
    };
    _listener->moved = [this](Touch* touch, Event*) {
        if (!_dragging) return;
        // Both points are converted before subtracting, so the step is in the view's own units: in
        // a view shown at double scale, a finger move of 20 shifts the offset by 10.
        Vec2 step = toNodeSpace(touch->location()) - toNodeSpace(touch->previousLocation());
        if (_direction == Direction::Vertical) step.x = 0;
        if (_direction == Direction::Horizontal) step.y = 0;
        const Vec2 before = offset();
        const Vec2 next = before + step;
        moveContainer(_bounce ? next : clamped(next));
        // Compares offsets, not finger movement: a drag across the scroll direction, or against a
        // bound without bounce, still ends as an unscrolled touch.
        if (offset() != before) _scrolled = true;
    };
    _listener->ended = [this](Touch* touch, Event*) {
        if (!_dragging) return;
        const bool scrolled = _scrolled;
        endDrag();
        RefPtr<ScrollView> keep(this);
        touchFinished(touch, scrolled);
    };
    _listener->cancelled = [this](Touch*, Event*) {
        if (_dragging) endDrag();
    };
    Director::instance().dispatcher().addListener(_listener.get(), this);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    _container->setContentSize(size);
    moveContainer(clamped(offset()));
}

const Size& ScrollView::contentSize() const { return _container->getContentSize(); }

void ScrollView::setViewSize(const Size& size) {
    Node::setContentSize(size);
    moveContainer(clamped(offset()));
}

Vec2 ScrollView::offset() const { return _container->getPosition(); }

Vec2 ScrollView::minOffset() const {
    const Size& view = viewSize();
    const Size& content = contentSize();
    return {view.width - content.width, view.height - content.height};
}

// For a view 100 high and content 300 high the bounds are -200 and 0, so -250 becomes -200 and 20
// becomes 0. With content 60 high the minimum is 40, above the maximum, and every input gives 40.
Vec2 ScrollView::clamped(Vec2 o) const {
    const Vec2 lo = minOffset(), hi = maxOffset();
    // Content smaller than the view: the minimum wins, so its top shows.
    return {std::max(lo.x, std::min(hi.x, o.x)), std::max(lo.y, std::min(hi.y, o.y))};
}

void ScrollView::setOffset(Vec2 o) {
    stopSliding();
    moveContainer(clamped(o));
}

void ScrollView::setOffsetAnimated(Vec2 o, float seconds) {
    // Also catches negative and NaN durations, which slide could not divide by.
    if (!(seconds > 0)) {
        setOffset(o);
        return;
    }
    stopSliding();
    _slideFrom = offset();
    _slideTo = clamped(o);
    _slideSeconds = seconds;
    _slideElapsed = 0;
    _sliding = true;
    schedule([this](float dt) { slide(dt); }, kSlideKey);
}

void ScrollView::slide(float dt) {
    _slideElapsed += dt;
    const float t = std::min(1.f, _slideElapsed / _slideSeconds);
    const Vec2 to = _slideTo;
    // Stopping comes before the move because moveContainer runs callbacks that may start a new
    // slide; stopping afterwards would cancel that one. The last step uses the target itself, so
    // no rounding error remains.
    if (t >= 1.f) stopSliding();
    moveContainer(t >= 1.f ? to : _slideFrom + (to - _slideFrom) * t);
}

void ScrollView::stopSliding() {
    if (!_sliding) return;
    _sliding = false;
    unschedule(kSlideKey);
}

void ScrollView::endDrag() {
    _dragging = false;
    const Vec2 inside = clamped(offset());
    if (inside != offset()) setOffsetAnimated(inside, kBounceSeconds);
}

void ScrollView::visit(RenderQueue& queue, const Affine& parentTransform) {
    if (!isVisible()) return;
    const Affine& transform = worldTransform(parentTransform);
    queue.beginScissor(transform.apply(Rect(Vec2::ZERO, viewSize())));
    drawSubtree(queue, transform);
    queue.endScissor();
}

void ScrollView::moveContainer(Vec2 o, bool force) {
    if (!force && o == offset()) return;
    _container->setPosition(o);
    // Either callback may release the view, and _delegate is still read after the first one.
    RefPtr<ScrollView> keep(this);
    // Runs before the delegate is told, so the delegate finds the subclass already updated for the
    // new offset.
    offsetChanged();
    if (_delegate) _delegate->didScroll(this);
}

}  // namespace engine

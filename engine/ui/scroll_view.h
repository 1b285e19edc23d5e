#pragma once
// A view onto a larger container that the finger drags.
//
// The node's own content size is the view. Like every widget its anchor is
// (0.5, 0.5), but like a layer it ignores it for placing: its position puts
// the view's lower-left corner there. The container
// is its one child; the offset is the container's position, kept between the
// minimum offset (view − content: the content's top and right edges at the
// view's) and the maximum (0,0): the content's bottom and left edges at the
// view's. Content smaller than the view sits at the minimum: its top shows.
//
// Its own swallowing listener claims touches inside the view (tested in the
// view's space, edges included), and a drag moves the offset by the finger's
// move along the scroll direction. Without bounce the offset stays within its
// bounds; with bounce a drag may carry it past them, and on release it slides
// back in kBounceSeconds. There is no inertia. The delegate (not retained)
// hears of every change of the offset.
//
// The drawing pass clips what the view shows to its rectangle (a scissor in
// world space, so only unturned views clip exactly); children outside it are
// not drawn but still take touches.

#include "engine/base/ref_ptr.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/node.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void didScroll(ScrollView* /*view*/) {}
    // Views do not zoom; kept for delegates that answer both.
    virtual void didZoom(ScrollView* /*view*/) {}
};

class ScrollView : public Node {
public:
    enum class Direction { Horizontal, Vertical, Both };
    // How long an overshoot takes to slide back.
    static constexpr float kBounceSeconds = 0.15f;

    // A new empty container when none is given; one with a parent is refused.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init(const Size& viewSize, Node* container);

    void setDirection(Direction direction) { _direction = direction; }
    Direction direction() const { return _direction; }
    Node* container() const { return _container; }

    // The size of what scrolls: the container's. The view keeps its size.
    void setContentSize(const Size& size) override;
    const Size& contentSize() const;
    void setViewSize(const Size& size);
    const Size& viewSize() const { return getContentSize(); }

    // Sets the offset, kept within its bounds, and stops a running slide.
    void setOffset(Vec2 offset);
    // Slides the offset there (kept within its bounds) over `seconds`, in
    // game time; 0 sets it at once.
    void setOffsetAnimated(Vec2 offset, float seconds);
    Vec2 offset() const;
    Vec2 minOffset() const;
    Vec2 maxOffset() const { return Vec2::ZERO; }
    bool isSliding() const { return _sliding; }

    void setBounce(bool bounce) { _bounce = bounce; }
    bool isBounce() const { return _bounce; }
    // Not retained.
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* delegate() const { return _delegate; }

    bool isDragging() const { return _dragging; }
    TouchListener* touchListener() const { return _listener.get(); }

    // Draws the subtree inside the view's rectangle only.
    void visit(RenderQueue& queue, const Affine& parentTransform) override;

protected:
    // The offset kept within its bounds.
    Vec2 clamped(Vec2 offset) const;
    // Moves the container; on a change (or when forced) runs offsetChanged
    // and tells the delegate.
    void moveContainer(Vec2 offset, bool force = false);
    // After the offset changed: what the view shows follows (cells).
    virtual void offsetChanged() {}
    // A claimed touch ended (not cancelled); `scrolled` when it moved the offset.
    virtual void touchFinished(Touch* /*touch*/, bool /*scrolled*/) {}

private:
    void stopSliding();
    void slide(float dt);
    void endDrag();

    Node* _container = nullptr;  // the child
    Direction _direction = Direction::Vertical;
    bool _bounce = true;
    ScrollViewDelegate* _delegate = nullptr;
    RefPtr<TouchListener> _listener;
    bool _dragging = false;
    bool _scrolled = false;  // the current touch moved the offset
    bool _sliding = false;
    Vec2 _slideFrom;
    Vec2 _slideTo;
    float _slideSeconds = 0.f;
    float _slideElapsed = 0.f;
};

}  // namespace engine

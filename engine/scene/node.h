#pragma once
// The scene-graph node: children in (local z, arrival) order, a transform
// made from the virtual getters (and kept by the drawing pass while they and
// the parent's stay), opacity and colour with optional
// cascading, enter/exit, and the node's own actions, schedules and listeners.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/affine.h"
#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

class Action;
class RenderQueue;
struct ScheduledTarget;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // ---- Tree ----
    // Refuses (and logs) a null child, a child that already has a parent, and
    // the node itself or one of its ancestors.
    virtual void addChild(Node* child, int localZ = 0, int tag = -1);
    // The children in (local z, arrival) order: the drawing order. The vector
    // changes when children are added or removed; copy it to iterate while
    // changing the tree.
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    // The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    Node* getParent() const { return _parent; }

    // Removal calls onExit on a running child (children first) and, with
    // cleanup, cleanup() on its subtree; then the child is released.
    void removeChild(Node* child, bool cleanup = true);
    // Removes only the first child with the tag.
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    // Changing the z also renews the arrival, so the node goes last among its z.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZ; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // ---- Geometry ----
    // The position places the anchor in the parent's space. Subclasses may
    // keep position and rotation elsewhere (a physics body): the transform is
    // always made from what these getters give, which each visit reads.
    virtual void setPosition(const Vec2& position);
    virtual const Vec2& getPosition() const;
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    void setPositionX(float x) { setPosition(Vec2{x, getPosition().y}); }
    void setPositionY(float y) { setPosition(Vec2{getPosition().x, y}); }
    float getPositionX() const { return getPosition().x; }
    float getPositionY() const { return getPosition().y; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    virtual float getRotation() const;

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
    void setScaleY(float scaleY) { setScale(_scaleX, scaleY); }
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Fractions of the content size; (0,0) is the bottom-left corner.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchor; }
    Vec2 anchorInPoints() const;
    // An ignored anchor counts as (0,0) in the transform: the position then
    // places the bottom-left corner (scenes, layers, menus).
    void setAnchorIgnored(bool ignored) {
        _anchorIgnored = ignored;
        _localKept = false;
    }
    bool isAnchorIgnored() const { return _anchorIgnored; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    // T(position) · R(clockwise rotation) · S(scaleX, scaleY) · T(−anchor).
    Affine nodeToParentTransform() const;
    // The transform a visit from `parentTransform` draws the node with: the
    // parent's times the node's own. The drawing pass keeps it from one
    // visit to the next while the parent's transform, the position and the
    // rotation (as the getters give them, so a body's move counts) and the
    // node's scale, anchor and content size stay.
    const Affine& worldTransform(const Affine& parentTransform) {
        // Kept values are compared bit for bit: the same inputs give the same
        // transform, to the bit, as making it again would.
        const Vec2 position = getPosition();
        const float rotation = getRotation();
        if (!_worldKept || !_localKept || !sameBits(position, _localPosition) || !sameBits(rotation, _localRotation) ||
            !sameBits(parentTransform, _visitParent))
            remakeWorldTransform(parentTransform, position, rotation);
        return _worldTransform;
    }
    Affine nodeToWorldTransform() const;
    Vec2 toNodeSpace(Vec2 worldPoint) const;
    Vec2 toWorldSpace(Vec2 nodePoint) const;
    // (0,0, content size) in the parent's space.
    Rect boundingBox() const;

    // ---- Look ----
    // An invisible subtree is neither drawn nor touchable; its actions and
    // updates go on.
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t displayedOpacity() const { return _displayedOpacity; }
    // The tint as set; the displayed colour multiplies in a cascading parent's.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& displayedColor() const { return _displayedColor; }
    virtual void setCascadeOpacity(bool cascade);
    bool isCascadeOpacity() const { return _cascadeOpacity; }
    virtual void setCascadeColor(bool cascade);
    bool isCascadeColor() const { return _cascadeColor; }
    // Recompute the displayed values from the parent's; subclasses that keep
    // derived look state (images, text) override and call the base.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // ---- Drawing ----
    // Draws the subtree into the queue (the frame's drawing step): nothing
    // when invisible; otherwise, with the world transform (the parent's
    // times this node's own), the negative-z children, then draw(), then the
    // other children. Nodes that wrap their subtree (clips, scissored views)
    // override it and call drawSubtree() between their begin and end.
    virtual void visit(RenderQueue& queue, const Affine& parentTransform);
    // Draws the node's own look (not its children) through its world
    // transform, with its displayed colour and opacity. Nothing by default.
    virtual void draw(RenderQueue& queue, const Affine& transform);

    // ---- Life cycle ----
    // A node runs while it is in an entered scene. Overrides call the base.
    bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionEnd();
    virtual void onExitTransitionStart();
    virtual void onExit();
    // Stops and drops the subtree's actions, schedules and listeners.
    virtual void cleanup();
    // The per-frame update, once scheduled with scheduleUpdate().
    virtual void update(float dt);

    // ---- Actions ----
    // Returns the action, or null when refused.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    // Stops the first action with the tag.
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    // The node's own actions from run until done or stopped, paused ones included.
    size_t runningActionCount() const;

    // ---- Schedules ----
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Every `interval` seconds (0: every frame), first after one interval.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key) {
        schedule(std::move(callback), 0.f, key);
    }
    // Once, `delay` seconds from the first frame the node runs.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Timers and the update.
    void unscheduleAllCallbacks();

protected:
    // The negative-z children, draw(), then the other children, all with the
    // node's world transform.
    void drawSubtree(RenderQueue& queue, const Affine& transform);
    // When `transform` is the world transform the last visit kept (the one
    // draw() is given), its version: a number that changes whenever that
    // transform is made again, so draw code may keep what it built from it.
    // 0 for any other transform.
    uint64_t keptTransformVersion(const Affine& transform) const {
        return &transform == &_worldTransform ? _worldVersion : 0;
    }

private:
    friend class EventDispatcher;
    friend class Scene;
    friend class Scheduler;

    template <class T>
    static bool sameBits(const T& x, const T& y) {
        return std::memcmp(&x, &y, sizeof(T)) == 0;
    }
    bool wouldCycle(const Node* child) const;
    Affine transformAt(const Vec2& position, float rotation) const;
    void remakeWorldTransform(const Affine& parentTransform, const Vec2& position, float rotation);
    void insertChild(Node* child);
    void eraseChild(Node* child);
    void detachChild(Node* child, bool cleanup);
    bool inFadingInScene() const;

    // What a visit reads comes first, so that a drawing pass over nodes
    // that stay touches little of each.
    std::vector<Node*> _children;  // each retained
    int _localZ = 0;
    bool _visible = true;
    // The drawing pass's transforms, kept between visits: the world's, with
    // the parent's transform it was made from (valid while _worldKept), and
    // the node's own, with the position and rotation it was made from
    // (valid while _localKept).
    bool _worldKept = false;
    bool _localKept = false;
    uint8_t _displayedOpacity = 255;
    Color3B _displayedColor;
    Vec2 _localPosition;
    float _localRotation = 0.f;
    Affine _visitParent;
    Affine _worldTransform;
    uint64_t _worldVersion = 0;
    Vec2 _position;
    float _rotation = 0.f;
    Affine _localTransform;

    Node* _parent = nullptr;
    int _tag = -1;
    uint64_t _arrival = 0;
    void* _userData = nullptr;

    float _scaleX = 1.f;
    float _scaleY = 1.f;
    Vec2 _anchor;
    Size _contentSize;
    bool _anchorIgnored = false;

    bool _cascadeOpacity = false;
    bool _cascadeColor = false;
    uint8_t _realOpacity = 255;
    Color3B _realColor;

    bool _running = false;

    // Kept by the scheduler: the node's schedules, while it has any.
    ScheduledTarget* _scheduled = nullptr;

    // Kept by the event dispatcher.
    int _listenerCount = 0;
    bool _listenersPaused = false;
};

}  // namespace engine

#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace {

uint64_t nextArrival() {
    // One counter serves every parent, so a newly added or reordered child has a higher number
    // than its siblings.
    static uint64_t counter = 0;
    return ++counter;
}

uint8_t scaleChannel(uint8_t own, uint8_t parent) {
    // Widened before multiplying, since the product can reach 65025. 255 leaves the other factor
    // unchanged, and 200 under 128 gives 25600 / 255, cut to 100.
    return static_cast<uint8_t>(static_cast<unsigned>(own) * parent / 255u);
}

Scheduler& scheduler() { return Director::instance().scheduler(); }
ActionManager& actions() { return Director::instance().actionManager(); }

// Calls fn on each child that is still this parent's when its turn comes;
// the children are held for the walk, since callbacks may change the tree.
template <class F>
void forEachChild(Node* parent, F fn) {
    if (parent->getChildren().empty()) return;
    std::vector<RefPtr<Node>> children(parent->getChildren().begin(), parent->getChildren().end());
    for (const RefPtr<Node>& child : children)
        if (child->getParent() == parent) fn(child.get());
}

}  // namespace

Node* Node::create() { return createRef<Node>(); }

Node::Node() = default;

bool Node::init() { return true; }

Node::~Node() {
    Director& director = Director::instance();
    // The managers know this node by its address, so their entries must go before the memory does.
    director.actionManager().removeAllActionsFromTarget(this);
    director.scheduler().unscheduleAllForNode(this);
    if (_listenerCount > 0) director.dispatcher().removeListeners(this, false);
    for (Node* child : _children) {
        // A child that someone else still holds lives on without a parent, so its pointer to this
        // node has to be cleared.
        child->_parent = nullptr;
        child->release();
    }
}

// ---- Tree ----

bool Node::wouldCycle(const Node* child) const {
    // The walk starts at this node itself, so adding a node to itself is refused as well.
    for (const Node* n = this; n; n = n->_parent)
        if (n == child) return true;
    return false;
}

void Node::insertChild(Node* child) {
    // Arrival is always the newest, so the child goes after every child with
    // the same or a lower z.
    auto at = std::upper_bound(_children.begin(), _children.end(), child->_localZ,
                               [](int z, const Node* c) { return z < c->_localZ; });
    _children.insert(at, child);
}

void Node::eraseChild(Node* child) {
    // The children are sorted by (z, arrival), both fixed while a child stays.
    auto it = std::lower_bound(_children.begin(), _children.end(), child, [](const Node* a, const Node* b) {
        // This must agree with the order insertChild() produces: z first, then arrival, which is
        // unique among siblings.
        return a->_localZ != b->_localZ ? a->_localZ < b->_localZ : a->_arrival < b->_arrival;
    });
    if (it == _children.end() || *it != child) it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child) {
        log("addChild: null child refused");
        return;
    }
    if (child->_parent) {
        log("addChild: the child already has a parent");
        return;
    }
    if (wouldCycle(child)) {
        log("addChild: a node cannot be its own descendant");
        return;
    }
    // This reference belongs to the parent and is given back in detachChild() or the destructor.
    child->retain();
    child->_localZ = localZ;
    child->_arrival = nextArrival();
    // -1 means no tag was given and keeps the one the child already has.
    if (tag != -1) child->_tag = tag;
    child->_parent = this;
    insertChild(child);

    // Done before onEnter(), so the child's callbacks already see the inherited look. A parent
    // that does not cascade passes 255 and white, which change nothing.
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);

    if (_running) {
        child->onEnter();
        // onEnter() may have removed the child or moved it elsewhere, so both conditions are
        // checked again. While the scene is fading in, the transition-end call is left out here.
        if (child->_parent == this && child->_running && !inFadingInScene()) child->onEnterTransitionEnd();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
    // Holds the child to the end of the function, as the callbacks may remove it and drop the
    // parent's reference.
    RefPtr<Node> keep(child);
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    // The callbacks above may already have moved the child.
    if (child->_parent != this) return;
    // Erased after the callbacks, so onExit() and cleanup() still run with the child in the tree
    // and its parent set.
    eraseChild(child);
    child->_parent = nullptr;
    // With no parent to scale by, the displayed opacity and color go back to the child's own.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::WHITE);
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    forEachChild(this, [this, cleanup](Node* child) { detachChild(child, cleanup); });
}

void Node::removeFromParent(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::setLocalZOrder(int z) {
    // eraseChild() searches by z and arrival, so it has to run while both still have their old
    // values. The new arrival number puts the node last among siblings of equal z, even when z is
    // unchanged.
    if (_parent) _parent->eraseChild(this);
    _localZ = z;
    _arrival = nextArrival();
    if (_parent) _parent->insertChild(this);
}

// ---- Geometry ----

void Node::setPosition(const Vec2& position) { _position = position; }
const Vec2& Node::getPosition() const { return _position; }
void Node::setRotation(float degrees) { _rotation = degrees; }
float Node::getRotation() const { return _rotation; }

void Node::setScale(float scale) { setScale(scale, scale); }
void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    _localKept = false;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchor = anchor;
    _localKept = false;
}

Vec2 Node::anchorInPoints() const { return {_anchor.x * _contentSize.width, _anchor.y * _contentSize.height}; }

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    _localKept = false;
}

Affine Node::nodeToParentTransform() const { return transformAt(getPosition(), getRotation()); }

Affine Node::transformAt(const Vec2& position, float rotation) const {
    float cosR = 1.f;
    float sinR = 0.f;
    if (rotation != 0.f) {
        const double radians = static_cast<double>(rotation) * std::numbers::pi / 180.0;
        cosR = static_cast<float>(std::cos(radians));
        sinR = static_cast<float>(std::sin(radians));
    }
    const Vec2 anchor = _anchorIgnored ? Vec2{} : anchorInPoints();
    // Clockwise rotation with y up: (x, y) -> (x·cos + y·sin, −x·sin + y·cos).
    Affine t;
    t.a = cosR * _scaleX;
    t.b = -sinR * _scaleX;
    t.c = sinR * _scaleY;
    t.d = cosR * _scaleY;
    t.tx = position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

void Node::remakeWorldTransform(const Affine& parentTransform, const Vec2& position, float rotation) {
    if (!_localKept || !sameBits(position, _localPosition) || !sameBits(rotation, _localRotation)) {
        _localTransform = transformAt(position, rotation);
        _localPosition = position;
        _localRotation = rotation;
        _localKept = true;
    }
    const Affine parent = parentTransform;  // may be this node's own, from a caller
    _worldTransform = parent * _localTransform;
    _visitParent = parent;
    _worldKept = true;
    ++_worldVersion;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each parent goes on the left, so the node's own transform applies to a point first and the
    // root's last.
    for (const Node* p = _parent; p; p = p->_parent) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::toNodeSpace(Vec2 worldPoint) const { return nodeToWorldTransform().inverted().apply(worldPoint); }
Vec2 Node::toWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect{0.f, 0.f, _contentSize.width, _contentSize.height});
}

// ---- Look ----

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::WHITE);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = scaleChannel(_realOpacity, parentOpacity);
    // Children of a node that does not cascade do not depend on its value, so the walk down stops
    // here.
    if (!_cascadeOpacity) return;
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = {scaleChannel(_realColor.r, parentColor.r), scaleChannel(_realColor.g, parentColor.g),
                       scaleChannel(_realColor.b, parentColor.b)};
    if (!_cascadeColor) return;
    for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeOpacity(bool cascade) {
    if (_cascadeOpacity == cascade) return;
    _cascadeOpacity = cascade;
    // Turning the cascade off must hand the children the neutral 255 once, or they would keep the
    // last inherited value.
    const uint8_t passed = cascade ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(passed);
}

void Node::setCascadeColor(bool cascade) {
    if (_cascadeColor == cascade) return;
    _cascadeColor = cascade;
    const Color3B passed = cascade ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children) child->updateDisplayedColor(passed);
}

// ---- Drawing ----

void Node::visit(RenderQueue& queue, const Affine& parentTransform) {
    if (!_visible) return;
    const Affine& transform = worldTransform(parentTransform);
    if (_children.empty()) draw(queue, transform);
    else drawSubtree(queue, transform);
}

void Node::drawSubtree(RenderQueue& queue, const Affine& transform) {
    // Children are sorted by z: the negative ones come first.
    size_t i = 0;
    const size_t count = _children.size();
    // The index carries on into the second loop, so z -1, 0 and 2 draw as -1, this node, 0, 2.
    for (; i < count && _children[i]->_localZ < 0; ++i) _children[i]->visit(queue, transform);
    draw(queue, transform);
    for (; i < count; ++i) _children[i]->visit(queue, transform);
}

void Node::draw(RenderQueue&, const Affine&) {}

// ---- Life cycle ----

bool Node::inFadingInScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    return Director::instance().isFadingIn(root);
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks is entered by
    // addChild(). The isRunning() test below then keeps a child that was removed and added again
    // from entering twice.
    _running = true;
    forEachChild(this, [](Node* child) {
        if (!child->isRunning()) child->onEnter();
    });
}

void Node::onEnterTransitionEnd() {
    forEachChild(this, [](Node* child) { child->onEnterTransitionEnd(); });
}

void Node::onExitTransitionStart() {
    forEachChild(this, [](Node* child) { child->onExitTransitionStart(); });
}

void Node::onExit() {
    forEachChild(this, [](Node* child) {
        if (child->isRunning()) child->onExit();
    });
    // Children leave first, so their onExit() still finds this node running.
    _running = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Not recursive, because the walk below has each child remove its own listeners.
    if (_listenerCount > 0) Director::instance().dispatcher().removeListeners(this, false);
    forEachChild(this, [](Node* child) { child->cleanup(); });
}

void Node::update(float) {}

// ---- Actions ----

Action* Node::runAction(Action* action) { return actions().addAction(action, this) ? action : nullptr; }

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) {
    // An action running on another node is left alone.
    if (action && action->target() == this) actions().removeAction(action);
}
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::actionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::runningActionCount() const { return actions().numberOfRunningActions(this); }

// ---- Schedules ----

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) { scheduler().scheduleNodeUpdate(this, priority); }

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    // The interval is also passed as the delay, so the first call comes one interval from now
    // rather than at once.
    scheduler().schedule(std::move(callback), this, interval, Scheduler::kRepeatForever, interval, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    scheduler().schedule(std::move(callback), this, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForNode(this); }

}  // namespace engine

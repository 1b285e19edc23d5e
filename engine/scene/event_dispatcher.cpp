#include "engine/scene/event_dispatcher.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

KeyFocusReceiver::~KeyFocusReceiver() {
    EventDispatcher& dispatcher = Director::instance().dispatcher();
    // Another receiver may have taken the focus since, and its focus must survive this one's end.
    if (dispatcher.keyFocus() == this) dispatcher.setKeyFocus(nullptr);
}

TouchListener* TouchListener::create() { return createRef<TouchListener>(); }
KeyboardListener* KeyboardListener::create() { return createRef<KeyboardListener>(); }

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

// ---- Registration ----

void EventDispatcher::addListener(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("addListener: %s", listener ? "no node" : "null listener");
        return;
    }
    // A listener stores a single node, so it must be removed from one before it can be bound to
    // another.
    if (listener->_node) {
        log("addListener: the listener is already registered");
        return;
    }
    listener->_node = node;
    // Numbers are not reused, even after reset(). A listener registered as 5, then removed and
    // added again as 9, no longer matches a snapshot or claim that holds 5.
    listener->_registration = ++_nextRegistration;
    _byNode[node].emplace_back(listener);
    // Mirrors the length of the node's list, so collect() and the node's own teardown can skip the
    // map lookup when it is zero.
    ++node->_listenerCount;
}

// Unregisters at once; the reference dies with the caller's graveyard, once
// the lists are whole again.
void EventDispatcher::detach(EventListener& listener, std::vector<RefPtr<EventListener>>& graveyard) {
    Node* node = listener._node;
    if (!node) return;
    listener._node = nullptr;
    auto it = _byNode.find(node);
    if (it == _byNode.end()) return;
    auto& list = it->second;
    auto at =
        std::find_if(list.begin(), list.end(), [&](const RefPtr<EventListener>& l) { return l.get() == &listener; });
    if (at == list.end()) return;
    graveyard.push_back(std::move(*at));
    list.erase(at);
    --node->_listenerCount;
    if (list.empty()) _byNode.erase(it);
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener) return;
    std::vector<RefPtr<EventListener>> graveyard;
    detach(*listener, graveyard);
}

void EventDispatcher::detachAll(Node* node, bool recursive, std::vector<RefPtr<EventListener>>& graveyard) {
    if (!node) return;
    auto it = _byNode.find(node);
    if (it != _byNode.end()) {
        for (auto& listener : it->second) {
            // A dispatch under way may still hold this listener in its snapshot; without a node it
            // fails eligible() and is passed over.
            listener->_node = nullptr;
            graveyard.push_back(std::move(listener));
        }
        _byNode.erase(it);
        node->_listenerCount = 0;
    }
    if (recursive)
        for (Node* child : node->getChildren()) detachAll(child, true, graveyard);
}

void EventDispatcher::removeListeners(Node* node, bool recursive) {
    std::vector<RefPtr<EventListener>> graveyard;
    detachAll(node, recursive, graveyard);
}

void EventDispatcher::pauseListeners(Node* node, bool recursive) {
    if (!node) return;
    node->_listenersPaused = true;
    if (recursive)
        for (Node* child : node->getChildren()) pauseListeners(child, true);
}

void EventDispatcher::resumeListeners(Node* node, bool recursive) {
    if (!node) return;
    node->_listenersPaused = false;
    if (recursive)
        for (Node* child : node->getChildren()) resumeListeners(child, true);
}

bool EventDispatcher::isPaused(const Node* node) { return node && node->_listenersPaused; }

std::vector<EventListener*> EventDispatcher::listenersOf(const Node* node) const {
    std::vector<EventListener*> out;
    auto it = _byNode.find(node);
    if (it != _byNode.end())
        for (const auto& l : it->second) out.push_back(l.get());
    return out;
}

// ---- Order and eligibility ----

void EventDispatcher::collect(Node* node, EventListener::Kind kind, bool visibleOnly,
                              std::vector<Registered>& out) const {
    if (visibleOnly && !node->isVisible()) return;
    const auto& children = node->getChildren();
    // The index is shared by both loops. With children of z -1, 0 and 2 the first loop takes 2 and
    // 0 and stops, the node's own listeners follow, and the second loop takes -1.
    size_t i = children.size();
    while (i > 0 && children[i - 1]->getLocalZOrder() >= 0) collect(children[--i], kind, visibleOnly, out);
    if (node->_listenerCount > 0) {
        auto it = _byNode.find(node);
        if (it != _byNode.end())
            for (const auto& l : it->second)
                if (l->kind() == kind) out.push_back({l, l->_registration});
    }
    while (i > 0) collect(children[--i], kind, visibleOnly, out);
}

bool EventDispatcher::eligible(const EventListener& listener, bool visibleOnly) {
    const Node* node = listener._node;
    if (!node || !listener._enabled || node->_listenersPaused || !node->isRunning()) return false;
    // collect() left out hidden branches, but a handler may have hidden an ancestor since, and
    // claimers are checked on later events without a new collect().
    if (visibleOnly)
        for (const Node* n = node; n; n = n->getParent())
            if (!n->isVisible()) return false;
    return true;
}

// ---- The queue ----

void EventDispatcher::queueTouch(TouchPhase phase, int id, Vec2 designLocation) {
    if (!Director::instance().isLoopRunning()) return;
    Queued q;
    q.phase = phase;
    q.id = id;
    q.location = designLocation;
    _queue.push_back(q);
}

void EventDispatcher::queueKey(KeyCode code, bool pressed, bool autoRepeat) {
    // Only flagged repeats are dropped here; a press of a key already down is caught in
    // deliverKey().
    if (autoRepeat || !Director::instance().isLoopRunning()) return;
    Queued q;
    q.isKey = true;
    q.code = code;
    q.pressed = pressed;
    _queue.push_back(q);
}

void EventDispatcher::queueText(std::string utf8) {
    if (utf8.empty() || !Director::instance().isLoopRunning()) return;
    Queued q;
    q.isText = true;
    q.text = std::move(utf8);
    _queue.push_back(std::move(q));
}

void EventDispatcher::dropQueued() { _queue.clear(); }

void EventDispatcher::dropClaims() { _claims.clear(); }

void EventDispatcher::forgetInputState() {
    _activeTouch = -1;
    _claims.clear();
    _keysDown.clear();
    _keysToListeners.clear();
}

void EventDispatcher::deliverQueued(bool discard) {
    if (_queue.empty()) return;
    // Handlers may queue more input while the loop runs. It lands in the emptied _queue and waits
    // for the next call, so the vector being walked does not grow.
    _delivering.swap(_queue);
    for (const Queued& event : _delivering) {
        if (event.isText) deliverText(event, discard);
        else if (event.isKey) deliverKey(event, discard);
        else deliverTouch(event, discard);
    }
    _delivering.clear();
}

void EventDispatcher::deliverTouch(const Queued& event, bool discard) {
    switch (event.phase) {
        case TouchPhase::Began: {
            if (_activeTouch >= 0) return;  // another finger is down
            _activeTouch = event.id;
            _touch.begin(event.id, event.location);
            _claims.clear();
            if (discard) return;
            if (_focus) {
                RefPtr<Ref> keep(dynamic_cast<Ref*>(_focus));
                _focus->focusedTouchBegan(event.location);
            }
            Scene* scene = Director::instance().runningScene();
            if (!scene) return;
            std::vector<Registered> order;
            collect(scene, EventListener::Kind::Touch, true, order);
            for (const Registered& entry : order) {
                auto* listener = static_cast<TouchListener*>(entry.listener.get());
                if (!entry.current() || !eligible(*listener, true) || !listener->began) continue;
                RefPtr<Node> keep(listener->node());
                Event e(Event::Type::Touch, listener->node());
                auto began = listener->began;
                if (!began(&_touch, &e)) continue;
                _claims.push_back({listener, entry.registration});
                if (listener->isSwallow()) break;
            }
            return;
        }
        case TouchPhase::Moved:
            if (event.id != _activeTouch) return;
            _touch.moveTo(event.location);
            if (!discard) sendToClaimers(TouchPhase::Moved);
            return;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (event.id != _activeTouch) return;
            _touch.moveTo(event.location);
            _activeTouch = -1;
            if (!discard) sendToClaimers(event.phase);
            _claims.clear();
            return;
    }
}

void EventDispatcher::sendToClaimers(TouchPhase phase) {
    // The kept room, unless a handler below reached here again and holds it.
    std::vector<Registered> claimers;
    claimers.swap(_claimersSpare);
    claimers.reserve(_claims.size());
    for (const Claim& claim : _claims)
        if (TouchListener* l = claim.listener.get()) claimers.push_back({RefPtr<EventListener>(l), claim.registration});
    for (const Registered& claimer : claimers) {
        auto* listener = static_cast<TouchListener*>(claimer.listener.get());
        // Removed since it claimed (even if added again), or no longer eligible:
        // it gets nothing more of this touch.
        if (!claimer.current() || !eligible(*listener, true)) {
            std::erase_if(_claims, [&](const Claim& c) { return c.listener.get() == listener; });
            continue;
        }
        // A copy: the handler may replace itself.
        auto fn = phase == TouchPhase::Moved   ? listener->moved
                  : phase == TouchPhase::Ended ? listener->ended
                                               : listener->cancelled;
        if (!fn) continue;
        RefPtr<Node> keep(listener->node());
        Event e(Event::Type::Touch, listener->node());
        fn(&_touch, &e);
    }
    claimers.clear();
    if (claimers.capacity() > _claimersSpare.capacity()) claimers.swap(_claimersSpare);
}

void EventDispatcher::deliverText(const Queued& event, bool discard) {
    if (discard || !_focus) return;
    RefPtr<Ref> keep(dynamic_cast<Ref*>(_focus));
    _focus->focusedText(event.text);
}

void EventDispatcher::deliverKey(const Queued& event, bool discard) {
    const int code = static_cast<int>(event.code);
    // A release goes where its press went, so a key held while an input
    // takes the focus is not left down for the listeners.
    bool pressedToListeners = false;
    if (event.pressed) {
        // The insert fails when the code is already in the set, which marks a second press without
        // a release between.
        if (!_keysDown.insert(code).second) return;  // held down: an auto-repeat
    } else {
        _keysDown.erase(code);
        // True only if this key's press was sent to the listeners. If a key goes down, an input
        // takes the focus and the key comes up, the release passes the focus by and reaches the
        // listeners.
        pressedToListeners = _keysToListeners.erase(code) > 0;
    }
    // The set of held keys is updated before this check, so a key released during a fade does not
    // count as held afterwards and its next press is accepted.
    if (discard) return;
    if (_focus && !pressedToListeners) {
        RefPtr<Ref> keep(dynamic_cast<Ref*>(_focus));
        _focus->focusedKey(event.code, event.pressed);
        return;
    }
    // Noted before the scene is looked up, so the release takes the same route even when no scene
    // was running at the press.
    if (event.pressed) _keysToListeners.insert(code);
    Scene* scene = Director::instance().runningScene();
    if (!scene) return;
    std::vector<Registered> order;
    // Visibility is not asked for keys: a listener on a hidden node still gets them while the node
    // runs and is not paused.
    collect(scene, EventListener::Kind::Keyboard, false, order);
    for (const Registered& entry : order) {
        auto* listener = static_cast<KeyboardListener*>(entry.listener.get());
        if (!entry.current() || !eligible(*listener, false)) continue;
        auto fn = event.pressed ? listener->pressed : listener->released;
        if (!fn) continue;
        RefPtr<Node> keep(listener->node());
        Event e(Event::Type::Keyboard, listener->node());
        fn(event.code, &e);
    }
}

void EventDispatcher::reset() {
    std::vector<RefPtr<EventListener>> graveyard;
    for (auto& [node, list] : _byNode) {
        const_cast<Node*>(node)->_listenerCount = 0;
        for (auto& l : list) {
            l->_node = nullptr;
            // The references die when the function returns, after all the state below is cleared,
            // so a listener's destructor finds the dispatcher already empty.
            graveyard.push_back(std::move(l));
        }
    }
    _byNode.clear();
    _queue.clear();
    _keysDown.clear();
    _keysToListeners.clear();
    _activeTouch = -1;
    _claims.clear();
    _focus = nullptr;
}

}  // namespace engine

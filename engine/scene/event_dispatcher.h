#pragma once
// Delivers touches and keys to listeners bound to nodes.
//
// Input is queued by the platform and delivered at the frame's input step.
// Listeners are asked in the reverse of drawing order, taken from the running
// scene at each touch-began: a node's children of z >= 0 (higher z first, the
// later-added first within one z), then the node, then its negative-z
// children; the listeners of one node in the order they were added.
// A touch listener takes part only while its node and all its ancestors are
// visible. Listeners added during a dispatch join from the next event;
// removals act at once.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/event.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/key_code.h"

namespace engine {

class Node;

// A text input with the keyboard focus gets every key event while it has it
// (but the release of a key pressed before it took the focus, which goes to
// the listeners as its press did);
// Escape arrives as BACK. Losing the object clears the focus.
class KeyFocusReceiver {
public:
    virtual ~KeyFocusReceiver();
    virtual void focusedKey(KeyCode code, bool pressed) = 0;
    // A touch begins (anywhere), before any listener gets it.
    virtual void focusedTouchBegan(Vec2 /*location*/) {}
    // Typed text, in order with the keys and touches around it.
    virtual void focusedText(const std::string& /*utf8*/) {}
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Refuses (and logs) a null listener or node, or a listener already registered.
    void addListener(EventListener* listener, Node* node);
    void removeListener(EventListener* listener);
    void removeListeners(Node* node, bool recursive);
    // A paused node's listeners get nothing until it is resumed; the pause
    // survives the node leaving and re-entering the scene. A recursive pause
    // covers the node and its current descendants.
    void pauseListeners(Node* node, bool recursive);
    void resumeListeners(Node* node, bool recursive);
    static bool isPaused(const Node* node);
    std::vector<EventListener*> listenersOf(const Node* node) const;

    // ---- The input queue (the platform side) ----
    // Input is dropped while the frame loop is stopped.
    // One touch at a time: events of other touch ids are ignored while one is down.
    void queueTouch(TouchPhase phase, int id, Vec2 designLocation);
    // Auto-repeats (flagged, or a press of a key already down) are dropped.
    void queueKey(KeyCode code, bool pressed, bool autoRepeat = false);
    // Typed text for the input with the key focus at delivery; dropped without one.
    void queueText(std::string utf8);
    // Delivers what is queued; with `discard` (during a fade) nothing reaches
    // listeners, though the touch state follows the events.
    void deliverQueued(bool discard);
    // Drops the queue (the frame loop is stopped).
    void dropQueued();
    // Forgets the touch that is down and the keys held, whose ends will not
    // arrive (the frame loop is stopped).
    void forgetInputState();
    // Forgets the current touch's claimers (a fade starts).
    void dropClaims();
    bool isTouchDown() const { return _activeTouch >= 0; }

    void setKeyFocus(KeyFocusReceiver* receiver) { _focus = receiver; }
    KeyFocusReceiver* keyFocus() const { return _focus; }

    void reset();

private:
    struct Queued {
        bool isKey = false;
        bool isText = false;
        std::string text;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 location;
        KeyCode code = KeyCode::NONE;
        bool pressed = false;
    };

    // A listener as it was registered when an event began; removed and added
    // again since, it is another registration and waits for the next event.
    struct Registered {
        RefPtr<EventListener> listener;
        uint64_t registration = 0;
        bool current() const { return listener->_registration == registration; }
    };

    void collect(Node* node, EventListener::Kind kind, bool visibleOnly, std::vector<Registered>& out) const;
    static bool eligible(const EventListener& listener, bool visibleOnly);
    void detach(EventListener& listener, std::vector<RefPtr<EventListener>>& graveyard);
    void detachAll(Node* node, bool recursive, std::vector<RefPtr<EventListener>>& graveyard);
    void deliverTouch(const Queued& event, bool discard);
    void deliverKey(const Queued& event, bool discard);
    void deliverText(const Queued& event, bool discard);
    void sendToClaimers(TouchPhase phase);

    std::unordered_map<const Node*, std::vector<RefPtr<EventListener>>> _byNode;
    std::vector<Queued> _queue;
    std::vector<Queued> _delivering;
    std::unordered_set<int> _keysDown;
    std::unordered_set<int> _keysToListeners;  // down, pressed while no input had the focus
    Touch _touch;
    int _activeTouch = -1;
    struct Claim {
        WeakRef<TouchListener> listener;
        uint64_t registration = 0;
    };
    std::vector<Claim> _claims;
    std::vector<Registered> _claimersSpare;  // sendToClaimers()'s room, kept from touch to touch
    uint64_t _nextRegistration = 0;
    KeyFocusReceiver* _focus = nullptr;
};

}  // namespace engine

#pragma once
// What listeners receive: the touch (one at a time) and the event.

#include "engine/base/types.h"

namespace engine {

class Node;

// Locations are in design coordinates, origin bottom-left.
class Touch {
public:
    int id() const { return _id; }
    Vec2 location() const { return _location; }
    Vec2 startLocation() const { return _start; }
    Vec2 previousLocation() const { return _previous; }
    Vec2 delta() const { return _location - _previous; }

    // Used by the dispatcher.
    void begin(int id, Vec2 location) {
        _id = id;
        _location = _start = _previous = location;
    }
    void moveTo(Vec2 location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id = 0;
    Vec2 _location;
    Vec2 _start;
    Vec2 _previous;
};

class Event {
public:
    enum class Type { Touch, Keyboard };

    Event(Type type, Node* node) : _type(type), _node(node) {}
    Type type() const { return _type; }
    // The node of the listener being called.
    Node* node() const { return _node; }

private:
    Type _type;
    Node* _node;
};

}  // namespace engine

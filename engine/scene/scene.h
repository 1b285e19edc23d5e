#pragma once
// A full-screen root of the node tree. Child 0 is the built-in camera node
// (tag −1, the lowest z), so the first child the game adds is child 1.

#include <climits>

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
public:
    static constexpr int kCameraZ = INT_MIN;

    static Scene* create();
    bool init() override;
    Node* camera() const { return _camera; }
    // The earliest-added child besides the camera (the game's layer), or null.
    Node* firstAddedChild() const;

private:
    Node* _camera = nullptr;
};

}  // namespace engine

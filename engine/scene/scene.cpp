/*
 * Sets up a screen-sized root node with a camera child at the lowest z, and finds the child added
 * first among the others.
 */
#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace engine {

Scene* Scene::create() { return createRef<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorIgnored(true);
    setContentSize(Director::instance().visibleSize());
    _camera = Node::create();
    if (!_camera) return false;
    addChild(_camera, kCameraZ, -1);
    return true;
}

Node* Scene::firstAddedChild() const {
    Node* first = nullptr;
    // Children are sorted by z before arrival, so the earliest arrival has to be searched for.
    for (Node* child : getChildren())
        if (child != _camera && (!first || child->_arrival < first->_arrival)) first = child;
    return first;
}

}  // namespace engine

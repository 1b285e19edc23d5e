#include "engine/nodes/clipping_node.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) { return createRef<ClippingNode>(stencil); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setCascadeOpacity(true);
    setCascadeColor(true);
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // A refused stencil (one with a parent) leaves none.
    _stencil = replacePart(_stencil, stencil) ? stencil : nullptr;
}

}  // namespace engine

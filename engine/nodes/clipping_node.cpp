/*
 * Draws a node's children through a stencil by putting three markers into the render queue: the
 * stencil's commands go between beginClip and beginClipContent, the content's between
 * beginClipContent and endClip.
 */
#include "engine/nodes/clipping_node.h"

#include "engine/render/render_queue.h"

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

void ClippingNode::visit(RenderQueue& queue, const Affine& parentTransform) {
    if (!isVisible()) return;
    const Affine& transform = worldTransform(parentTransform);
    if (!_stencil) {
        drawSubtree(queue, transform);
        return;
    }
    queue.beginClip(_alphaThreshold, _inverted);
    // The stencil gets the node's own world transform, just as the content does, so both move
    // together.
    _stencil->visit(queue, transform);
    queue.beginClipContent();
    drawSubtree(queue, transform);
    queue.endClip();
}

}  // namespace engine

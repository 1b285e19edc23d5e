#pragma once
// Shows its children (the content) only where its stencil is drawn: stencil
// pixels with alpha above the threshold pass, or, inverted, those that do
// not. The stencil is a part of the node, not a child: retained, placed in
// the node's space, entering and leaving with it, so its actions run. Only a
// drawing backend clips; headless the commands are only kept.

#include "engine/scene/composite_node.h"

namespace engine {

class ClippingNode : public CompositeNode {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    bool init(Node* stencil);

    Node* stencil() const { return _stencil; }
    void setStencil(Node* stencil);
    // 1 (the default) lets every drawn stencil pixel pass.
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float alphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    // The stencil drawn into the stencil buffer only, then the content
    // where it lets it through. Without a stencil the content is drawn whole.
    void visit(RenderQueue& queue, const Affine& parentTransform) override;
    // The stencil is no part of the look.
    void draw(RenderQueue&, const Affine&) override {}

private:
    Node* _stencil = nullptr;  // one of the parts
    float _alphaThreshold = 1.f;
    bool _inverted = false;
};

}  // namespace engine

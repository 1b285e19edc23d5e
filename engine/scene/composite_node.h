#pragma once
// A node made of parts: nodes it shows as pieces of itself (a button's
// images and title, a progress bar's sprite, a clipping stencil) that are
// kept out of its children, so getChildren() holds only what callers added.
// Parts are retained, placed in the owner's space, enter, exit and are
// cleaned up with the owner (so their actions run), and take the owner's
// displayed opacity and colour when it cascades. They are the node's own
// look and are drawn where the node itself is, in the order added: over its
// negative-z children and under the others (a gauge's frame at z -1 stays
// under its bar).

#include <vector>

#include "engine/base/affine.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

namespace engine {

class CompositeNode : public Node {
public:
    const std::vector<RefPtr<Node>>& parts() const { return _parts; }
    // From a part's space to the world: the owner's, then the part's own.
    Affine partToWorldTransform(const Node* part) const;

    // Draws the parts, in the order added, through the node's transform.
    void draw(RenderQueue& queue, const Affine& transform) override;

    void onEnter() override;
    void onEnterTransitionEnd() override;
    void onExitTransitionStart() override;
    void onExit() override;
    void cleanup() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCascadeOpacity(bool cascade) override;
    void setCascadeColor(bool cascade) override;

protected:
    // Refuses (false) null, a node with a parent and a node already a part.
    bool addPart(Node* part);
    // Cleans the part up and lets it go.
    void removePart(Node* part);
    // Puts `replacement` where `old` was (or last); either may be null. False
    // when the replacement is refused: `old` is then removed all the same.
    bool replacePart(Node* old, Node* replacement);

private:
    void enterPart(Node* part);
    void exitPart(Node* part);

    std::vector<RefPtr<Node>> _parts;
};

}  // namespace engine

/*
 * Keeps a list of part nodes in step with the node that owns them. The parts get no parent here,
 * so the owner itself passes on drawing, lifecycle calls and its displayed opacity and colour.
 * Changes to the list go through replacePart(), which takes the old part down and brings the new
 * one up to the owner's present state.
 */
#include "engine/scene/composite_node.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

Affine CompositeNode::partToWorldTransform(const Node* part) const {
    Affine world = nodeToWorldTransform();
    return part ? world * part->nodeToParentTransform() : world;
}

void CompositeNode::draw(RenderQueue& queue, const Affine& transform) {
    for (const RefPtr<Node>& part : _parts) part->visit(queue, transform);
}

bool CompositeNode::addPart(Node* part) { return part && replacePart(nullptr, part); }

void CompositeNode::removePart(Node* part) { replacePart(part, nullptr); }

bool CompositeNode::replacePart(Node* old, Node* replacement) {
    // Equal pointers, two nulls included, count as success with nothing to do.
    if (old == replacement) return true;
    bool accepted = true;
    if (replacement) {
        if (replacement->getParent() || replacement == this ||
            std::find(_parts.begin(), _parts.end(), replacement) != _parts.end()) {
            log("CompositeNode: a part must be a node of its own");
            // Going on with null turns the call into a plain removal of the old part.
            replacement = nullptr;
            accepted = false;
        }
    }
    auto slot = std::find(_parts.begin(), _parts.end(), old);
    if (old && slot != _parts.end()) {
        // This reference keeps the old part alive through its exit and cleanup, and after its slot
        // is overwritten or erased.
        RefPtr<Node> keep = *slot;
        exitPart(old);
        old->cleanup();
        if (replacement) {
            *slot = replacement;
        } else {
            _parts.erase(slot);
        }
    } else if (replacement) {
        _parts.emplace_back(replacement);
    }
    if (!replacement) return accepted;
    // The new part missed earlier updates, so it gets the current values now; 255 and white are
    // passed when the owner does not cascade.
    replacement->updateDisplayedOpacity(isCascadeOpacity() ? displayedOpacity() : 255);
    replacement->updateDisplayedColor(isCascadeColor() ? displayedColor() : Color3B::WHITE);
    // The owner's own onEnter() has already gone by, so a part joining late gets both calls here.
    if (isRunning()) {
        enterPart(replacement);
        replacement->onEnterTransitionEnd();
    }
    return true;
}

void CompositeNode::enterPart(Node* part) {
    // The check keeps a part that replacePart() already entered from being entered twice.
    if (!part->isRunning()) part->onEnter();
}

void CompositeNode::exitPart(Node* part) {
    if (part->isRunning()) part->onExit();
}

// The lifecycle calls walk a copy: a part's handler may change the parts.
void CompositeNode::onEnter() {
    Node::onEnter();
    std::vector<RefPtr<Node>> parts = _parts;
    for (auto& part : parts) enterPart(part.get());
}

void CompositeNode::onEnterTransitionEnd() {
    Node::onEnterTransitionEnd();
    std::vector<RefPtr<Node>> parts = _parts;
    for (auto& part : parts) part->onEnterTransitionEnd();
}

void CompositeNode::onExitTransitionStart() {
    Node::onExitTransitionStart();
    std::vector<RefPtr<Node>> parts = _parts;
    for (auto& part : parts) part->onExitTransitionStart();
}

// Reverses the order of onEnter(): the parts leave first, then the owner.
void CompositeNode::onExit() {
    std::vector<RefPtr<Node>> parts = _parts;
    for (auto& part : parts) exitPart(part.get());
    Node::onExit();
}

void CompositeNode::cleanup() {
    std::vector<RefPtr<Node>> parts = _parts;
    for (auto& part : parts) part->cleanup();
    Node::cleanup();
}

void CompositeNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first because displayedOpacity() is read from its result.
    Node::updateDisplayedOpacity(parentOpacity);
    const uint8_t passed = isCascadeOpacity() ? displayedOpacity() : 255;
    for (auto& part : _parts) part->updateDisplayedOpacity(passed);
}

void CompositeNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    const Color3B passed = isCascadeColor() ? displayedColor() : Color3B::WHITE;
    for (auto& part : _parts) part->updateDisplayedColor(passed);
}

// Switching the flag changes what the parts should receive, so it is sent at once: with a
// displayed opacity of 128, turning cascading off passes 255 and turning it on passes 128.
void CompositeNode::setCascadeOpacity(bool cascade) {
    Node::setCascadeOpacity(cascade);
    const uint8_t passed = cascade ? displayedOpacity() : 255;
    for (auto& part : _parts) part->updateDisplayedOpacity(passed);
}

void CompositeNode::setCascadeColor(bool cascade) {
    Node::setCascadeColor(cascade);
    const Color3B passed = cascade ? displayedColor() : Color3B::WHITE;
    for (auto& part : _parts) part->updateDisplayedColor(passed);
}

}  // namespace engine

#include "engine/nodes/draw_node.h"

namespace engine {

DrawNode* DrawNode::create(float defaultLineWidth) {
    return createRef<DrawNode>(defaultLineWidth);
}

bool DrawNode::init(float defaultLineWidth) {
    if (!Node::init()) return false;
    _defaultLineWidth = defaultLineWidth;
    return true;
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    _lines.push_back({from, to, color, _defaultLineWidth});
}

}  // namespace engine

#pragma once
// A node that draws lines given to it. Headless it only keeps them.

#include <vector>

#include "engine/scene/node.h"

namespace engine {

class DrawNode : public Node {
public:
    struct Line {
        Vec2 from;
        Vec2 to;
        Color4F color;
        float width = 2.f;
    };

    static DrawNode* create(float defaultLineWidth = 2.f);
    bool init(float defaultLineWidth);

    // In the node's space, at the default line width.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void clear() { _lines.clear(); }
    const std::vector<Line>& lines() const { return _lines; }
    float defaultLineWidth() const { return _defaultLineWidth; }

private:
    std::vector<Line> _lines;
    float _defaultLineWidth = 2.f;
};

}  // namespace engine

#pragma once
// A node that draws shapes given to it, in its own space: lines of a width,
// round dots and filled polygons with an optional border. Shapes are drawn
// in the order given (dots, then polygons, then lines) and kept until
// cleared.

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
    struct Dot {
        Vec2 centre;
        float radius = 0.f;
        Color4F color;
    };
    struct Polygon {
        std::vector<Vec2> points;  // convex, in order
        Color4F fill;
        float borderWidth = 0.f;
        Color4F border;
    };

    static DrawNode* create(float defaultLineWidth = 2.f);
    bool init(float defaultLineWidth);

    // At the default line width.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    // Fewer than three points draw no fill; a border width of 0 draws none.
    void drawPolygon(std::vector<Vec2> points, const Color4F& fill, float borderWidth = 0.f,
                     const Color4F& border = Color4F::WHITE);
    void clear();
    const std::vector<Line>& lines() const { return _lines; }
    const std::vector<Dot>& dots() const { return _dots; }
    const std::vector<Polygon>& polygons() const { return _polygons; }
    float defaultLineWidth() const { return _defaultLineWidth; }

    void draw(RenderQueue& queue, const Affine& transform) override;

private:
    std::vector<Line> _lines;
    std::vector<Dot> _dots;
    std::vector<Polygon> _polygons;
    float _defaultLineWidth = 2.f;
};

}  // namespace engine

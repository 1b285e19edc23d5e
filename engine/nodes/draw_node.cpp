/*
 * Stores lines, dots and polygons and turns them into quads and fans again at every draw. The
 * drawLine, drawDot and drawPolygon calls only append to lists, which stay until clear(). draw()
 * puts out dots first, then polygons, then lines, whatever the order of the calls, and applies the
 * node's transform, tint and opacity at that moment, so changing these needs no new shapes.
 */
#include "engine/nodes/draw_node.h"

#include <cmath>
#include <numbers>

#include "engine/render/quad.h"

namespace engine {

namespace {

constexpr int kDotSegments = 24;

// A line of the given width as a quad around it.
void emitLine(RenderQueue& queue, const Affine& transform, Vec2 from, Vec2 to, float width, Color4B color) {
    const Vec2 along = to - from;
    const float length = along.length();
    if (!(length > 0.f) || !(width > 0.f)) return;
    // This is along turned by 90 degrees and scaled to half the width. From (0,0) to (10,0) with
    // width 4, side is (0,2), so the quad spans y from -2 to 2. The length test above keeps this
    // from dividing by zero.
    const Vec2 side = Vec2(-along.y, along.x) * (width / 2 / length);
    ImageQuad quad;
    quad.position[0] = from - side;
    quad.position[1] = to - side;
    quad.position[2] = from + side;
    quad.position[3] = to + side;
    emitQuad(queue, nullptr, Blend::Normal, transform, quad, color);
}

}  // namespace

DrawNode* DrawNode::create(float defaultLineWidth) { return createRef<DrawNode>(defaultLineWidth); }

bool DrawNode::init(float defaultLineWidth) {
    if (!Node::init()) return false;
    _defaultLineWidth = defaultLineWidth;
    return true;
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    _lines.push_back({from, to, color, _defaultLineWidth});
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    _dots.push_back({centre, radius, color});
}

void DrawNode::drawPolygon(std::vector<Vec2> points, const Color4F& fill, float borderWidth, const Color4F& border) {
    _polygons.push_back({std::move(points), fill, borderWidth, border});
}

void DrawNode::clear() {
    _lines.clear();
    _dots.clear();
    _polygons.clear();
}

void DrawNode::draw(RenderQueue& queue, const Affine& transform) {
    const uint8_t opacity = displayedOpacity();
    const Color3B tint = displayedColor();
    auto colour = [&](const Color4F& c) {
        // A tint of 255 leaves a channel as it is and 128 about halves it; alpha is left to the
        // opacity.
        const Color4F tinted(c.r * tint.r / 255.f, c.g * tint.g / 255.f, c.b * tint.b / 255.f, c.a);
        return premultiplied(tinted, opacity);
    };
    for (const Dot& dot : _dots) {
        if (!(dot.radius > 0.f)) continue;
        // Room for 26 vertices: the centre and 25 on the rim, the last at the first one's angle to
        // close the circle.
        Vertex* v = queue.addFan(nullptr, Blend::Normal, kDotSegments + 2);
        if (!v) continue;
        const Color4B c = colour(dot.color);
        const Vec2 centre = transform.apply(dot.centre);
        v[0] = {centre.x, centre.y, 0.f, 0.f, c};
        for (int i = 0; i <= kDotSegments; ++i) {
            const double a = 2 * std::numbers::pi * i / kDotSegments;
            const Vec2 p = transform.apply(dot.centre + Vec2(static_cast<float>(std::cos(a)) * dot.radius,
                                                             static_cast<float>(std::sin(a)) * dot.radius));
            v[i + 1] = {p.x, p.y, 0.f, 0.f, c};
        }
    }
    for (const Polygon& polygon : _polygons) {
        const size_t n = polygon.points.size();
        // The fan spreads from the first point, so it fills convex outlines exactly.
        if (n >= 3 && polygon.fill.a > 0.f) {
            if (Vertex* v = queue.addFan(nullptr, Blend::Normal, static_cast<uint32_t>(n))) {
                const Color4B c = colour(polygon.fill);
                for (size_t i = 0; i < n; ++i) {
                    const Vec2 p = transform.apply(polygon.points[i]);
                    v[i] = {p.x, p.y, 0.f, 0.f, c};
                }
            }
        }
        if (polygon.borderWidth > 0.f && n >= 2) {
            const Color4B c = colour(polygon.border);
            for (size_t i = 0; i < n; ++i) {
                // Two points have one edge; the wrap-around would draw it a second time, from the
                // second point back to the first, and a translucent border would show too strong.
                // With three points it gives the closing edge from 2 to 0.
                if (n == 2 && i == 1) break;
                emitLine(queue, transform, polygon.points[i], polygon.points[(i + 1) % n], polygon.borderWidth, c);
            }
        }
    }
    for (const Line& line : _lines) emitLine(queue, transform, line.from, line.to, line.width, colour(line.color));
}

}  // namespace engine

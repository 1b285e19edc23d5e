/*
 * Defines small value types that are copied freely and own nothing. Their arithmetic and tests are
 * mostly constexpr and built on one another: a Rect is a Vec2 and a Size, and its tests go through
 * its edge functions. Comparisons are memberwise and exact, with no tolerance for float rounding.
 * Values are stored as given, without range or sign checks.
 */
#pragma once
// Plain value types of the engine: points, sizes, rectangles and colours.
// Units are design pixels with the origin at the bottom left.

#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: with the usual IEEE floats, zero gives infinities or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const;
    float distance(Vec2 o) const { return (*this - o).length(); }
    // The dot product of a vector with itself is its squared length, and that of perpendicular
    // vectors is 0: (3, 4) with itself gives 25, with (-4, 3) gives 0.
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }

    // Only declared here, because a class is still incomplete inside its own body. The definition
    // has to follow outside it.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }

    static const Size ZERO;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float minX() const { return origin.x; }
    // The far edges are computed from the size, so a negative width puts maxX() left of minX() and
    // containsPoint() then finds nothing inside.
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside.
    constexpr bool containsPoint(Vec2 p) const {
        // Rectangles that share an edge both contain the points on it: x = 10 is inside both 0..10
        // and 10..20.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Two rectangles miss each other only if one ends before the other begins on some axis. The
    // strict comparisons make touching count: 0..10 and 10..20 intersect, 0..10 and 11..20 do not.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }

    static const Rect ZERO;
};

struct Color3B {
    // A default colour is white, not black.
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B GRAY;  // the pressed tint
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color3B can be passed where a Color4B is expected and becomes opaque.
    constexpr Color4B(Color3B c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;

    static const Color4B WHITE;
    static const Color4B BLACK;
};

struct Color4F {
    // Channels here are floats with 1 as the default, where the byte colours use 255. No
    // conversion between the two is offered, so scaling is up to the caller.
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4F&) const = default;

    static const Color4F WHITE;
    static const Color4F BLACK;
};

}  // namespace engine

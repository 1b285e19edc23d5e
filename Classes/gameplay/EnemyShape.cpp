/*
 * Builds the kinematic polygon bodies of obstacles and bosses from a table indexed by kind, and
 * forms their image names from the same number.
 */
#include "gameplay/EnemyShape.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include <box2d/box2d.h>

namespace {

constexpr float kPtm = 32.f;

struct Polygon {
    int sides;
    float firstAngle;  // radians
};

// Square, triangle, diamond, pentagon, hexagon.
constexpr float kPi = std::numbers::pi_v<float>;
// Rows follow the numeric order of EnemyKind; only the first angle tells the square, with level
// sides, from the diamond, which stands on a corner.
constexpr Polygon kPolygons[EnemyShape::kKinds] = {
    {4, kPi / 4}, {3, kPi / 2}, {4, 0.f}, {5, kPi / 2}, {6, 0.f},
};

}  // namespace

b2Body* EnemyShape::CreateBody(b2World& world, engine::Vec2 position, EnemyKind kind, engine::Size size, float density,
                               BodyGroup group, uintptr_t record) {
    const int index = static_cast<int>(kind);
    if (!IsKind(index)) return nullptr;
    const Polygon& polygon = kPolygons[index];
    b2Vec2 vertices[b2_maxPolygonVertices];
    for (int k = 0; k < polygon.sides; ++k) {
        const float a = 2 * kPi / static_cast<float>(polygon.sides) * static_cast<float>(k) + polygon.firstAngle;
        // Corners lie on the ellipse, so a 64 x 64 square has them 0.71 m out on each axis and is
        // about 45 pixels wide.
        vertices[k].Set(std::cos(a) * size.width / 2 / kPtm, std::sin(a) * size.height / 2 / kPtm);
    }
    b2PolygonShape shape;
    shape.Set(vertices, polygon.sides);

    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position.Set(position.x / kPtm, position.y / kPtm);
    // GameScene::DeleteRecord picks the type to delete by the fixture's group, so the two must
    // match: EnemyStatus for Obstacle, BossStatus for Boss.
    def.userData.pointer = record;
    b2Body* body = world.CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = density;
    fixture.friction = 0;
    fixture.restitution = 1;
    fixture.filter.groupIndex = static_cast<int16>(group);
    body->CreateFixture(&fixture);
    return body;
}

std::string EnemyShape::ObstacleImage(EnemyKind kind) {
    char name[32];
    std::snprintf(name, sizeof name, "obstacle_%02d.webp", static_cast<int>(kind) + 1);
    return name;
}

// The fixed 0 gives two digits while the number stays below 10.
std::string EnemyShape::BossName(EnemyKind kind) { return "boss_0" + std::to_string(static_cast<int>(kind) + 1); }

#pragma once
// The shapes of obstacles and bosses: one regular polygon per EnemyKind,
// inscribed in the ellipse of half the object's size, and the bodies that
// carry them.

#include <cstdint>
#include <string>

#include "engine/base/types.h"
#include "gameplay/GameTypes.h"

class b2Body;
class b2World;

class EnemyShape {
public:
    // Whether the number names one of the five shapes (it may come from a level file).
    static bool IsKind(int kind) { return kind >= 0 && kind < kKinds; }
    // A kinematic body at `position` (pixels) with the kind's polygon at
    // `size` (pixels): no friction, full restitution; `record` is its user data.
    // Null for a number that names no shape.
    static b2Body* CreateBody(b2World& world, engine::Vec2 position, EnemyKind kind, engine::Size size, float density,
                              BodyGroup group, uintptr_t record);
    // "obstacle_01.webp" … "obstacle_05.webp".
    static std::string ObstacleImage(EnemyKind kind);
    // "boss_01" … "boss_05": the name of a boss's image and of its skeleton.
    static std::string BossName(EnemyKind kind);

    static constexpr int kKinds = 5;
};

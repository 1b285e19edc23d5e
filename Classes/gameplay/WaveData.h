#pragma once
// One wave of a play: its grid, ball speed, obstacles and boss.

struct WaveData {
    int cols = 18;            // 18, 22 or 26
    int rows = 18;            // always equal to cols
    float ballSpeed = 0.f;    // metres per second
    bool enemyKinds[5] = {};  // obstacle kinds (EnemyKind 0..4) that may appear
    int MaxNum = 0;           // obstacles the wave may spawn
    int BossKind = 0;         // EnemyKind of the boss
    int BossHp = 0;           // above 0: a boss wave
};

#pragma once
// The enumerations of a play: modes, flow steps and states, the fixture
// groups that tell the bodies apart, and the kinds of blocks, items,
// obstacles and pay items.

#include <cstdint>

// The mode of a play; 0 to 4 are chosen in the main menu, 5 by the host's match start.
enum class GameMode : int {
    Stage = 0,
    GoldStage = 1,
    Infinity = 2,
    MiniGame = 3,
    Time = 4,
    Multi = 5,
};

// The steps of GameScene::RunGameAction. 7 is unassigned.
enum class GameAction : int {
    Ready = 0,
    StageStart = 1,
    Launch = 2,
    ItemEffect = 3,
    PayItem = 4,
    PlayerDie = 5,
    WaveClear = 6,
    Continue = 8,
    Result = 9,
    Retry = 10,
    NextStage = 11,
    GoHome = 12,
};

// The play scene's state; written only by GameScene::RunGameAction.
enum class PlayState : int {
    Ready = 0,
    Playing = 1,
    Dying = 2,
    WaveBreak = 3,
    Result = 4,
};

// The group index of every fixture of the play. Two fixtures of the same
// negative group never touch; every other pair is decided by the contact rules.
enum class BodyGroup : int16_t {
    Paddle = 1,
    Shadow = 2,
    Ceiling = 3,
    BulletStop = 4,
    Frame = 5,
    Wall = 6,
    Floor = 7,
    BoardBottom = 8,
    Ball = -1,
    Item = -2,
    Bullet = -3,
    Rocket = -4,
    RocketTarget = -5,
    Block = -6,
    Fragment = -7,
    Obstacle = -8,
    Boss = -9,
};

enum class BlockKind : int {
    None = 0,
    Normal = 1,
    Gold = 2,
    Invincibility = 3,
    Bomb = 4,
    Missile = 5,
};

// 0 draws a kind at random when dropping; as an effect it does nothing.
enum class ItemKind : int {
    Random = 0,
    BulletFiring = 1,
    IncreaseNumber = 2,
    LifeAdd = 3,
    Magnet = 4,
    SpeedDown = 5,
    SpeedUp = 6,
    SizeUp = 7,
    SizeDown = 8,
    IncreaseLength = 9,
    LengthReduction = 10,
    Penetrate = 11,
    AfterImage = 12,
};

// The regular polygons of obstacles and bosses.
enum class EnemyKind : int {
    Square = 0,
    Triangle = 1,
    Diamond = 2,
    Pentagon = 3,
    Hexagon = 4,
};

// The index of a pay item in the player's record and on the pay-item buttons.
enum class PayItemKind : int {
    SideShot = 0,
    AutoWall = 1,
    ForceShot = 2,
};

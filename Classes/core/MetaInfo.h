#pragma once
// The game's tuning values and catalogues, filled once by the constructor and
// read-only afterwards. Times in seconds, angles in radians, sizes and
// positions in pixels of the play field.

#include <string>
#include <utility>
#include <vector>

#include "core/TemplateSingleton.h"
#include "engine/base/types.h"

class MetaInfo : public TemplateSingleton<MetaInfo> {
public:
    MetaInfo();

    // Review prompt and full-screen ads.
    int reviewMaxCount;
    int reviewClearCounts[2];
    int adsThresholds[5];
    float sceneChangeDelay;
    int rewardAdGold;

    // Daily attendance: per day, gold and the counts of pay items 0, 1, 2.
    int everydayRewards[7][4];

    // Continue offer and play modes.
    int continuePrices[10];
    float continueTime;
    float guideDotSpacing;
    float minAimAngle;
    float angleSectorWidth;
    int angleSectorCount;
    float waveClearWait;
    float bossClearWait;
    int goldStageBallSpeed;
    int timeModeBallSpeed;
    float timeModeLimit;
    float timeModeWarnTime;
    int infinityBallSpeed;
    float multiTimeLimit;
    float multiWarnTime;
    int multiBallSpeed;
    int maxWaves;
    float waveNoticeTimes[2];
    int blockSpriteMaxHp;

    // Block fragments, bombs, touch, slow motion and pay items.
    float fragmentFadeTime;
    float fragmentSpeed;
    float fragmentAngleJitter;
    float fragmentSpeedJitter;
    float bombFuseTime;
    float bombPush;
    float paddleMoveTime;
    float dragThreshold;
    float slowMotionRampTime;
    float slowMotionMinScale;
    float autoWallDuration;
    int autoItemChargeTime;
    float sideShotSweepTime;
    float sideShotFireInterval;
    float sideShotFadeTime;
    float forceShotChargeTime;
    float multiBallAngles[2];
    float multiBallHeldAngles[2];
    int maxLives;
    int lifeItemLimit;
    float shadowFollowSpeed;
    float shadowMaxLag;
    float shadowScale;
    float itemDropChance;
    float itemFallSpeed;

    // Per falling item kind (row = kind - 1): fall-speed factor, draw weight, points, seconds.
    float itemTable[50][4];

    // Balls, bullets, obstacles and bosses.
    int bonusDropBlockLimit;
    float bonusDropRoll;
    float ballRadius;
    float ballSpriteRadius;
    float speedUpInterval;
    float speedUpMax;
    float magnetHoldTime;
    float fastBallBonus;
    float gunFireInterval;
    float bulletSpeed;
    float rocketSpeed;
    float enemyStepTime;
    int enemyMaxSteps;
    float enemySpawnInterval;
    float bossSwaySpeed;
    float bossSpawnStepTime;
    float bossGuardTime;

    // Boss phases: hit-point fraction at which it starts, fewest and most obstacles thrown.
    float bossPhases[5][3];

    // Shop catalogues and the text table's language keys.
    std::vector<std::pair<int, std::string>> goldPackList;       // gold, price text
    std::vector<std::pair<std::vector<int>, int>> itemPackList;  // counts of items 0..2, gold price
    std::string languageKeys[16];

    // Scores.
    int normalBlockScore;
    int bombBlockScore;
    int missileBlockScore;
    int enemyScore;
    int bossScore;

    // Sizes and positions.
    engine::Size enemySize;
    engine::Size paddleSize;
    engine::Size itemSize;
    engine::Size bulletSize;
    engine::Size bigBulletSize;
    engine::Size boardSize;
    engine::Size sideGunSize;
    engine::Size fieldSize;
    engine::Size bossSizes[5];
    engine::Vec2 paddlePosition;
    engine::Vec2 bossPosition;
    engine::Vec2 boardOrigin;
    engine::Vec2 sideGunPositions[2];
};

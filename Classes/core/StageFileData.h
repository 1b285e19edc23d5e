#pragma once
// One stage file in memory: three star thresholds and the list of its waves.

#include <vector>

class StageFileData {
public:
    StageFileData();
    ~StageFileData();

    int Star1;  // score for one star
    int Star2;
    int Star3;
    // One entry per wave, in play order.
    std::vector<int> mapType;  // MapType of the wave's map
    std::vector<int> mapNumber;
    std::vector<int> enemyMask;  // bit j: obstacle kind j may appear
    std::vector<int> MaxNum;     // most obstacles in the wave
    std::vector<int> BalSped;    // the wave's ball speed
};

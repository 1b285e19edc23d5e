#pragma once
// The player's record, saved as "userInfo.json" and uploaded as the cloud save.

#include <cstdint>
#include <vector>

class UserInfo {
public:
    UserInfo();
    ~UserInfo();

    int saveCount;  // raised before every save; the higher one wins between devices
    int gold;
    int itemList[3];                // owned pay items: side shot, auto wall, force shot
    int itemUseList[3];             // times each pay item was used
    int score[4];                   // best endless wave, best endless score, best time attack, versus wins
    int everydayEventIndex;         // consecutive attendance day 0..6
    int stageClearCount;            // stages cleared since the last review prompt
    int reviewCount;                // review prompts counted
    int32_t autoItemChargeEndTime;  // Unix seconds when the auto wall recharges; 0: none running
    int32_t lastAccessEventTime;    // Unix seconds of the last attendance reward
    int goldStageClear;             // the last gold stage cleared
    std::vector<int> starList;      // best stars by stage index (stage number - 1)
};

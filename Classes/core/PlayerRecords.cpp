/*
 * Gives a new player record its starting values, 20000 gold and two of each pay item, and turns
 * sound_bgm, sound_eff and push on.
 */
#include "core/HardwareInfo.h"
#include "core/UserInfo.h"

UserInfo::UserInfo()
    : saveCount(0),
      gold(20000),
      itemList{2, 2, 2},
      itemUseList{0, 0, 0},
      score{0, 0, 0, 0},
      everydayEventIndex(0),
      stageClearCount(0),
      reviewCount(0),
      autoItemChargeEndTime(0),
      lastAccessEventTime(0),
      goldStageClear(0) {}

UserInfo::~UserInfo() = default;

HardwareInfo::HardwareInfo() : sound_bgm(true), sound_eff(true), push(true) {}

#pragma once
// The settings record, saved as "hardwareInfo.json".

class HardwareInfo {
public:
    HardwareInfo();

    bool sound_bgm;  // music on
    bool sound_eff;  // effects on
    bool push;       // stored and read, used by nothing else
};

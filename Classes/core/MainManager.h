#pragma once
// The game state every screen uses: it owns the player's record and the
// settings, applies the rules for gold, pay items, stars, scores, attendance,
// ads and reviews, saves the record after each change, and keeps what the
// host reports. Until Init has read the records, operations on them do
// nothing and report false or 0.

#include <cstdint>
#include <string>
#include <vector>

#include "core/HardwareInfo.h"
#include "core/TemplateSingleton.h"
#include "core/UserInfo.h"
#include "engine/base/types.h"

// First argument of an achievement report.
struct achievementType {
    enum : int {
        Star1000 = 0,
        Star3000 = 1,
        Star9000 = 2,
        MultiWin100 = 3,
        MultiWin500 = 4,
        MultiWin1000 = 5,
        Gold100M = 6,
        UseSideShot = 7,
        UseForceShot = 8,
        UseAutoWall = 9,
    };
};

// First argument of a leaderboard report.
struct leaderboardType {
    enum : int { Stage = 0, MultiWin = 1, InfinityScore = 2, TimeScore = 3, Gold = 4 };
};

class MainManager : public TemplateSingleton<MainManager> {
public:
    ~MainManager() override;

    // Start-up: the identifier, the settings, the player's record, the texts,
    // the map caches, the first messages to the host, sounds and sprite sheets.
    bool Init();
    bool InitUUIDFromFile();
    bool InitHardwareInfoFromFile();
    // Also reloads the record when the host has replaced its file.
    bool InitUserInfoFromFile();
    void InitTextFromFile();

    // Records and saving.
    UserInfo* GetUser();  // valid until the next reload; null before Init
    // Raises the save counter and rewrites "userInfo.json"; with cloud the
    // record is uploaded, with report achievements and leaderboards are sent.
    // False when there is no record or the file could not be written (the
    // record in memory stays as it is).
    bool WriteUserInfo(bool cloud, bool report);
    void CheckAchievement();
    void CheckLeaderboard();

    // Gold.
    int GetGold();
    void AddGold(int n);  // no save: the caller saves
    bool UseGold(int n);
    bool BuyGold(int pack);

    // Pay items: 0 side shot, 1 auto wall (recharges), 2 force shot.
    int GetItem(int i);
    void AddItem(int i, int n);  // no save: the caller saves
    bool UseItem(int i);
    bool BuyItem(int bundle, bool inGame);
    int GetRemainAutoItem();

    // Stars, stages and scores.
    void SetStar(int index, int stars);
    int GetStar(int index);
    int GetTotalStar();
    int GetStageClearIndex();
    int GetStageSize();
    std::vector<int> GetGoldStageList();
    int GetGoldMapRandomNum();
    int GetNormalMapRandomNum();
    void SetGoldStageClear(int n);  // no save: the caller saves
    int GetGoldStageClear();
    int GetScore(int slot);
    bool SetScore(int slot, int v);
    bool AddScore(int slot, int n);

    // Daily attendance (days are whole UTC days since 1970).
    bool GetIsNewDay();
    bool EventNewDay();
    void SetData_NewDay();
    int GetEverydayEventIndex();

    // Review prompt and full-screen ads.
    bool canReview();
    void setReview(bool accepted);
    void AddAdsCount(int kind, int n);
    bool CanAds();
    void SetAds();

    // Reward video.
    void SetRewardAds(bool flag, int k);
    bool GetReadyRewardAds();

    // Settings.
    void SetSound_Bgm(bool on);
    void SetSound_Eff(bool on);
    bool GetSound_Bgm();
    bool GetSound_Eff();

    // Social-media values (memory only).
    void ChangeSocialMedia(int kind);
    int GetSocialMedia(int kind);

    bool isReady = false;
    bool isFirstRun = false;
    std::string appName;
    std::string uuid;
    std::string nation = "kr";
    int countryCode = 0;
    int languageCode = 0;  // index into MetaInfo::languageKeys
    std::string appVersion = "1.0.0";
    engine::Vec2 safeareaScale{1, 1};
    std::string inappList[6];
    bool rewardAdsReady[2] = {true, false};
    int socialMediaIndex = 0;
    int socialMediaToggle = 0;
    int adsCount[5] = {0, 0, 0, 0, 0};  // 0 retry, 1 home, 2..4 next stage by stage range
    HardwareInfo* hardwareInfo = nullptr;
    UserInfo* userInfo = nullptr;
    int stageSize = -1;
    int normalMapCount = -1;
    std::vector<int> goldStageList;

private:
    static int32_t Now();
};

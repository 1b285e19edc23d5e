/*
 * Holds the player's record and the settings in memory and puts the rules for gold, items, stars,
 * scores, daily rewards, review prompts and ads on top of them. FileManager does the reading and
 * writing, MetaInfo gives the prices and thresholds, and NetworkManager carries what goes to the
 * host. Init has to run first, since it loads or creates both records; until then the methods that
 * need one return a neutral value or do nothing. Most changes to the record end in WriteUserInfo,
 * but AddGold, AddItem and SetGoldStageClear change memory only and leave the saving to their
 * caller.
 */
#include "core/MainManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/AudioManager.h"
#include "core/FileManager.h"
#include "core/MetaInfo.h"
#include "core/MyUtil.h"
#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "core/UUIDGenerator.h"
#include "engine/base/clock.h"
#include "engine/base/crt.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/nodes/sprite_frame_cache.h"

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kStageCount = 3000;
constexpr int kNormalMapCount = 566;
const char* const kStorePackage = "com.tarvelo.pellastra";

const char* const kSpriteSheets[] = {
    "pList/01_mainmenu.plist", "pList/02_ingame.plist", "pList/03_everyday.plist", "pList/04_wave.plist",
    "pList/05_popup.plist",    "pList/06_result.plist", "pList/07_shop.plist",     "pList/101_block.plist",
    "pList/102_ingame.plist",  "pList/clipping.plist",
};

MetaInfo* meta() { return TemplateSingleton<MetaInfo>::GetInstance(); }
FileManager* files() { return TemplateSingleton<FileManager>::GetInstance(); }
NetworkManager* network() { return TemplateSingleton<NetworkManager>::GetInstance(); }
AudioManager* audio() { return TemplateSingleton<AudioManager>::GetInstance(); }

bool isItem(int i) { return MyUtil::ContainInt(i, 0, 2); }
bool isScoreSlot(int slot) { return MyUtil::ContainInt(slot, 0, 3); }
bool isAdsKind(int kind) { return MyUtil::ContainInt(kind, 0, 4); }

// Sums of stored counters stop at the ends of the int range instead of
// wrapping round: the host may report any amount, and a damaged or crafted
// record may hold any count, time or score.
int saturated(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
// The 64-bit n makes the sum itself 64-bit, so it cannot overflow before it is narrowed: a counter
// at 2147483640 plus 10 ends at 2147483647.
void addTo(int& counter, int64_t n) { counter = saturated(counter + n); }

}  // namespace

// Both records belong to this object: FileManager hands over what it reads, and the defaults are
// made here.
MainManager::~MainManager() {
    delete hardwareInfo;
    delete userInfo;
}

int32_t MainManager::Now() { return static_cast<int32_t>(engine::Clock::unixSeconds()); }

// ---- start-up -------------------------------------------------------------

bool MainManager::Init() {
    // The three loads come before everything that uses their results: SendUUID needs the
    // identifier, and the replayed messages need the user record. A failed load is no failure of
    // Init, because defaults take its place.
    InitUUIDFromFile();
    bool hardwareRead = InitHardwareInfoFromFile();
    bool userRead = InitUserInfoFromFile();
    // One surviving file is enough to make this a later run; only when neither record could be
    // read does it count as the first.
    isFirstRun = !hardwareRead && !userRead;
    InitTextFromFile();
    isReady = true;

    // The numbers drawn here are dropped. What stays is the work behind them: the gold stage list,
    // the stage count and the normal map count are filled in.
    GetGoldMapRandomNum();
    GetNormalMapRandomNum();
    for (std::string& price : inappList) price.clear();
    engine::crt::srand(static_cast<unsigned>(engine::Clock::unixSeconds()));

    network()->SendAppName();
    network()->SendAppVersion();
    network()->SendUUID(uuid);

    audio()->OnCacheDataLoad();
    for (const char* sheet : kSpriteSheets) engine::SpriteFrameCache::addSheet(sheet);
    // Host messages that change the record waited for it to be read.
    network()->ReplayHeldMessages();
    return true;
}

// True only when a stored identifier was found. A newly made one is saved for the next start but
// still gives false, and if none can be made uuid stays empty.
bool MainManager::InitUUIDFromFile() {
    uuid = files()->ReadUUID();
    if (!uuid.empty()) return true;
    char text[37] = {};
    if (M_Create_UUID(text)) {
        engine::log("Create UUID : %s", text);
        // In the 36-character text form of a UUID the first four groups and their hyphens take
        // 8+1+4+1+4+1+4+1 = 24 characters, so only the last group of 12 digits is kept.
        uuid = std::string(text + 24);
        files()->WriteUUID(uuid);
    }
    return false;
}

bool MainManager::InitHardwareInfoFromFile() {
    // Frees the record of an earlier call, so loading again does not leak; on the first call a
    // null pointer makes this a no-op.
    delete hardwareInfo;
    hardwareInfo = files()->ReadHardFile();
    bool read = hardwareInfo != nullptr;
    if (!hardwareInfo) hardwareInfo = new HardwareInfo();
    // The switches are passed on for default settings too, so the audio manager and the record
    // agree from the start.
    audio()->SetBgm(hardwareInfo->sound_bgm);
    audio()->SetEff(hardwareInfo->sound_eff);
    return read;
}

bool MainManager::InitUserInfoFromFile() {
    delete userInfo;
    userInfo = files()->ReadUserFile();
    if (userInfo) return true;
    userInfo = new UserInfo();
    return false;
}

void MainManager::InitTextFromFile() {
    // An index the table does not know falls back to the first language.
    int index = MyUtil::ContainInt(languageCode, 0, 15) ? languageCode : 0;
    TemplateSingleton<TextManager>::GetInstance()->ReadTextData(meta()->languageKeys[index]);
}

// ---- records and saving -----------------------------------------------------

UserInfo* MainManager::GetUser() { return userInfo; }

// The result tells only whether the local file was written; the cloud save and the reports go out
// even when that failed.
bool MainManager::WriteUserInfo(bool cloud, bool report) {
    if (!userInfo) return false;
    // Raised before the write so that the stored text already carries the new count.
    addTo(userInfo->saveCount, 1);
    bool written = files()->WriteUserFile(userInfo);
    if (cloud) network()->SendGooglePlaySave();
    if (report) {
        CheckAchievement();
        CheckLeaderboard();
    }
    return written;
}

void MainManager::CheckAchievement() {
    if (!userInfo) return;
    int stars = GetTotalStar();
    int wins = userInfo->score[3];
    const struct {
        int type;
        bool reached;
    } milestones[] = {
        {achievementType::Star1000, stars > 999},
        {achievementType::Star3000, stars > 2999},
        {achievementType::Star9000, stars > 8999},
        {achievementType::MultiWin100, wins > 99},
        {achievementType::MultiWin500, wins > 499},
        {achievementType::MultiWin1000, wins > 999},
        {achievementType::Gold100M, userInfo->gold > 99999999},
    };
    // Nothing remembers which milestones were sent, so each one reached is sent again at every
    // report.
    for (const auto& m : milestones) {
        if (m.reached) network()->SendAchievementRecode(m.type, 0);
    }
    // These three send the running use count instead of 0. The item order in the record is side
    // shot, auto wall, force shot, hence the indices 0, 2, 1.
    network()->SendAchievementRecode(achievementType::UseSideShot, userInfo->itemUseList[0]);
    network()->SendAchievementRecode(achievementType::UseForceShot, userInfo->itemUseList[2]);
    network()->SendAchievementRecode(achievementType::UseAutoWall, userInfo->itemUseList[1]);
}

void MainManager::CheckLeaderboard() {
    if (!userInfo) return;
    // The clear index is zero-based and -1 with no stage cleared, so adding 1 gives the number of
    // cleared stages.
    network()->SendLeaderboardRecode(leaderboardType::Stage, GetStageClearIndex() + 1);
    network()->SendLeaderboardRecode(leaderboardType::MultiWin, userInfo->score[3]);
    network()->SendLeaderboardRecode(leaderboardType::InfinityScore, userInfo->score[1]);
    network()->SendLeaderboardRecode(leaderboardType::TimeScore, userInfo->score[2]);
    network()->SendLeaderboardRecode(leaderboardType::Gold, userInfo->gold);
}

// ---- gold -------------------------------------------------------------------

int MainManager::GetGold() { return userInfo ? userInfo->gold : 0; }

void MainManager::AddGold(int n) {
    if (userInfo) addTo(userInfo->gold, n);
}

bool MainManager::UseGold(int n) {
    if (!userInfo || userInfo->gold < n) return false;
    userInfo->gold -= n;
    WriteUserInfo(false, false);
    return true;
}

// Unlike spending, a purchase of gold is saved to the cloud and reported at once.
bool MainManager::BuyGold(int pack) {
    if (!userInfo || !MyUtil::ContainInt(pack, 0, 5)) return false;
    addTo(userInfo->gold, meta()->goldPackList[static_cast<size_t>(pack)].first);
    WriteUserInfo(true, true);
    return true;
}

// ---- pay items ----------------------------------------------------------------

int MainManager::GetItem(int i) {
    if (!userInfo || !isItem(i)) return 0;
    // Reading the auto wall count can change and save the record, because the recharge has no
    // timer of its own and advances only when someone asks.
    if (i == 1 && userInfo->itemList[1] == 0) {
        // The auto wall recharges one unit per period while the player has none.
        int32_t now = Now();
        // An end time of 0 means that no recharge is running, so this read starts one.
        if (userInfo->autoItemChargeEndTime == 0) {
            userInfo->autoItemChargeEndTime = saturated(int64_t{now} + meta()->autoItemChargeTime);
            WriteUserInfo(false, false);
        } else if (userInfo->autoItemChargeEndTime < now) {
            // However long the player was away, one unit is given. The count is then 1, so the
            // next recharge starts only after that unit is used.
            addTo(userInfo->itemList[1], 1);
            userInfo->autoItemChargeEndTime = 0;
            WriteUserInfo(false, false);
        }
    }
    return userInfo->itemList[i];
}

void MainManager::AddItem(int i, int n) {
    if (userInfo && isItem(i)) addTo(userInfo->itemList[i], n);
}

bool MainManager::UseItem(int i) {
    if (!userInfo || !isItem(i) || userInfo->itemList[i] < 1) return false;
    userInfo->itemList[i] -= 1;
    addTo(userInfo->itemUseList[i], 1);
    // Using the last unit starts the recharge right away instead of at the next read.
    if (i == 1 && userInfo->itemList[1] == 0)
        userInfo->autoItemChargeEndTime = saturated(int64_t{Now()} + meta()->autoItemChargeTime);
    WriteUserInfo(false, false);
    return true;
}

bool MainManager::BuyItem(int bundle, bool inGame) {
    if (!userInfo || !MyUtil::ContainInt(bundle, 0, static_cast<int>(meta()->itemPackList.size()) - 1)) return false;
    const auto& pack = meta()->itemPackList[static_cast<size_t>(bundle)];
    int price = pack.second;
    // Bought during play, a bundle costs half as much again, with the fraction cut off: 101
    // becomes 151.
    if (inGame) price = static_cast<int>(static_cast<float>(price) * 1.5f);
    if (userInfo->gold < price) return false;
    userInfo->gold -= price;
    // A bundle holds an amount for each of the three items, added in the record's item order.
    for (int i = 0; i < 3; ++i) addTo(userInfo->itemList[i], pack.first[static_cast<size_t>(i)]);
    WriteUserInfo(false, false);
    return true;
}

int MainManager::GetRemainAutoItem() {
    // Zero or less means there is nothing to wait for, which includes an end time of 0 when no
    // recharge is running.
    return userInfo ? saturated(int64_t{userInfo->autoItemChargeEndTime} - Now()) : 0;
}

// ---- stars, stages and scores ---------------------------------------------------

void MainManager::SetStar(int index, int stars) {
    if (!userInfo || index < 0) return;
    std::vector<int>& list = userInfo->starList;
    // Stages skipped on the way to index are filled with 0, which the counts below take as cleared
    // without stars; a negative entry would end them.
    if (list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1, 0);
    // A worse replay never lowers the stored stars, yet it still counts as a clear for the review
    // prompt.
    if (stars > list[static_cast<size_t>(index)]) list[static_cast<size_t>(index)] = stars;
    if (stars >= 0) addTo(userInfo->stageClearCount, 1);
    WriteUserInfo(false, false);
}

int MainManager::GetStar(int index) {
    if (!userInfo || index < 0 || static_cast<size_t>(index) >= userInfo->starList.size()) return 0;
    return userInfo->starList[static_cast<size_t>(index)];
}

int MainManager::GetTotalStar() {
    if (!userInfo) return 0;
    int total = 0;
    for (int stars : userInfo->starList) {
        // The first negative entry ends the cleared stages, and nothing after it counts: 3, 2, -1,
        // 3 gives a total of 5.
        if (stars < 0) break;
        addTo(total, stars);
    }
    return total;
}

int MainManager::GetStageClearIndex() {
    if (!userInfo) return -1;
    int count = 0;
    // Counts entries up to the first negative one, so 3, 2, -1, 3 gives index 1, the second stage.
    for (int stars : userInfo->starList) {
        if (stars < 0) break;
        ++count;
    }
    return count - 1;
}

int MainManager::GetStageSize() {
    if (stageSize < 0) stageSize = kStageCount;
    return stageSize;
}

std::vector<int> MainManager::GetGoldStageList() {
    if (goldStageList.empty()) {
        for (int s = 1; s <= GetStageSize(); ++s) {
            // Every fortieth stage from 16 on: 16, 56, 96 and so to 2976, which makes 75 of the
            // 3000 stages.
            if (s % 40 == 16) goldStageList.push_back(s);
        }
    }
    return goldStageList;
}

int MainManager::GetGoldMapRandomNum() {
    std::vector<int> list = GetGoldStageList();
    if (list.empty()) return 0;
    return list[static_cast<size_t>(engine::random::integer(0, static_cast<int>(list.size()) - 1))];
}

int MainManager::GetNormalMapRandomNum() {
    if (normalMapCount < 0) normalMapCount = kNormalMapCount;
    return engine::random::integer(1, normalMapCount);
}

void MainManager::SetGoldStageClear(int n) {
    if (userInfo) userInfo->goldStageClear = n;
}

int MainManager::GetGoldStageClear() { return userInfo ? userInfo->goldStageClear : 0; }

int MainManager::GetScore(int slot) { return userInfo && isScoreSlot(slot) ? userInfo->score[slot] : 0; }

bool MainManager::SetScore(int slot, int v) {
    // A score can only rise; an equal or lower value is refused and nothing is saved.
    if (!userInfo || !isScoreSlot(slot) || userInfo->score[slot] >= v) return false;
    userInfo->score[slot] = v;
    WriteUserInfo(false, false);
    return true;
}

// A slot out of range reads as 0 and is then refused by SetScore, and an n of 0 or less gives
// false because the score would not rise.
bool MainManager::AddScore(int slot, int n) { return SetScore(slot, saturated(int64_t{GetScore(slot)} + n)); }

// ---- daily attendance -------------------------------------------------------------

bool MainManager::GetIsNewDay() {
    if (!userInfo) return false;
    // Compares whole days since the Unix epoch, so the day changes at midnight UTC, not at the
    // player's local midnight.
    return userInfo->lastAccessEventTime / kSecondsPerDay != Now() / kSecondsPerDay;
}

bool MainManager::EventNewDay() {
    if (!GetIsNewDay()) return false;
    SetData_NewDay();
    userInfo->lastAccessEventTime = Now();
    WriteUserInfo(false, false);
    return true;
}

void MainManager::SetData_NewDay() {
    if (!userInfo) return;
    int32_t now = Now();
    int today = now / kSecondsPerDay;
    // Taken before the access time is overwritten below, since the streak depends on the day of
    // the previous visit.
    int last = userInfo->lastAccessEventTime / kSecondsPerDay;
    int& day = userInfo->everydayEventIndex;
    // A day index outside the week (a damaged record) starts the week again.
    day = last + 1 == today && MyUtil::ContainInt(day, 0, 6) ? (day + 1) % 7 : 0;
    // The first number of a reward row is gold, the next three are the amounts of the three items.
    const int* reward = meta()->everydayRewards[day];
    addTo(userInfo->gold, reward[0]);
    for (int j = 0; j < 3; ++j) addTo(userInfo->itemList[j], reward[j + 1]);
    userInfo->lastAccessEventTime = now;
    WriteUserInfo(false, false);
}

int MainManager::GetEverydayEventIndex() { return userInfo ? userInfo->everydayEventIndex : 0; }

// ---- review prompt and full-screen ads ---------------------------------------------

bool MainManager::canReview() {
    if (!userInfo || userInfo->reviewCount >= meta()->reviewMaxCount) return false;
    // A negative count from a damaged record uses the first threshold instead of indexing before
    // the array.
    int prompt = userInfo->reviewCount < 0 ? 0 : userInfo->reviewCount;
    return userInfo->stageClearCount >= meta()->reviewClearCounts[prompt];
}

void MainManager::setReview(bool accepted) {
    // The ad counts start over even when no review prompt is due.
    for (int& count : adsCount) count = 0;
    if (!canReview()) return;
    userInfo->stageClearCount = 0;
    userInfo->reviewCount += 1;
    if (accepted) {
        // Accepting moves the count on by two in total, declining by one, so a player who accepts
        // reaches the limit of prompts sooner.
        userInfo->reviewCount += 1;
        network()->SendReview(kStorePackage);
    }
    WriteUserInfo(false, false);
}

void MainManager::AddAdsCount(int kind, int n) {
    if (isAdsKind(kind)) adsCount[kind] += n;
}

bool MainManager::CanAds() {
    // No full-screen ad is due until the player has answered a first review prompt.
    if (!userInfo || userInfo->reviewCount == 0) return false;
    for (int k = 0; k < 5; ++k) {
        // One kind reaching its own threshold is enough; the counts are not added together.
        if (adsCount[k] >= meta()->adsThresholds[k]) return true;
    }
    return false;
}

void MainManager::SetAds() {
    for (int& count : adsCount) count = 0;
    engine::log("AdsPlay");
    network()->SendFullAd();
}

// ---- reward video ---------------------------------------------------------------------

void MainManager::SetRewardAds(bool flag, int k) {
    if (k == 0 || k == 1) rewardAdsReady[k] = flag;
}

// Two separate conditions must both hold; either flag going false makes the video unavailable.
bool MainManager::GetReadyRewardAds() { return rewardAdsReady[0] && rewardAdsReady[1]; }

// ---- settings ---------------------------------------------------------------------------

void MainManager::SetSound_Bgm(bool on) {
    if (!hardwareInfo) return;
    // The switch takes effect at once, and the settings file is written on each change, so there
    // is no separate save step.
    audio()->SetBgm(on);
    hardwareInfo->sound_bgm = on;
    files()->WriteHardFile(hardwareInfo);
}

void MainManager::SetSound_Eff(bool on) {
    if (!hardwareInfo) return;
    audio()->SetEff(on);
    hardwareInfo->sound_eff = on;
    files()->WriteHardFile(hardwareInfo);
}

// Before the settings are loaded the audio manager's own switch answers.
bool MainManager::GetSound_Bgm() { return hardwareInfo ? hardwareInfo->sound_bgm : audio()->bgmOn; }
bool MainManager::GetSound_Eff() { return hardwareInfo ? hardwareInfo->sound_eff : audio()->effOn; }

// ---- social-media values ------------------------------------------------------------------

void MainManager::ChangeSocialMedia(int kind) {
    // Adding 3 modulo 4 steps back by one without going negative: 0, 3, 2, 1, 0.
    if (kind == 0) socialMediaIndex = (socialMediaIndex + 3) % 4;
    else if (kind == 1) socialMediaToggle = 1 - socialMediaToggle;
}

int MainManager::GetSocialMedia(int kind) {
    if (kind == 0) return socialMediaIndex;
    if (kind == 1) return socialMediaToggle;
    return kind;
}

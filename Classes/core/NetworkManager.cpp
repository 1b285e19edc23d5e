/*
 * Carries messages between the game and its Java host. Requests leave as a numeric code with
 * integers or a text through one static Java method; reports arrive as bytes whose first one is a
 * letter, are acted on, and then go to the registered refresh callbacks. Letters that change the
 * player's record, and saved games, are held until MainManager is ready, so ReplayHeldMessages has
 * to run after that flag is set. Saved games compete with the local record by save counter, and
 * the record in memory after an accepted one is uploaded.
 */
#include "core/NetworkManager.h"

#include <memory>
#include <type_traits>

#include "core/AudioManager.h"
#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/SavedGame.h"
#include "engine/base/log.h"
#include "engine/platform/jni_helper.h"

namespace {

MainManager* mainManager() { return TemplateSingleton<MainManager>::GetInstance(); }
FileManager* files() { return TemplateSingleton<FileManager>::GetInstance(); }
MetaInfo* meta() { return TemplateSingleton<MetaInfo>::GetInstance(); }

// Bytes 1..4 of a platform message, big-endian, each byte taken as 0..255.
int32_t BigEndian32(const signed char* message) {
    // Unsigned, so that shifting into the top bit is well defined; bytes 0, 0, 1, 44 give 1 * 256
    // + 44 = 300.
    uint32_t value = 0;
    // Without the cast to unsigned char, a byte above 127 would be sign-extended and overwrite the
    // bytes already gathered.
    for (int i = 1; i <= 4; ++i) value = (value << 8) | static_cast<unsigned char>(message[i]);
    return static_cast<int32_t>(value);
}

// A message of its letter alone, as the host would send it.
std::vector<signed char> LocalMessage(char letter) {
    // Filled with zeros to the minimum length, so code that reads the argument bytes stays within
    // the buffer.
    std::vector<signed char> message(NetworkManager::kMessageMinBytes, 0);
    message[0] = static_cast<signed char>(letter);
    return message;
}

// The messages that change the player's record; they wait for start-up to read it.
bool ChangesRecord(signed char letter) { return letter == 'w' || letter == 'y' || letter == 'z' || letter == 's'; }

// Replaces the record MainManager owns.
void InstallUser(UserInfo* user) {
    MainManager* mm = mainManager();
    // Installing the record already in place must not reach the delete, which would free the very
    // object being kept.
    if (mm->userInfo == user) return;
    // Pointers obtained earlier from GetUser dangle from here on; callers have to fetch the record
    // again.
    delete mm->userInfo;
    mm->userInfo = user;
}

}  // namespace

// ---- requests to the host ---------------------------------------------------

void NetworkManager::SendInterMsg(int code) { SendInterMsg(code, 0, 0, 0); }
// The shorter forms pad with zeros, because the Java method for integers takes exactly four.
void NetworkManager::SendInterMsg(int code, int a) { SendInterMsg(code, a, 0, 0); }
void NetworkManager::SendInterMsg(int code, int a, int b) { SendInterMsg(code, a, b, 0); }

void NetworkManager::SendInterMsg(int code, int a, int b, int c) {
    engine::log("NetworkManager::JniMessage = %d %d %d %d", code, a, b, c);
    // JNI finds the method by name and signature together, so this string has to change along with
    // the argument list.
    engine::JniHelper::callStaticVoid(kHostClass, kHostMethod, "(IIII)V", code, a, b, c);
}

void NetworkManager::SendInterMsg(int code, std::string text) {
    engine::log("NetworkManager::JniMessage(String) = %d %s", code, text.c_str());
    // Same Java class and method name as the integer form; the signature selects the overload
    // taking a text.
    engine::JniHelper::callStaticVoid(kHostClass, kHostMethod, "(ILjava/lang/String;)V", code, text);
}

void NetworkManager::SendMultiplay() { SendInterMsg(20); }
void NetworkManager::SendMultiplay_MapIndex() { SendInterMsg(21, mainManager()->GetNormalMapRandomNum()); }
void NetworkManager::SendGameRemainBlock(int count) { SendInterMsg(23, count); }
void NetworkManager::SendGameRematch() { SendInterMsg(27); }
void NetworkManager::SendGameExit() { SendInterMsg(28); }
void NetworkManager::SendGameStartRematch() { SendInterMsg(29); }
void NetworkManager::SendUUID(std::string uuid) { SendInterMsg(35, uuid); }
void NetworkManager::SendAppName() { SendInterMsg(36); }
void NetworkManager::SendAppVersion() { SendInterMsg(37); }
void NetworkManager::SendSignIn() { SendInterMsg(40); }
void NetworkManager::SendSignOut() { SendInterMsg(41); }

void NetworkManager::SendGooglePlaySave() {
    UserInfo* user = mainManager()->GetUser();
    // Before start-up has read the record there is nothing to upload, and no request is sent.
    if (!user) return;
    // The text is made from the record in memory, so it does not depend on the last file write
    // having succeeded.
    SendGooglePlaySave(files()->ParseUserFile_ToStr(user));
}

void NetworkManager::SendGooglePlaySave(std::string text) { SendInterMsg(42, text); }
void NetworkManager::SendCharge(int pack) { SendInterMsg(51, pack); }
void NetworkManager::SendReward() { SendInterMsg(53); }
void NetworkManager::SendInvatefriends() { SendInterMsg(60); }
void NetworkManager::SendInvates() { SendInterMsg(61); }
void NetworkManager::SendLeaderboards() { SendInterMsg(70); }
void NetworkManager::SendAchivements() { SendInterMsg(71); }
void NetworkManager::SendLeaderboardRecode(int type, int value) { SendInterMsg(77, type, value); }
void NetworkManager::SendAchievementRecode(int type, int value) { SendInterMsg(78, type, value); }
void NetworkManager::SendShowMidAd() { SendInterMsg(80); }
void NetworkManager::SendHideMidAd() { SendInterMsg(81); }
void NetworkManager::SendShowBarAd() { SendInterMsg(82); }
void NetworkManager::SendHideBarAd() { SendInterMsg(83); }
void NetworkManager::SendFullAd() { SendInterMsg(84); }
void NetworkManager::SendRewardAd() { SendInterMsg(85); }
void NetworkManager::SendFacebook() { SendInterMsg(90); }
void NetworkManager::SendYoutube() { SendInterMsg(91); }
void NetworkManager::SendShare() { SendInterMsg(92); }
void NetworkManager::SendToastMessage(std::string text) { SendInterMsg(93, text); }
void NetworkManager::SendReview(std::string package) { SendInterMsg(102, package); }
void NetworkManager::SendMoreGame() { SendInterMsg(103); }
void NetworkManager::SendHelp() { SendInterMsg(118); }

// ---- what the host reports ----------------------------------------------------

void NetworkManager::ReceiveAppName(std::string name) { mainManager()->appName = std::move(name); }
void NetworkManager::ReceiveAppVersion(std::string version) { mainManager()->appVersion = std::move(version); }
void NetworkManager::ReceiveNation(std::string nation) { mainManager()->nation = std::move(nation); }
void NetworkManager::ReceiveContryCode(int code) { mainManager()->countryCode = code; }

void NetworkManager::ReceiveLanguageCode(int index) {
    // Taken from the array itself, so the accepted range follows when languages are added.
    constexpr int kLanguages = static_cast<int>(std::extent_v<decltype(MetaInfo::languageKeys)>);
    // A rejected index leaves the previous language in force; stored, it would later index past
    // languageKeys.
    if (index < 0 || index >= kLanguages) {
        engine::log("NetworkManager: language index %d is outside 0..%d; ignored", index, kLanguages - 1);
        return;
    }
    mainManager()->languageCode = index;
}

void NetworkManager::ReceiveSoundFullAds(bool allowed) {
    TemplateSingleton<AudioManager>::GetInstance()->SetSoundFullAds(allowed);
}

void NetworkManager::ReceiveBuyGold(int pack) { mainManager()->BuyGold(pack); }

void NetworkManager::ReceiveSafeareaScale(engine::Vec2 scale) { mainManager()->safeareaScale = scale; }

// A std::string may not be built from a null pointer, so null is treated as an empty list.
void NetworkManager::ReceiveInappList(const char* text) { ReceiveInappList(std::string(text ? text : "")); }

void NetworkManager::ReceiveInappList(const std::string& text) {
    std::string rest = text;
    // "a|b" fills entries 0 and 1 and leaves 2 to 5 as they were; pieces beyond the sixth are
    // dropped. An empty piece between two bars is stored as empty, while a bar at the very end
    // adds no entry.
    for (int i = 0; !rest.empty() && i < 6; ++i) {
        const size_t bar = rest.find('|');
        if (bar == std::string::npos) {
            mainManager()->inappList[i] = rest;
            break;
        }
        mainManager()->inappList[i] = rest.substr(0, bar);
        rest.erase(0, bar + 1);
    }
}

// ---- saved games --------------------------------------------------------------

void NetworkManager::ReceiveDataLoad(const char* text) { ReceiveDataLoad(std::string(text ? text : "")); }

void NetworkManager::ReceiveDataLoad(const std::string& received) {
    // Owns the parsed record, so each early return frees it; ownership passes on only through
    // release below.
    std::unique_ptr<UserInfo> loaded;
    // Too long to be a player's file: refused at once, held or not.
    if (received.size() <= kSavedGameMaxBytes) {
        // The parse and the comparison wait too, since there is no local save counter to compare
        // with yet. Replay calls this function again with the same text.
        if (!RecordRead()) {
            if (Hold({true, received, {}}))
                engine::log("NetworkManager: saved game held until start-up has read the record");
            return;
        }
        loaded = ParseSavedGame(received);
    }
    // Null covers both an oversized text and one that ParseSavedGame rejected.
    if (!loaded) {
        engine::log("NetworkManager: the saved game (%zu bytes) is not a player record; ignored", received.size());
        return;
    }
    UserInfo* current = mainManager()->GetUser();
    // With a local counter of 12, a received 12 is ignored and a received 13 goes on.
    if (!current || current->saveCount >= loaded->saveCount) return;  // the local record wins ties

    std::vector<signed char> reload = LocalMessage('r');
    const bool stored = files()->WriteUserFile(received);
    // Sent as a message instead of calling ReloadUserInfo directly, so that the callbacks run
    // after the reload.
    if (stored) ReceiveInterMsg(reload.data());  // reloads the record and refreshes the menus
    // The record is fetched anew because the reload may have deleted the one current points to.
    if (mainManager()->GetUser()->saveCount < loaded->saveCount) {
        // Not stored, or not read back: the received record is taken as it is,
        // so that no older record is uploaded over it.
        engine::log("NetworkManager: the saved game could not be %s; taken in memory", stored ? "read back" : "stored");
        InstallUser(loaded.release());
        // When the file was stored, the callbacks have already had this message through
        // ReceiveInterMsg above.
        if (!stored) DeliverToCallbacks(reload.data());
    }
    SendGooglePlaySave();
}

void NetworkManager::ReloadUserInfo() {
    UserInfo* fresh = files()->ReadUserFile();
    // A failed read keeps the old record, so a record once loaded does not turn into null here.
    if (!fresh) {
        engine::log("NetworkManager: the player's file could not be read; the record is kept");
        return;
    }
    InstallUser(fresh);
}

// ---- the platform message -------------------------------------------------------

void NetworkManager::ReceiveInterMsg(signed char* message) { ReceiveInterMsg(message, kMessageMinBytes); }

// The length matters only for the copy made when a message is held; acting on a message reads up
// to byte 4 without consulting it.
void NetworkManager::ReceiveInterMsg(signed char* message, size_t length) {
    if (!message) return;
    engine::log("NetworkManager::ReceiveGooglePlayMsg = %c, %c", message[0], message[1]);
    // Only the record-changing letters wait. Others, such as a sign-in report, are handled even
    // before start-up is done.
    if (!RecordRead() && ChangesRecord(message[0])) {
        // Kept whole, and at least as long as a platform message.
        std::vector<signed char> bytes(message, message + length);
        // A short message is padded so that its replay can read all four amount bytes.
        if (bytes.size() < kMessageMinBytes) bytes.resize(kMessageMinBytes, 0);
        if (Hold({false, {}, std::move(bytes)}))
            engine::log("NetworkManager: message %c held until start-up has read the record", message[0]);
        // Callbacks are not told about a held message now; they get it at replay.
        return;
    }
    // State changes come first, so the callbacks see the updated record and flags.
    ActOnMessage(message);
    DeliverToCallbacks(message);
}

void NetworkManager::ActOnMessage(signed char* message) {
    MainManager* mm = mainManager();
    switch (message[0]) {
        case 'A': ReceiveSoundFullAds(message[1] != 0); break;
        case 'a': SendMultiplay_MapIndex(); break;
        case 'i':
            isEnemyRematch = true;
            isDisconnected = false;
            engine::log("My %d Enemy %d Discon%d", isMyRematch, isEnemyRematch, isDisconnected);
            // The start goes out only if this side has already asked for a rematch; otherwise the
            // other side's wish is just remembered.
            if (isMyRematch && isEnemyRematch) SendGameStartRematch();
            break;
        case 'j': isDisconnected = false; break;
        case 'n': ReceiveInvite(); break;
        case 'p':
            isSignedIn = message[1] != 0;
            engine::log(isSignedIn ? "Sign In" : "Sign Out");
            // Both checks work on the player's record, so a sign-in before start-up only sets the
            // flag.
            if (isSignedIn && mm->isReady) {
                mm->CheckAchievement();
                mm->CheckLeaderboard();
            }
            break;
        case 'r': ReloadUserInfo(); break;
        case 's': SendGooglePlaySave(); break;
        case 't':
        case 'u':
            // Clearing the wish keeps a rematch request from before the disconnection from
            // counting later.
            isEnemyRematch = false;
            isDisconnected = true;
            break;
        case 'w': {
            const int32_t amount = BigEndian32(message);
            // The four bytes form a signed number, so a first byte of 128 or more gives a negative
            // amount, ignored like zero.
            if (amount >= 1) {
                mm->AddGold(amount);
                // AddGold changes memory only; without this save the gold would be lost on exit.
                mm->WriteUserInfo(true, true);
            }
            break;
        }
        case 'x': mm->SetRewardAds(true, 1); break;
        case 'y':
            mm->AddGold(meta()->rewardAdGold);
            // Saved and uploaded as for 'w', but without sending achievements and leaderboards.
            mm->WriteUserInfo(true, false);
            break;
        case 'z': {
            // The pack is byte 1 alone, unlike the four-byte amount of 'w'.
            const int pack = message[1];
            engine::log("PURCHASE : %d", pack);
            ReceiveBuyGold(pack);
            break;
        }
        default: break;
    }
}

// ---- refresh callbacks ------------------------------------------------------------

void NetworkManager::PushRefreshCallback(engine::Ref* owner, RefreshCallback callback) {
    if (!owner) return;
    // An owner has one callback: emplace keeps the first, and a second push changes neither map.
    // Each real insertion gets a new, higher number, which tells a fresh registration from an
    // earlier one at the same address.
    if (refreshCallbacks.emplace(owner, std::move(callback)).second) registrations[owner] = ++lastRegistration;
}

void NetworkManager::PopRefreshCallback(engine::Ref* owner) {
    // Both maps are erased together to stay in step; an unknown owner is harmless. Owners are not
    // retained here, so they must pop themselves before they are destroyed.
    refreshCallbacks.erase(owner);
    registrations.erase(owner);
}

void NetworkManager::DeliverToCallbacks(signed char* message) {
    // The owners as they stand now; one that goes (or is pushed anew) while
    // another is called is skipped.
    std::vector<std::pair<engine::Ref*, uint64_t>> owners(registrations.begin(), registrations.end());
    for (const auto& [owner, registration] : owners) {
        auto current = registrations.find(owner);
        // An owner copied with number 4 that pops and pushes again as 7 no longer matches, so its
        // new callback waits for the next message.
        if (current == registrations.end() || current->second != registration) continue;
        auto entry = refreshCallbacks.find(owner);
        if (entry == refreshCallbacks.end() || !entry->second) continue;
        RefreshCallback callback = entry->second;  // a copy: the owner may pop itself
        callback(message);
    }
}

// ---- start-up -----------------------------------------------------------------------

bool NetworkManager::RecordRead() const { return mainManager()->isReady; }

bool NetworkManager::Hold(HeldMessage message) {
    // Measured before the move below, which may empty both buffers.
    const size_t size = message.text.size() + message.bytes.size();
    if (heldMessages.push(std::move(message), size)) return true;
    // Refused: the message is left as it was.
    if (message.savedGame) engine::log("NetworkManager: too much is held until start-up; the saved game is dropped");
    else engine::log("NetworkManager: too much is held until start-up; message %c is dropped", message.bytes[0]);
    // The caller drops the message either way; false only stops it from logging that the message
    // was held.
    return false;
}

void NetworkManager::ReplayHeldMessages() {
    // The queue is emptied before anything is handled. MainManager must be ready by now, or
    // record-changing messages would simply be held again.
    std::vector<HeldMessage> held = heldMessages.takeAll();
    for (HeldMessage& message : held) {
        if (message.savedGame) {
            // A saved game is compared with the record as it stands at this point, including
            // changes made by messages replayed before it.
            ReceiveDataLoad(message.text);
        } else {
            ReceiveInterMsg(message.bytes.data(), message.bytes.size());
        }
    }
}

#pragma once
// The channel to the Java host. Every request is one call of the host's
// static doJniMessage with a message code and up to three integers or one
// string; the codes are listed with the senders below. The host answers
// through the exported callbacks, which call the receivers here; the platform
// message is acted on here first and then handed to every registered refresh
// callback.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/TemplateSingleton.h"
#include "engine/base/bounded_queue.h"
#include "engine/base/types.h"
#include "engine/scene/engine_thread.h"

namespace engine {
class Ref;
}

class NetworkManager : public TemplateSingleton<NetworkManager> {
public:
    // The host class and its method.
    static constexpr const char* kHostClass = "com/tarvelo/pellastra/NetworkJNI";
    static constexpr const char* kHostMethod = "doJniMessage";
    // A platform message is at least this long; bytes the host did not send read as 0.
    static constexpr size_t kMessageMinBytes = 32;
    // The largest saved game accepted from the host (the size the player's file is read with).
    static constexpr size_t kSavedGameMaxBytes = 65535;
    // Messages held until start-up has read the player's record: at most this
    // many, and this many bytes in all (the bounds of the engine's hand-over
    // from other threads); past either bound one is logged and dropped.
    static constexpr size_t kHeldMessagesMax = engine::EngineThread::kHandOverMax;
    static constexpr size_t kHeldBytesMax = engine::EngineThread::kHandOverBytesMax;

    // Receives the platform message; it lives only for the call.
    using RefreshCallback = std::function<void(signed char*)>;

    // Missing integers are sent as 0.
    void SendInterMsg(int code);
    void SendInterMsg(int code, int a);
    void SendInterMsg(int code, int a, int b);
    void SendInterMsg(int code, int a, int b, int c);
    void SendInterMsg(int code, std::string text);

    void SendMultiplay();                 // 20: open versus matchmaking
    void SendMultiplay_MapIndex();        // 21: a random normal map for the match
    void SendGameRemainBlock(int count);  // 23: this player's blocks left in a versus match
    void SendGameRematch();               // 27
    void SendGameExit();                  // 28: leave the versus match
    void SendGameStartRematch();          // 29: both asked for a rematch
    void SendUUID(std::string uuid);      // 35
    void SendAppName();                   // 36: the host answers with the app name
    void SendAppVersion();                // 37: the host answers with the app version
    void SendSignIn();                    // 40
    void SendSignOut();                   // 41
    // 42: the player's record as the text of "userInfo.json"; nothing is sent
    // while no record is loaded.
    void SendGooglePlaySave();
    void SendGooglePlaySave(std::string text);
    void SendCharge(int pack);                        // 51: buy gold pack 0..5
    void SendReward();                                // 53
    void SendInvatefriends();                         // 60
    void SendInvates();                               // 61
    void SendLeaderboards();                          // 70
    void SendAchivements();                           // 71
    void SendLeaderboardRecode(int type, int value);  // 77
    void SendAchievementRecode(int type, int value);  // 78
    void SendShowMidAd();                             // 80
    void SendHideMidAd();                             // 81
    void SendShowBarAd();                             // 82
    void SendHideBarAd();                             // 83
    void SendFullAd();                                // 84
    void SendRewardAd();                              // 85
    void SendFacebook();                              // 90
    void SendYoutube();                               // 91
    void SendShare();                                 // 92
    void SendToastMessage(std::string text);          // 93
    void SendReview(std::string package);             // 102: open that app's store page
    void SendMoreGame();                              // 103
    void SendHelp();                                  // 118

    // What the host reports.
    void ReceiveAppName(std::string name);
    void ReceiveAppVersion(std::string version);
    void ReceiveNation(std::string nation);
    void ReceiveContryCode(int code);
    // Indices outside 0..15 are logged and ignored.
    void ReceiveLanguageCode(int index);
    // A saved game from the host's game service ("" for none). The string
    // form keeps every byte: a text holding a NUL is no record.
    void ReceiveDataLoad(const char* text);
    void ReceiveDataLoad(const std::string& text);
    // The platform message: at least kMessageMinBytes bytes, byte 0 names the
    // event; `length` says how many the buffer holds (a longer one is kept whole).
    void ReceiveInterMsg(signed char* message);
    void ReceiveInterMsg(signed char* message, size_t length);
    // "price 0|price 1|...": the price texts of the gold packs in pack order.
    void ReceiveInappList(const char* text);
    void ReceiveInappList(const std::string& text);
    // The start of a versus match on normal map mapNumber.
    void ReceiveStartMulti(std::string matchText, int mapNumber);
    // Back to the scene's own layers, dropping the popups over them.
    void ReceiveInvite();
    void ReceiveSoundFullAds(bool allowed);
    void ReceiveBuyGold(int pack);
    void ReceiveSafeareaScale(engine::Vec2 scale);

    // Owners are called in ascending order of their address; a second push of
    // the same owner keeps its first callback.
    void PushRefreshCallback(engine::Ref* owner, RefreshCallback callback);
    void PopRefreshCallback(engine::Ref* owner);

    // The end of start-up: the player's record has been read, so the messages
    // that change it and were held until now are acted on, in order. Until
    // start-up is ready (MainManager::isReady) such messages are held.
    void ReplayHeldMessages();

    bool isSignedIn = false;
    bool isDisconnected = false;
    bool isMyRematch = false;
    bool isEnemyRematch = false;
    std::map<engine::Ref*, RefreshCallback> refreshCallbacks;

private:
    // A message that arrived before start-up had read the player's record.
    struct HeldMessage {
        bool savedGame = false;  // a saved game (text) or a platform message (bytes)
        std::string text;
        std::vector<signed char> bytes;
    };

    void ActOnMessage(signed char* message);
    void DeliverToCallbacks(signed char* message);
    void ReloadUserInfo();
    bool RecordRead() const;
    // Holds the message for the replay; false (logged) past the bounds.
    bool Hold(HeldMessage message);

    engine::BoundedQueue<HeldMessage> heldMessages{kHeldMessagesMax, kHeldBytesMax};
    // Which registration each owner's entry is, so that delivery skips an
    // owner removed (or replaced at the same address) while it runs.
    std::map<engine::Ref*, uint64_t> registrations;
    uint64_t lastRegistration = 0;
};

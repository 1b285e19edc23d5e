#pragma once
// The channel to the Java host. Every request is one call of the host's
// static doJniMessage with a message code and up to three integers or one
// string; the codes are listed with the senders below.

#include <string>

#include "core/TemplateSingleton.h"

class NetworkManager : public TemplateSingleton<NetworkManager> {
public:
    // The host class and its method.
    static constexpr const char* kHostClass = "com/tarvelo/pellastra/NetworkJNI";
    static constexpr const char* kHostMethod = "doJniMessage";

    // Missing integers are sent as 0.
    void SendInterMsg(int code);
    void SendInterMsg(int code, int a);
    void SendInterMsg(int code, int a, int b);
    void SendInterMsg(int code, int a, int b, int c);
    void SendInterMsg(int code, std::string text);

    void SendUUID(std::string uuid);   // 35
    void SendAppName();                // 36: the host answers with the app name
    void SendAppVersion();             // 37: the host answers with the app version
    // 42: the player's record as the text of "userInfo.json"; nothing is sent
    // while no record is loaded.
    void SendGooglePlaySave();
    void SendGooglePlaySave(std::string text);
    void SendLeaderboardRecode(int type, int value);   // 77
    void SendAchievementRecode(int type, int value);   // 78
    void SendFullAd();                                 // 84
    void SendReview(std::string package);              // 102: open that app's store page
};

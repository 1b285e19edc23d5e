#include "core/NetworkManager.h"

#include "core/FileManager.h"
#include "core/MainManager.h"
#include "engine/jni_helper.h"
#include "engine/log.h"

void NetworkManager::SendInterMsg(int code) { SendInterMsg(code, 0, 0, 0); }
void NetworkManager::SendInterMsg(int code, int a) { SendInterMsg(code, a, 0, 0); }
void NetworkManager::SendInterMsg(int code, int a, int b) { SendInterMsg(code, a, b, 0); }

void NetworkManager::SendInterMsg(int code, int a, int b, int c) {
    engine::log("NetworkManager::JniMessage = %d %d %d %d", code, a, b, c);
    engine::JniHelper::callStaticVoid(kHostClass, kHostMethod, "(IIII)V", code, a, b, c);
}

void NetworkManager::SendInterMsg(int code, std::string text) {
    engine::log("NetworkManager::JniMessage(String) = %d %s", code, text.c_str());
    engine::JniHelper::callStaticVoid(kHostClass, kHostMethod, "(ILjava/lang/String;)V", code, text);
}

void NetworkManager::SendUUID(std::string uuid) { SendInterMsg(35, uuid); }
void NetworkManager::SendAppName() { SendInterMsg(36); }
void NetworkManager::SendAppVersion() { SendInterMsg(37); }

void NetworkManager::SendGooglePlaySave() {
    UserInfo* user = TemplateSingleton<MainManager>::GetInstance()->GetUser();
    if (!user) return;
    SendGooglePlaySave(TemplateSingleton<FileManager>::GetInstance()->ParseUserFile_ToStr(user));
}

void NetworkManager::SendGooglePlaySave(std::string text) { SendInterMsg(42, text); }
void NetworkManager::SendLeaderboardRecode(int type, int value) { SendInterMsg(77, type, value); }
void NetworkManager::SendAchievementRecode(int type, int value) { SendInterMsg(78, type, value); }
void NetworkManager::SendFullAd() { SendInterMsg(84); }
void NetworkManager::SendReview(std::string package) { SendInterMsg(102, package); }

// The functions the Java activity calls to answer the library. Each converts
// its arguments and hands them to NetworkManager on the calling thread, which
// must be the engine's main thread.

#include <string>

#include "core/NetworkManager.h"
#include "engine/platform/jni_export.h"
#include "engine/platform/jni_helper.h"
#include "engine/base/log.h"

using engine::JniHelper;

namespace {

NetworkManager* network() { return TemplateSingleton<NetworkManager>::GetInstance(); }

// The text of a Java string, logged with the name of the callback it came through.
std::string LoggedText(const char* callback, JNIEnv* env, jstring text) {
    std::string value = JniHelper::toUTF8(env, text);
    engine::log("%s : %s", callback, value.c_str());
    return value;
}

}  // namespace

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneAppName(JNIEnv* env, jobject, jstring name) {
    network()->ReceiveAppName(LoggedText(__func__, env, name));
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneAppVersion(JNIEnv* env, jobject,
                                                                                  jstring version) {
    network()->ReceiveAppVersion(LoggedText(__func__, env, version));
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlayNation(JNIEnv* env, jobject,
                                                                                     jstring nation) {
    network()->ReceiveNation(LoggedText(__func__, env, nation));
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneCountryCode(JNIEnv*, jobject, jint code) {
    network()->ReceiveContryCode(code);
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneLangageCode(JNIEnv*, jobject, jint index) {
    network()->ReceiveLanguageCode(index);
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlaySavedgameLoad(JNIEnv* env, jobject,
                                                                                            jstring record) {
    network()->ReceiveDataLoad(JniHelper::toUTF8(env, record).c_str());
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlayMessage(JNIEnv* env, jobject,
                                                                                      jbyteArray message) {
    engine::log("%s", __func__);
    engine::HostBytes bytes = JniHelper::copyBytes(env, message, NetworkManager::kMessageMinBytes);
    network()->ReceiveInterMsg(bytes.data());
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneInappList(JNIEnv* env, jobject,
                                                                                 jstring prices) {
    network()->ReceiveInappList(LoggedText(__func__, env, prices).c_str());
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlayGameStart(JNIEnv* env, jobject,
                                                                                        jstring matchText,
                                                                                        jint mapNumber) {
    std::string text = JniHelper::toUTF8(env, matchText);
    engine::log("%s : %s %d", __func__, text.c_str(), static_cast<int>(mapNumber));
    network()->ReceiveStartMulti(text, mapNumber);
}

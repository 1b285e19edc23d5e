// The functions the Java activity calls to answer the library. Each takes its
// arguments out of the Java values on the calling thread, whole (a string
// keeps every byte, a message array its length), and hands the reaction to
// NetworkManager on the engine's thread: at once when called there, else at
// the start of the next frame, since the host may call from any thread. What
// waits for that frame is bounded (EngineThread), so each hand-over says how
// many bytes it carries.

#include <string>
#include <utility>

#include "core/NetworkManager.h"
#include "engine/base/log.h"
#include "engine/platform/jni_export.h"
#include "engine/platform/jni_helper.h"
#include "engine/scene/engine_thread.h"

using engine::JniHelper;

namespace {

NetworkManager* network() { return TemplateSingleton<NetworkManager>::GetInstance(); }

// The text logged with the name of the callback it came through.
void LogText(const char* callback, const std::string& text) { engine::log("%s : %s", callback, text.c_str()); }

// Hands `act` over with the text it acts on, which it carries.
template <class Act>
void HandOverText(std::string text, Act act) {
    const size_t bytes = text.size();
    engine::EngineThread::run([text = std::move(text), act]() mutable { act(text); }, bytes);
}

}  // namespace

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneAppName(JNIEnv* env, jobject, jstring name) {
    HandOverText(JniHelper::toUTF8(env, name), [callback = __func__](std::string& text) {
        LogText(callback, text);
        network()->ReceiveAppName(std::move(text));
    });
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneAppVersion(JNIEnv* env, jobject,
                                                                                   jstring version) {
    HandOverText(JniHelper::toUTF8(env, version), [callback = __func__](std::string& text) {
        LogText(callback, text);
        network()->ReceiveAppVersion(std::move(text));
    });
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlayNation(JNIEnv* env, jobject,
                                                                                      jstring nation) {
    HandOverText(JniHelper::toUTF8(env, nation), [callback = __func__](std::string& text) {
        LogText(callback, text);
        network()->ReceiveNation(std::move(text));
    });
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneCountryCode(JNIEnv*, jobject, jint code) {
    engine::EngineThread::run([code] { network()->ReceiveContryCode(code); });
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneLangageCode(JNIEnv*, jobject, jint index) {
    engine::EngineThread::run([index] { network()->ReceiveLanguageCode(index); });
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlaySavedgameLoad(JNIEnv* env, jobject,
                                                                                             jstring record) {
    HandOverText(JniHelper::toUTF8(env, record), [](std::string& text) { network()->ReceiveDataLoad(text); });
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlayMessage(JNIEnv* env, jobject,
                                                                                       jbyteArray message) {
    auto bytes = JniHelper::copyBytes(env, message, NetworkManager::kMessageMinBytes);
    const size_t size = bytes.size();
    engine::EngineThread::run(
        [callback = __func__, bytes = std::move(bytes)]() mutable {
            engine::log("%s", callback);
            network()->ReceiveInterMsg(bytes.data(), bytes.size());
        },
        size);
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneInappList(JNIEnv* env, jobject,
                                                                                  jstring prices) {
    HandOverText(JniHelper::toUTF8(env, prices), [callback = __func__](std::string& text) {
        LogText(callback, text);
        network()->ReceiveInappList(text);
    });
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlayGameStart(JNIEnv* env, jobject,
                                                                                         jstring matchText,
                                                                                         jint mapNumber) {
    HandOverText(JniHelper::toUTF8(env, matchText), [callback = __func__, mapNumber](std::string& text) {
        engine::log("%s : %s %d", callback, text.c_str(), static_cast<int>(mapNumber));
        network()->ReceiveStartMulti(text, mapNumber);
    });
}

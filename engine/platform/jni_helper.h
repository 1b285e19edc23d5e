#pragma once
// Calls from the game into the host's static Java methods, and the conversions
// the exported functions need. With a Java VM (set when the library is loaded)
// calls go through JNI; without one they go to the installed HostChannel.
// Every lookup and call clears a pending Java exception; a missing class or
// method drops the call with one log line.

#include <jni.h>

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/host_channel.h"

namespace engine {

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();
    // Keeps a global reference to the class loader classes are looked up
    // through when FindClass cannot see them (threads the VM did not start).
    static void setClassLoader(JNIEnv* env, jobject loader);

    // The calling thread's environment, attaching the thread when needed
    // (it is detached when the thread ends); null without a VM.
    static JNIEnv* getEnv();

    // A global reference to the class ("com/example/Name"), cached; null when
    // it cannot be found.
    static jclass findClass(const std::string& name);

    // Calls a static void method; false when it was not called or threw.
    // Arguments: integers, strings and HostBytes, matching the signature.
    template <class... Args>
    static bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                               const Args&... args) {
        return callStaticVoidWith(cls, method, signature, {toHostArg(args)...});
    }
    static bool callStaticVoidWith(const std::string& cls, const std::string& method, const std::string& signature,
                                   const std::vector<HostArg>& args);

    // Calls a static String method; "" when it was not called, threw or
    // answered null.
    template <class... Args>
    static std::string callStaticString(const std::string& cls, const std::string& method, const std::string& signature,
                                        const Args&... args) {
        return callStaticStringWith(cls, method, signature, {toHostArg(args)...});
    }
    static std::string callStaticStringWith(const std::string& cls, const std::string& method,
                                            const std::string& signature, const std::vector<HostArg>& args);

    // A new local Java string from UTF-8 text (any bytes); null on failure.
    static jstring newStringUTF(JNIEnv* env, std::string_view utf8);
    // The text of a Java string as UTF-8; "" for null.
    static std::string toUTF8(JNIEnv* env, jstring text);
    // The array's bytes in a zero-filled buffer of at least `min` bytes; a
    // null array gives `min` zeros.
    static HostBytes copyBytes(JNIEnv* env, jbyteArray array, size_t min = 32);

    // Installs the channel used without a VM (not owned; null restores the
    // logging default) and returns the previous one.
    static HostChannel* setHostChannel(HostChannel* channel);
    static HostChannel& hostChannel();

private:
    template <std::integral T>
    static HostArg toHostArg(T value) {
        return HostArg(static_cast<int>(value));
    }
    static HostArg toHostArg(const char* text) { return HostArg(std::string(text ? text : "")); }
    static HostArg toHostArg(std::string_view text) { return HostArg(std::string(text)); }
    static HostArg toHostArg(const std::string& text) { return HostArg(text); }
    static HostArg toHostArg(const HostBytes& bytes) { return HostArg(bytes); }
};

}  // namespace engine

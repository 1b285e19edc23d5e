/*
 * Carries calls from native code to static Java methods and converts strings and byte arrays
 * between the two sides. A call is first checked against its signature, then goes to the host
 * channel when no VM is set, or else through getEnv, lookUp and JniArgs to the JNI call itself.
 * The VM, the class loader, the cached classes and the channel live in one process-wide state.
 * setJavaVM has to come before anything that needs an environment. Pending exceptions are cleared
 * after the JNI calls that can throw, because most JNI functions must not be called while one is
 * pending.
 */
#include "engine/platform/jni_helper.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/base/log.h"
#include "engine/platform/jni_signature.h"
#include "engine/platform/modified_utf8.h"

namespace engine {

namespace {

struct JniState {
    JavaVM* vm = nullptr;
    jobject classLoader = nullptr;  // global reference
    // Set whenever classLoader is set, so a test of classLoader covers both.
    jmethodID loadClass = nullptr;
    // Keyed by the name as the caller wrote it, with slashes. The references are global because a
    // local one is valid only on its own thread and until its native frame returns.
    std::map<std::string, jclass> classes;  // global references
    HostChannel* channel = nullptr;
};

JniState& state() {
    static JniState s;
    return s;
}

// Detaches a thread that getEnv attached, when the thread ends.
struct Attachment {
    // Stays null on threads that were already attached, so those are not detached here.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment attachment;

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// FindClass takes "com/example/Name", while ClassLoader.loadClass takes "com.example.Name".
std::string dotted(std::string name) {
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}

// The Java values of a call's arguments; the local references it made are
// deleted when it goes.
class JniArgs {
public:
    // Builds one jvalue per argument, in order, so values_[i] belongs to args[i]. The signature
    // check has to come first: JNI reads the field of each jvalue that the signature names. A
    // conversion that fails leaves null in its slot and makes ok() false, and the call must then
    // not be made.
    JniArgs(JNIEnv* env, const std::vector<HostArg>& args) : env_(env) {
        values_.reserve(args.size());
        for (const HostArg& arg : args) {
            jvalue value{};
            if (const int* number = std::get_if<int>(&arg)) {
                value.i = *number;
            } else if (const std::string* text = std::get_if<std::string>(&arg)) {
                value.l = JniHelper::newStringUTF(env, *text);
                ok_ = ok_ && value.l;
                locals_.push_back(value.l);
            } else {
                const HostBytes& bytes = std::get<HostBytes>(arg);
                jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
                if (clearException(env)) array = nullptr;
                if (array) env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), bytes.data());
                value.l = array;
                ok_ = ok_ && array;
                locals_.push_back(array);
            }
            values_.push_back(value);
        }
    }
    ~JniArgs() {
        for (jobject local : locals_) {
            // A thread attached from native code has no Java frame whose return would free its
            // local references, so they would pile up over many calls.
            if (local) env_->DeleteLocalRef(local);
        }
    }
    JniArgs(const JniArgs&) = delete;
    JniArgs& operator=(const JniArgs&) = delete;

    bool ok() const { return ok_; }
    const jvalue* values() const { return values_.data(); }

private:
    JNIEnv* env_;
    std::vector<jvalue> values_;
    std::vector<jobject> locals_;
    bool ok_ = true;
};

// The class and static method of a call, or false (logged) when either is
// missing.
bool lookUp(JNIEnv* env, const std::string& cls, const std::string& method, const std::string& signature, jclass& klass,
            jmethodID& id) {
    klass = JniHelper::findClass(cls);
    if (!klass) return false;
    id = env->GetStaticMethodID(klass, method.c_str(), signature.c_str());
    // A missing method makes GetStaticMethodID throw, so the exception is cleared before the log
    // and the return.
    if (clearException(env) || !id) {
        log("JniHelper: no method %s.%s %s", cls.c_str(), method.c_str(), signature.c_str());
        return false;
    }
    return true;
}

// The variadic JNI calls check nothing themselves, so a mismatch is stopped here. It runs before
// the choice between VM and channel, which holds both routes to the same signatures.
bool accepted(const std::string& cls, const std::string& method, const std::string& signature,
              const std::vector<HostArg>& args, JniReturn result) {
    if (signatureAccepts(signature, args, result)) return true;
    log("JniHelper: %s.%s %s does not take %s", cls.c_str(), method.c_str(), signature.c_str(),
        describeHostArgs(args).c_str());
    return false;
}

void logThrown(const std::string& cls, const std::string& method) {
    log("JniHelper: %s.%s threw an exception", cls.c_str(), method.c_str());
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { state().vm = vm; }

JavaVM* JniHelper::javaVM() { return state().vm; }

// Replaces the loader kept before; a null loader just drops it. Classes already cached stay as
// they are.
void JniHelper::setClassLoader(JNIEnv* env, jobject loader) {
    JniState& s = state();
    if (s.classLoader) env->DeleteGlobalRef(s.classLoader);
    s.classLoader = nullptr;
    s.loadClass = nullptr;
    if (!loader) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (clearException(env) || !loaderClass) return;
    s.loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (clearException(env) || !s.loadClass) {
        s.loadClass = nullptr;
        return;
    }
    // Stored last, once loadClass is known, so that findClass never sees a loader without its
    // method.
    s.classLoader = env->NewGlobalRef(loader);
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = state().vm;
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    // JNI_EDETACHED is the one status that attaching can cure; others, such as an unsupported
    // version, end here.
    if (status != JNI_EDETACHED) {
        log("JniHelper: no JNI environment (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("JniHelper: cannot attach the thread");
        return nullptr;
    }
    // Touching the thread_local here arms its destructor, which detaches the thread at its end. A
    // thread that ends while still attached is an error on the VM's side.
    attachment.vm = vm;
    return env;
}

// Tries the cache, then FindClass, then the kept class loader. Failures are not cached, so a later
// call searches again. The returned reference belongs to the cache and must not be deleted by the
// caller.
jclass JniHelper::findClass(const std::string& name) {
    JniState& s = state();
    if (auto cached = s.classes.find(name); cached != s.classes.end()) return cached->second;
    JNIEnv* env = getEnv();
    if (!env) return nullptr;

    jclass local = env->FindClass(name.c_str());
    // FindClass throws when it finds nothing, and loadClass below may not be called until that
    // exception is gone.
    if (clearException(env)) local = nullptr;
    if (!local && s.classLoader) {
        jstring javaName = newStringUTF(env, dotted(name));
        if (javaName) {
            local = static_cast<jclass>(env->CallObjectMethod(s.classLoader, s.loadClass, javaName));
            if (clearException(env)) local = nullptr;
            env->DeleteLocalRef(javaName);
        }
    }
    if (!local) {
        log("JniHelper: no class %s", name.c_str());
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    s.classes.emplace(name, global);
    return global;
}

bool JniHelper::callStaticVoidWith(const std::string& cls, const std::string& method, const std::string& signature,
                                   const std::vector<HostArg>& args) {
    if (!accepted(cls, method, signature, args, JniReturn::Void)) return false;
    if (!state().vm) return hostChannel().callStaticVoid(cls, method, signature, args);
    JNIEnv* env = getEnv();
    if (!env) return false;
    // An exception left over from earlier code would otherwise be taken for one thrown by this
    // call.
    clearException(env);
    jclass klass;
    jmethodID id;
    if (!lookUp(env, cls, method, signature, klass, id)) return false;
    JniArgs values(env, args);
    if (!values.ok()) return false;
    env->CallStaticVoidMethodA(klass, id, values.values());
    if (clearException(env)) {
        logThrown(cls, method);
        return false;
    }
    return true;
}

std::string JniHelper::callStaticStringWith(const std::string& cls, const std::string& method,
                                            const std::string& signature, const std::vector<HostArg>& args) {
    if (!accepted(cls, method, signature, args, JniReturn::String)) return {};
    // A channel without an answer gives "", the same as a failed call on the JNI route.
    if (!state().vm) return hostChannel().callStaticString(cls, method, signature, args).value_or("");
    JNIEnv* env = getEnv();
    if (!env) return {};
    clearException(env);
    jclass klass;
    jmethodID id;
    if (!lookUp(env, cls, method, signature, klass, id)) return {};
    JniArgs values(env, args);
    if (!values.ok()) return {};
    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(klass, id, values.values()));
    if (clearException(env)) {
        logThrown(cls, method);
        if (result) env->DeleteLocalRef(result);
        return {};
    }
    // A null result needs no branch of its own, as toUTF8 gives "" for it.
    std::string text = toUTF8(env, result);
    if (result) env->DeleteLocalRef(result);
    return text;
}

jstring JniHelper::newStringUTF(JNIEnv* env, std::string_view utf8) {
    if (!env) return nullptr;
    // NewStringUTF expects modified UTF-8, in which U+0000 is two bytes and characters above
    // U+FFFF are surrogate pairs of three bytes each. With no zero byte inside, c_str() carries
    // the whole text.
    const std::string modified = toModifiedUtf8(utf8);
    jstring text = env->NewStringUTF(modified.c_str());
    if (clearException(env)) return nullptr;
    return text;
}

std::string JniHelper::toUTF8(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const jsize length = env->GetStringUTFLength(text);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (clearException(env) || !chars) return {};
    // The length counts modified UTF-8 bytes, not characters. The text is copied out before the
    // release, after which chars is no longer valid.
    std::string out = fromModifiedUtf8(std::string_view(chars, static_cast<size_t>(length)));
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

HostBytes JniHelper::copyBytes(JNIEnv* env, jbyteArray array, size_t min) {
    if (!env || !array) return HostBytes(min, 0);
    const jsize length = env->GetArrayLength(array);
    if (clearException(env) || length < 0) return HostBytes(min, 0);
    // With min 32, an array of 5 bytes gives 32 bytes, the last 27 zero, and one of 40 gives all
    // 40.
    HostBytes bytes(std::max(min, static_cast<size_t>(length)), 0);
    env->GetByteArrayRegion(array, 0, length, bytes.data());
    if (clearException(env)) std::fill(bytes.begin(), bytes.end(), 0);
    return bytes;
}

// The result is null when the default was in use, so passing it back later restores the earlier
// state either way.
HostChannel* JniHelper::setHostChannel(HostChannel* channel) { return std::exchange(state().channel, channel); }

HostChannel& JniHelper::hostChannel() {
    static LoggingHostChannel fallback;
    HostChannel* channel = state().channel;
    return channel ? *channel : fallback;
}

}  // namespace engine

// The library's load hook: the Java VM calls it once System.load or
// System.loadLibrary has loaded the library.

#include "engine/platform/file_utils.h"
#include "engine/platform/jni_export.h"
#include "engine/platform/jni_helper.h"
#include "engine/scene/engine_thread.h"

// The game's native entry (creates the application delegate).
extern "C" void engine_app_init(void* vm);

namespace {

// The loading thread's context class loader, through which classes are found
// from threads the VM did not start.
void keepContextClassLoader(JNIEnv* env) {
    jclass threadClass = env->FindClass("java/lang/Thread");
    if (env->ExceptionCheck() || !threadClass) {
        env->ExceptionClear();
        return;
    }
    jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jmethodID getLoader = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    jobject thread = nullptr;
    jobject loader = nullptr;
    if (!env->ExceptionCheck() && current && getLoader) {
        thread = env->CallStaticObjectMethod(threadClass, current);
        if (!env->ExceptionCheck() && thread) loader = env->CallObjectMethod(thread, getLoader);
    }
    env->ExceptionClear();
    if (loader) engine::JniHelper::setClassLoader(env, loader);
    if (loader) env->DeleteLocalRef(loader);
    if (thread) env->DeleteLocalRef(thread);
    env->DeleteLocalRef(threadClass);
}

}  // namespace

ENGINE_JNI_EXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::EngineThread::claim();
    engine::FileUtils::ignoreFileSizeSignal();
    engine::JniHelper::setJavaVM(vm);
    if (JNIEnv* env = engine::JniHelper::getEnv()) keepContextClassLoader(env);
    engine_app_init(vm);
    return JNI_VERSION_1_6;
}

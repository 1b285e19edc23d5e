// The bridge against a real Java VM that this test process starts itself: the
// requests reach the Java host class through JNI, the exported callbacks act
// on what the VM hands them after start-up, and the JNI helper survives every
// fault the VM can raise. The VM runs with JNI checking on; anything it
// reports fails the test.

#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "core/core_fixture.h"
#include "core/sender_table.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/platform/jni_helper.h"
#include "engine/scene/director.h"
#include "engine/scene/engine_thread.h"
#include "frontend/GdprManager.h"
#include "frontend/MoreManager.h"
#include "support/loopback_http_server.h"

// The VM takes SIGSEGV for its own null checks and keeps memory to the end.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:detect_stack_use_after_return=0";
}

extern "C" {
JNIEXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneAppName(JNIEnv*, jobject, jstring);
JNIEXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlaySavedgameLoad(JNIEnv*, jobject, jstring);
JNIEXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneGooPlayMessage(JNIEnv*, jobject, jbyteArray);
JNIEXPORT void JNICALL Java_com_tarvelo_pellastra_pellastra_doneInappList(JNIEnv*, jobject, jstring);
JNIEXPORT jint JNICALL Java_com_tarvelo_util_MoreManager_NativeMoreSet(JNIEnv*, jobject, jstring, jstring, jstring,
                                                                       jstring, jstring, jint, jint);
JNIEXPORT void JNICALL Java_com_tarvelo_util_MoreManager_NativeInstallPackage(JNIEnv*, jobject, jstring);
}

namespace coretest {
namespace {

using engine::JniHelper;
using Sent = std::vector<std::string>;

const std::string kEcho = "com/tarvelo/pellastra/Echo";
const std::string kDescribe = "(Ljava/lang/String;)Ljava/lang/String;";

// What the VM prints: warnings of the JNI checks and fatal errors.
std::string& JvmOutput() {
    static std::string output;
    return output;
}

jint JNICALL CaptureJvmOutput(FILE*, const char* format, va_list args) {
    char buffer[4096];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    JvmOutput() += buffer;
    return length;
}

void Check(JNIEnv* env, bool ok, const char* what) {
    if (env->ExceptionCheck() || !ok) {
        env->ExceptionDescribe();
        std::fprintf(stderr, "JVM set-up failed: %s\n", what);
        std::abort();
    }
}

// The host classes are reachable only through a class loader of their own, as
// on a device, where FindClass from the game's threads cannot see the app's
// classes and lookups go through the loader kept at load time.
void KeepHostClassLoader(JNIEnv* env) {
    Check(env, env->PushLocalFrame(16) == 0, "local frame");
    jclass fileClass = env->FindClass("java/io/File");
    Check(env, fileClass, "File");
    jobject file = env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                                  env->NewStringUTF(PELLASTRA_HOST_CLASSES));
    Check(env, file, "the classes folder");
    jobject uri = env->CallObjectMethod(file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"));
    Check(env, uri, "URI");
    jclass uriClass = env->FindClass("java/net/URI");
    Check(env, uriClass, "URI class");
    jobject url = env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"));
    Check(env, url, "URL");
    jclass urlClass = env->FindClass("java/net/URL");
    Check(env, urlClass, "URL class");
    jobjectArray urls = env->NewObjectArray(1, urlClass, url);
    Check(env, urls, "URL array");
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    Check(env, loaderClass, "URLClassLoader");
    jobject loader = env->NewObject(loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
    Check(env, loader, "the loader");
    JniHelper::setClassLoader(env, loader);
    env->PopLocalFrame(nullptr);
}

// The VM of this process, started on first use and kept to the end.
JavaVM* HostVm() {
    static JavaVM* vm = [] {
        void* library = dlopen(PELLASTRA_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
        if (!library) {
            std::fprintf(stderr, "cannot load %s: %s\n", PELLASTRA_JVM_LIBRARY, dlerror());
            std::abort();
        }
        using CreateVm = jint (*)(JavaVM**, void**, void*);
        auto create = reinterpret_cast<CreateVm>(dlsym(library, "JNI_CreateJavaVM"));
        JavaVMOption options[2] = {};
        options[0].optionString = const_cast<char*>("-Xcheck:jni");
        options[1].optionString = const_cast<char*>("vfprintf");
        options[1].extraInfo = reinterpret_cast<void*>(&CaptureJvmOutput);
        JavaVMInitArgs args{JNI_VERSION_1_8, 2, options, JNI_FALSE};
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (!create || create(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            std::fprintf(stderr, "cannot start the Java VM\n");
            std::abort();
        }
        KeepHostClassLoader(env);
        return created;
    }();
    return vm;
}

// The requests the Java host recorded since the last take, as HostLog shows them.
Sent TakeHostCalls() {
    JNIEnv* env = JniHelper::getEnv();
    jclass host = JniHelper::findClass(NetworkManager::kHostClass);
    jclass callClass = JniHelper::findClass("com/tarvelo/pellastra/NetworkJNI$Call");
    Check(env, host && callClass && env->PushLocalFrame(16) == 0, "host classes");
    jobject list = env->CallStaticObjectMethod(host, env->GetStaticMethodID(host, "take", "()Ljava/util/List;"));
    Check(env, list, "take");
    jclass listClass = env->FindClass("java/util/List");
    Check(env, listClass, "List");
    const jint size = env->CallIntMethod(list, env->GetMethodID(listClass, "size", "()I"));
    Check(env, true, "size");
    jmethodID get = env->GetMethodID(listClass, "get", "(I)Ljava/lang/Object;");
    jfieldID form = env->GetFieldID(callClass, "form", "Ljava/lang/String;");
    jfieldID code = env->GetFieldID(callClass, "code", "I");
    jfieldID ints = env->GetFieldID(callClass, "ints", "[I");
    jfieldID text = env->GetFieldID(callClass, "text", "Ljava/lang/String;");
    Check(env, get && form && code && ints && text, "Call fields");
    Sent sent;
    for (jint i = 0; i < size; ++i) {
        jobject call = env->CallObjectMethod(list, get, i);
        Check(env, call, "get");
        auto kindRef = static_cast<jstring>(env->GetObjectField(call, form));
        const std::string kind = JniHelper::toUTF8(env, kindRef);
        std::string shown = std::to_string(env->GetIntField(call, code));
        if (kind == "ints") {
            auto array = static_cast<jintArray>(env->GetObjectField(call, ints));
            jint values[3] = {};
            env->GetIntArrayRegion(array, 0, 3, values);
            for (jint value : values) shown += " " + std::to_string(value);
            env->DeleteLocalRef(array);
        } else if (kind == "string") {
            auto textRef = static_cast<jstring>(env->GetObjectField(call, text));
            shown += ":" + JniHelper::toUTF8(env, textRef);
            env->DeleteLocalRef(textRef);
        } else {
            shown += " " + kind;
        }
        env->DeleteLocalRef(kindRef);
        sent.push_back(shown);
        env->DeleteLocalRef(call);
    }
    env->PopLocalFrame(nullptr);
    return sent;
}

// A Java string made by the VM from UTF-16, not by the game's converter.
jstring JavaString(JNIEnv* env, const std::u16string& text) {
    return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}
// The whole literal, NUL characters included.
template <size_t N>
std::u16string Whole(const char16_t (&text)[N]) {
    return std::u16string(text, N - 1);
}

struct Owner : engine::Ref {};

class JvmBridge : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        JniHelper::setJavaVM(HostVm());
        env = JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
        previousSink = engine::setLogSink([this](const engine::LogLine& line) { lines.push_back(line.text); });
        TakeHostCalls();
        JvmOutput().clear();
    }
    void TearDown() override {
        EXPECT_EQ(JvmOutput(), "") << "the Java VM reported a misuse";
        engine::random::setSource(nullptr);
        engine::setLogSink(previousSink);
        CoreTest::TearDown();
    }
    bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    JNIEnv* env = nullptr;
    engine::LogSink previousSink;
    std::vector<std::string> lines;
    MainManager* mm = TemplateSingleton<MainManager>::GetInstance();
    NetworkManager* net = TemplateSingleton<NetworkManager>::GetInstance();
    FileManager* files = TemplateSingleton<FileManager>::GetInstance();
};

TEST_F(JvmBridge, EverySenderReachesTheJavaHostInItsForm) {
    HighestDraw highest;
    engine::random::setSource(&highest);
    ASSERT_TRUE(mm->Init());
    EXPECT_EQ(TakeHostCalls(), (Sent{"36 0 0 0", "37 0 0 0", "35:" + mm->uuid}));
    for (const SenderRow& row : SenderRows()) {
        row.send(net);
        EXPECT_EQ(TakeHostCalls(), Sent{row.sent}) << row.sent;
    }
}

TEST_F(JvmBridge, TheCallbacksActOnWhatTheVmHandsThemAfterStartUp) {
    put(writable / "userInfo.json", "{\"saveCount\":3,\"gold\":50}");
    ASSERT_TRUE(mm->Init());
    TakeHostCalls();

    // A newer saved game, holding characters the VM keeps as surrogate pairs.
    jstring record = JavaString(env, u"{\"saveCount\":9,\"gold\":7,\"note\":\"R\u00E9 \U0001F600\"}");
    Java_com_tarvelo_pellastra_pellastra_doneGooPlaySavedgameLoad(env, nullptr, record);
    env->DeleteLocalRef(record);
    EXPECT_EQ(get(writable / "userInfo.json"), "{\"saveCount\":9,\"gold\":7,\"note\":\"R\xC3\xA9 \xF0\x9F\x98\x80\"}");
    EXPECT_EQ(mm->GetGold(), 7);
    EXPECT_EQ(TakeHostCalls(), Sent{"42:" + files->ParseUserFile_ToStr(mm->GetUser())});

    // A NUL character makes a saved game no record, whatever comes before it;
    // in the price list it stays inside its price.
    const std::string stored = get(writable / "userInfo.json");
    jstring cut = JavaString(env, Whole(u"{\"saveCount\":20,\"gold\":1}\0junk"));
    Java_com_tarvelo_pellastra_pellastra_doneGooPlaySavedgameLoad(env, nullptr, cut);
    env->DeleteLocalRef(cut);
    EXPECT_EQ(mm->GetGold(), 7);
    EXPECT_EQ(get(writable / "userInfo.json"), stored);
    EXPECT_EQ(TakeHostCalls(), Sent{});
    jstring prices = JavaString(env, Whole(u"$0.99\0x|$1.99"));
    Java_com_tarvelo_pellastra_pellastra_doneInappList(env, nullptr, prices);
    env->DeleteLocalRef(prices);
    EXPECT_EQ(mm->inappList[0], std::string("$0.99\0x", 7));
    EXPECT_EQ(mm->inappList[1], "$1.99");

    // A gold message in a Java array shorter than a platform message.
    const jbyte gold[] = {'w', 0, 0, 0x0B, static_cast<jbyte>(0xB8)};
    jbyteArray message = env->NewByteArray(5);
    env->SetByteArrayRegion(message, 0, 5, gold);
    Java_com_tarvelo_pellastra_pellastra_doneGooPlayMessage(env, nullptr, message);
    env->DeleteLocalRef(message);
    EXPECT_EQ(mm->GetGold(), 3007);
    const Sent sent = TakeHostCalls();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "42:" + files->ParseUserFile_ToStr(mm->GetUser()));
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("77 ", 0) == 0; }), 5);
    Java_com_tarvelo_pellastra_pellastra_doneGooPlayMessage(env, nullptr, nullptr);
    EXPECT_EQ(TakeHostCalls(), Sent{});

    // A NUL character and a pair come through whole.
    jstring name = JavaString(env, std::u16string(u"a\0b\U0001F600", 5));
    Java_com_tarvelo_pellastra_pellastra_doneAppName(env, nullptr, name);
    env->DeleteLocalRef(name);
    EXPECT_EQ(mm->appName, std::string("a\0b\xF0\x9F\x98\x80", 7));
}

// The host may call from any of its threads: a call made off the engine's
// thread acts on that thread at the start of its next frame, never on the
// caller's, and nothing is lost however many threads call at once while what
// waits for a frame stays within the hand-over's bounds.
TEST_F(JvmBridge, CallsFromManyJavaThreadsActOnTheEngineThread) {
    put(writable / "userInfo.json", "{\"saveCount\":3,\"gold\":0}");
    ASSERT_TRUE(mm->Init());
    TakeHostCalls();
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.frame(1.f / 60);  // this thread runs the frames
    const std::thread::id engineThread = std::this_thread::get_id();
    Owner menu;
    std::vector<std::thread::id> actedOn;
    std::atomic<int> acted{0};
    net->PushRefreshCallback(&menu, [&](signed char*) {
        actedOn.push_back(std::this_thread::get_id());
        ++acted;
    });

    constexpr int kThreads = 8;
    constexpr int kCalls = 40;
    std::atomic<int> finished{0}, started{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back([&finished, &started, &acted] {
            JNIEnv* own = JniHelper::getEnv();
            const jbyte reward[] = {'y'};
            for (int i = 0; i < kCalls; ++i) {
                // At most two rounds of three calls per thread wait at once,
                // within what the hand-over keeps.
                static_assert(2 * kThreads * 3 <= engine::EngineThread::kHandOverMax);
                while (started - acted >= kThreads) std::this_thread::yield();
                ++started;
                jbyteArray message = own->NewByteArray(1);
                own->SetByteArrayRegion(message, 0, 1, reward);
                Java_com_tarvelo_pellastra_pellastra_doneGooPlayMessage(own, nullptr, message);  // 3000 gold
                own->DeleteLocalRef(message);
                jstring older = own->NewStringUTF("{\"saveCount\":1,\"gold\":5}");
                Java_com_tarvelo_pellastra_pellastra_doneGooPlaySavedgameLoad(own, nullptr, older);  // ignored
                own->DeleteLocalRef(older);
                jstring prices = own->NewStringUTF("$1|$2");
                Java_com_tarvelo_pellastra_pellastra_doneInappList(own, nullptr, prices);
                own->DeleteLocalRef(prices);
            }
            ++finished;
        });
    }
    while (finished < kThreads) director.frame(1.f / 60);
    for (std::thread& host : hosts) host.join();
    director.frame(1.f / 60);
    net->PopRefreshCallback(&menu);
    director.reset();

    const int rewardGold = TemplateSingleton<MetaInfo>::GetInstance()->rewardAdGold;
    EXPECT_EQ(mm->GetGold(), kThreads * kCalls * rewardGold);
    EXPECT_EQ(mm->GetUser()->saveCount, 3 + kThreads * kCalls);
    EXPECT_EQ(mm->inappList[1], "$2");
    ASSERT_EQ(actedOn.size(), static_cast<size_t>(kThreads * kCalls));
    EXPECT_TRUE(std::all_of(actedOn.begin(), actedOn.end(), [&](std::thread::id id) { return id == engineThread; }));
    EXPECT_EQ(TakeHostCalls().size(), static_cast<size_t>(kThreads * kCalls));  // one upload per reward
}

// While no frame runs, calls from another Java thread wait within the
// hand-over's bounds: past its count of calls, or its bytes in all as each
// export measures what it took from Java, calls are dropped and logged.
TEST_F(JvmBridge, CallsWaitingForAFrameAreBoundedByCountAndBytes) {
    put(writable / "userInfo.json", "{\"saveCount\":3,\"gold\":0}");
    ASSERT_TRUE(mm->Init());
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.frame(1.f / 60);  // this thread runs the frames
    TakeHostCalls();

    constexpr size_t kRewards = engine::EngineThread::kHandOverMax + 36;
    std::thread([] {
        JNIEnv* own = JniHelper::getEnv();
        const jbyte reward[] = {'y'};
        for (size_t i = 0; i < kRewards; ++i) {
            jbyteArray message = own->NewByteArray(1);
            own->SetByteArrayRegion(message, 0, 1, reward);
            Java_com_tarvelo_pellastra_pellastra_doneGooPlayMessage(own, nullptr, message);
            own->DeleteLocalRef(message);
        }
    }).join();
    director.frame(1.f / 60);
    const int rewardGold = TemplateSingleton<MetaInfo>::GetInstance()->rewardAdGold;
    EXPECT_EQ(mm->GetGold(), static_cast<int>(engine::EngineThread::kHandOverMax) * rewardGold);
    EXPECT_TRUE(
        Logged("EngineThread: calls from other threads dropped: 36 (1152 bytes); at most 64 calls and "
               "262144 bytes wait for a frame"));

    // Five newer saved games of 60,000 bytes: four fit in the bytes, the fifth is dropped.
    const int count = mm->GetUser()->saveCount;
    std::thread([count] {
        JNIEnv* own = JniHelper::getEnv();
        for (int i = 1; i <= 5; ++i) {
            std::string text = "{\"saveCount\":" + std::to_string(count + i) + "}";
            text.resize(60000, ' ');
            jstring record = own->NewStringUTF(text.c_str());
            Java_com_tarvelo_pellastra_pellastra_doneGooPlaySavedgameLoad(own, nullptr, record);
            own->DeleteLocalRef(record);
        }
    }).join();
    director.frame(1.f / 60);
    EXPECT_EQ(mm->GetUser()->saveCount, count + 4);
    EXPECT_TRUE(
        Logged("EngineThread: calls from other threads dropped: 1 (60000 bytes); at most 64 calls and "
               "262144 bytes wait for a frame"));
    director.reset();
}

// The cross-promotion class may call from another thread too: the catalogue
// starts, and the installed package is kept, on the engine's thread in its
// next frame, never on the caller's.
TEST_F(JvmBridge, CrossPromotionCallsFromAnotherThreadActOnTheEngineThread) {
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.running());
    server.route("/catalogue.json", testsupport::LoopbackHttpServer::Reply("{}"));
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.frame(1.f / 60);  // this thread runs the frames
    MoreManager::closeInstance();
    MoreManager* more = MoreManager::getInstance();
    std::thread([&server] {
        JNIEnv* own = JniHelper::getEnv();
        jstring key = own->NewStringUTF("AOS_PACKAGE");
        jstring type = own->NewStringUTF("png");
        jstring country = own->NewStringUTF("kr");
        jstring package = own->NewStringUTF("com.tarvelo.pellastra");
        jstring url = own->NewStringUTF(server.url("/catalogue.json").c_str());
        jstring installed = own->NewStringUTF("com.other.app");
        EXPECT_EQ(Java_com_tarvelo_util_MoreManager_NativeMoreSet(own, nullptr, key, type, country, package, url, 0, 1),
                  0);
        Java_com_tarvelo_util_MoreManager_NativeInstallPackage(own, nullptr, installed);
        for (jstring text : {key, type, country, package, url, installed}) own->DeleteLocalRef(text);
    }).join();
    EXPECT_TRUE(more->installedList.empty()) << "nothing acts on the caller's thread";
    EXPECT_EQ(more->imgExt, "");

    director.frame(1.f / 60);
    EXPECT_EQ(more->installedList, std::vector<std::string>{"com.other.app"});
    EXPECT_EQ(more->ownPackage, "com.tarvelo.pellastra");
    EXPECT_EQ(more->imgExt, ".png");
    EXPECT_EQ(more->screen, TARV_SCREEN_ROW);
    EXPECT_TRUE(more->isDisabled);
    for (int i = 0; i < 2000 && server.hits("/catalogue.json") == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        director.frame(1.f / 60);
    }
    EXPECT_EQ(server.hits("/catalogue.json"), 1);

    // Their texts count against the bytes that may wait for a frame: of two
    // packages of 200,000 characters the second does not fit.
    more->installedList.clear();
    std::thread([] {
        JNIEnv* own = JniHelper::getEnv();
        for (char letter : {'a', 'b'}) {
            jstring installed = own->NewStringUTF(std::string(200'000, letter).c_str());
            Java_com_tarvelo_util_MoreManager_NativeInstallPackage(own, nullptr, installed);
            own->DeleteLocalRef(installed);
        }
    }).join();
    director.frame(1.f / 60);
    EXPECT_EQ(more->installedList, std::vector<std::string>{std::string(200'000, 'a')});
    MoreManager::closeInstance();
    director.reset();
}

TEST_F(JvmBridge, TheHelperRecoversFromEveryJavaFault) {
    // First looked up from a thread the VM did not start, through the kept loader.
    std::string fromThread;
    std::thread([&] {
        fromThread = JniHelper::callStaticString(kEcho, "describe", kDescribe, std::string("thread"));
    }).join();
    EXPECT_EQ(fromThread, "thread|6");

    // Modified UTF-8 both ways: a NUL character and one outside the BMP (two UTF-16 units).
    const std::string text("a\0b \xF0\x9F\x98\x80 \xC3\xA9", 11);
    EXPECT_EQ(JniHelper::callStaticString(kEcho, "describe", kDescribe, text), text + "|8");
    EXPECT_EQ(JniHelper::callStaticString(kEcho, "none", "()Ljava/lang/String;"), "");
    EXPECT_EQ(JniHelper::callStaticString(kEcho, "fail", "()Ljava/lang/String;"), "");
    EXPECT_TRUE(Logged("JniHelper: com/tarvelo/pellastra/Echo.fail threw an exception"));

    // A missing class or method drops the call with a log line.
    EXPECT_FALSE(JniHelper::callStaticVoid("com/tarvelo/pellastra/Missing", "doJniMessage", "(IIII)V", 1, 0, 0, 0));
    EXPECT_FALSE(JniHelper::callStaticVoid(NetworkManager::kHostClass, "noSuchMethod", "(IIII)V", 1, 0, 0, 0));
    EXPECT_TRUE(Logged("JniHelper: no class com/tarvelo/pellastra/Missing"));
    EXPECT_TRUE(Logged("JniHelper: no method com/tarvelo/pellastra/NetworkJNI.noSuchMethod (IIII)V"));

    // A host handler that throws; the next request goes through.
    jclass host = JniHelper::findClass(NetworkManager::kHostClass);
    env->CallStaticVoidMethod(host, env->GetStaticMethodID(host, "throwOnNextCall", "()V"));
    ASSERT_FALSE(env->ExceptionCheck());
    net->SendToastMessage("thrown");
    net->SendToastMessage("after");
    EXPECT_EQ(TakeHostCalls(), (Sent{"93:thrown", "93:after"}));

    // Every call deletes its local references: this thread never leaves its
    // first native frame, so a leak would pass the frame's capacity and the
    // VM would warn.
    for (int i = 0; i < 200; ++i) {
        net->SendToastMessage("x");
        JniHelper::callStaticString(kEcho, "describe", kDescribe, std::string("y"));
    }
    EXPECT_EQ(TakeHostCalls().size(), 200u);
}

// The consent class's two calls, through JNI: an answer, no string, a throw.
TEST_F(JvmBridge, TheConsentClassAnswersOrReadsAsNotFound) {
    jclass consent = JniHelper::findClass(GdprManager::kHostClass);
    ASSERT_NE(consent, nullptr);
    auto answer = [&](const char* text) {
        jstring value = text ? env->NewStringUTF(text) : nullptr;
        env->CallStaticVoidMethod(consent, env->GetStaticMethodID(consent, "answer", "(Ljava/lang/String;)V"), value);
        Check(env, true, "answer");
        if (value) env->DeleteLocalRef(value);
    };
    auto fail = [&](bool on) {
        env->CallStaticVoidMethod(consent, env->GetStaticMethodID(consent, "fail", "(Z)V"), on ? JNI_TRUE : JNI_FALSE);
        Check(env, true, "fail");
    };
    auto opened = [&] {
        jobject list =
            env->CallStaticObjectMethod(consent, env->GetStaticMethodID(consent, "takeOpened", "()Ljava/util/List;"));
        Check(env, list, "takeOpened");
        jclass listClass = env->FindClass("java/util/List");
        Check(env, listClass, "List");
        const jint size = env->CallIntMethod(list, env->GetMethodID(listClass, "size", "()I"));
        Check(env, true, "size");
        env->DeleteLocalRef(listClass);
        env->DeleteLocalRef(list);
        return size;
    };
    // A fresh manager asks again, as at a launch.
    auto relaunch = [] {
        GdprManager::purgeGdprManager();
        return GdprManager::getInstance();
    };

    answer("de-AT");
    GdprManager* manager = relaunch();
    EXPECT_EQ(manager->getCountry(), "de-AT");
    EXPECT_TRUE(manager->isEuCountry());
    EXPECT_TRUE(manager->checkGdprOn());
    manager->goDetailView();
    EXPECT_EQ(opened(), 1);

    // No string, and a throwing class, both read as an unknown country: no
    // consent is asked, and opening the page does nothing.
    answer(nullptr);
    manager = relaunch();
    EXPECT_TRUE(manager->isUnknownCountry);
    EXPECT_EQ(manager->getCountry(), "");
    fail(true);
    manager = relaunch();
    EXPECT_TRUE(manager->isUnknownCountry);
    EXPECT_FALSE(manager->checkGdprOn());
    EXPECT_TRUE(Logged("JniHelper: com/tarvelo/util/GdprManager.gdpr_getCountry threw an exception"));
    manager->goDetailView();
    fail(false);
    EXPECT_EQ(opened(), 0);
    EXPECT_FALSE(env->ExceptionCheck());
    GdprManager::purgeGdprManager();
}

}  // namespace
}  // namespace coretest

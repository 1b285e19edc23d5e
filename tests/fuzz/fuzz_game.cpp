/*
 * Brings the game up once per process on the headless engine, and gives the targets helpers that
 * write and split their inputs. Start has to come first: its first call makes the temporary
 * folders, installs the host and the log sink, launches the harness and initialises the game, and
 * Engine aborts before that. Later calls only return the same folders, so game state carries over
 * between inputs unless a target resets it.
 */
#include "fuzz_game.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "core/MainManager.h"
#include "engine/base/crt.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/headless/harness.h"
#include "engine/platform/host_channel.h"
#include "engine/platform/jni_helper.h"
#include "engine/scene/application.h"

namespace fuzzgame {

namespace {

// Takes every request and keeps nothing.
class SilentHost : public engine::HostChannel {
public:
    bool callStaticVoid(const std::string&, const std::string&, const std::string&,
                        const std::vector<engine::HostArg>&) override {
        return true;
    }
    std::optional<std::string> callStaticString(const std::string&, const std::string&, const std::string&,
                                                const std::vector<engine::HostArg>&) override {
        return std::nullopt;
    }
};

// The engine's application: the game's start-up is run by Start itself.
class FuzzApp : public engine::Application {
public:
    bool onLaunch() override { return true; }
};

Folders MakeFolders() {
    char pattern[] = "/tmp/pellastra-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) abort();
    // Static so that the captureless exit handler can reach it; built before atexit is called, it
    // is destroyed only after the handler has run.
    static const std::filesystem::path base = pattern;
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    });
    Folders folders{base / "assets", base / "writable"};
    std::filesystem::create_directories(folders.assets);
    std::filesystem::create_directories(folders.writable);
    return folders;
}

engine::testing::Harness* harness = nullptr;

}  // namespace

engine::testing::Harness& Engine() {
    if (!harness) abort();
    return *harness;
}

const Folders& Start() {
    static const Folders folders = [] {
        Folders made = MakeFolders();
        // Static because the channel is handed over by address and has to outlast this lambda.
        static SilentHost host;
        engine::JniHelper::setHostChannel(&host);
        engine::setLogSink([](const engine::LogLine&) {});
        engine::testing::HarnessOptions options;
        options.resourceRoot = made.assets.string();
        options.writablePath = made.writable.string();
        options.makeApplication = [] { return std::make_unique<FuzzApp>(); };
        // Lives as long as the process.
        harness = new engine::testing::Harness(options);
        if (!harness->launch()) abort();
        MainManager::GetInstance()->Init();
        return made;
    }();
    return folders;
}

void Reseed() {
    engine::random::seed(1);
    engine::crt::srand(1);
}

void Put(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) abort();
    // An empty view may hold a null pointer, as TakeFile's does, so fwrite is skipped and the file
    // stays at zero length.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) abort();
    std::fclose(file);
}

std::string_view TakeFile(std::string_view& rest) {
    // A lone leftover byte cannot hold a length; it is dropped.
    if (rest.size() < 2) {
        rest = {};
        return {};
    }
    // Bytes 05 01 give 5 + 256 = 261; the casts keep bytes from 0x80 up from turning negative.
    const size_t length = static_cast<unsigned char>(rest[0]) | (static_cast<unsigned char>(rest[1]) << 8);
    rest.remove_prefix(2);
    const std::string_view file = rest.substr(0, std::min(length, rest.size()));
    rest.remove_prefix(file.size());
    return file;
}

}  // namespace fuzzgame

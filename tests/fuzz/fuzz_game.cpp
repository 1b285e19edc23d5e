/*
 * Starts the game once per process on the headless engine and gives the fuzz targets their shared
 * steps between inputs. The first Start makes temporary folders, installs a silent host and log,
 * launches the harness and initialises the main manager; Engine aborts if called before that. A
 * target typically reseeds, writes its files with Put, shows a scene, steps frames and calls Leave
 * so the next input begins on an empty scene. File and TakeFile are the two halves of the
 * length-prefixed format that packs several files into one input.
 */
#include "fuzz_game.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "core/MainManager.h"
#include "engine/base/crt.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/release_pool.h"
#include "engine/headless/harness.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/host_channel.h"
#include "engine/platform/jni_helper.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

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
        // No value, so code asking the host for a string takes its path for a missing answer.
        return std::nullopt;
    }
};

// The engine's application: the game's start-up is run by Start itself.
class FuzzApp : public engine::Application {
public:
    bool onLaunch() override { return true; }
};

namespace fs = std::filesystem;

// In memory when the system offers it: the targets write files at every input.
fs::path TemporaryBase() {
    // The error code overloads keep a missing /dev/shm from throwing; the system's temporary
    // folder is used instead.
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path(ec);
}

Folders MakeFolders() {
    std::string pattern = (TemporaryBase() / "pellastra-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place and creates the folder, so the pattern must be a writable
    // string and each process gets its own.
    if (!mkdtemp(pattern.data())) abort();
    // Static so that the exit handler, a lambda without captures, can still reach the path when
    // the process ends.
    static const fs::path base = pattern;
    atexit([] {
        std::error_code ec;
        fs::remove_all(base, ec);
    });
    Folders folders{base / "assets", base / "writable"};
    // The game as built: the generated art, sounds and level data and the sample files.
    std::error_code ec;
    fs::copy(PELLASTRA_ASSET_DIR, folders.assets, fs::copy_options::recursive, ec);
    // The copy can succeed on an asset root that was never filled, so the presence of "pList" is
    // checked as well.
    if (ec || !fs::exists(folders.assets / "pList")) {
        std::fprintf(stderr, "fuzz: no generated assets in %s (build the target assets)\n", PELLASTRA_ASSET_DIR);
        abort();
    }
    fs::create_directories(folders.writable);
    return folders;
}

// Set once by Start and never deleted; null means the game has not started.
engine::testing::Harness* harness = nullptr;

}  // namespace

engine::testing::Harness& Engine() {
    if (!harness) abort();
    return *harness;
}

const Folders& Start(bool drawing) {
    // Runs at the first call only, so later arguments have no effect: the plain Start() in
    // ForgetMissingAssets does not switch drawing off.
    static const Folders folders = [drawing] {
        Folders made = MakeFolders();
        // Static because the engine is given its address and uses it after this initialiser
        // returns.
        static SilentHost host;
        engine::JniHelper::setHostChannel(&host);
        engine::setLogSink([](const engine::LogLine&) {});
        engine::testing::HarnessOptions options;
        options.resourceRoot = made.assets.string();
        options.writablePath = made.writable.string();
        options.makeApplication = [] { return std::make_unique<FuzzApp>(); };
        options.drawing = drawing;
        // Lives as long as the process.
        harness = new engine::testing::Harness(options);
        if (!harness->launch()) abort();
        // Needs the launched engine, so it follows launch().
        MainManager::GetInstance()->Init();
        // What start-up made for the frame's end, as if a frame had ended.
        engine::ReleasePool::drain();
        return made;
    }();
    return folders;
}

const engine::RenderQueue& LastFrame() { return Engine().lastFrame(); }

void Show(engine::Scene* scene) {
    // A null scene is ignored and the running one stays.
    if (!scene) return;
    engine::Director& director = engine::Director::instance();
    if (director.runningScene()) director.replaceScene(scene);
    else director.runFirstScene(scene);
}

// The step carries out the scene change, and the drain then releases what was waiting in the pool,
// so objects do not pile up from input to input.
void Leave() {
    Show(engine::Scene::create());
    Engine().step();
    engine::ReleasePool::drain();
}

void ForgetMissingAssets() {
    engine::FileUtils::setResourceRoot(Start().assets.string());
    engine::forgetReportedMissing();
}

void Reseed() {
    // The engine's generator and the C-style one keep separate states, so both are reset.
    engine::random::seed(1);
    engine::crt::srand(1);
}

void Put(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Opening with "wb" empties the file first, so a short input leaves no tail of a longer one
    // before it. An empty input still creates the file.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) abort();
    std::fclose(file);
}

std::string File(std::string_view bytes) {
    const size_t n = std::min<size_t>(bytes.size(), 0xFFFF);
    // Low byte first: 300 bytes are written as 0x2C, 0x01 and then the data.
    return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + std::string(bytes.substr(0, n));
}

std::string_view TakeFile(std::string_view& rest) {
    // Too short to hold a length, so the leftover byte is used up and the file is empty.
    if (rest.size() < 2) {
        rest = {};
        return {};
    }
    // The casts keep bytes from 0x80 up from turning negative where char is signed.
    const size_t length = static_cast<unsigned char>(rest[0]) | (static_cast<unsigned char>(rest[1]) << 8);
    rest.remove_prefix(2);
    // A length of 5 with three bytes left yields those three. The result is a view into the
    // caller's buffer, valid only as long as that is.
    const std::string_view file = rest.substr(0, std::min(length, rest.size()));
    rest.remove_prefix(file.size());
    return file;
}

}  // namespace fuzzgame

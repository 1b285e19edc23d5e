// libFuzzer target over what the host sends: the platform message (first
// input byte even) and the saved game (odd). Each input goes through the
// receivers of a started game, as the message and saved-game callbacks
// deliver it.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/MainManager.h"
#include "core/NetworkManager.h"
#include "core/SavedGame.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/host_channel.h"
#include "engine/platform/jni_helper.h"
#include "engine/base/log.h"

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

bool StartGame() {
    static SilentHost host;
    engine::JniHelper::setHostChannel(&host);
    engine::setLogSink([](const engine::LogLine&) {});
    char folder[] = "/tmp/pellastra-fuzz-XXXXXX";
    if (!mkdtemp(folder)) abort();
    static const std::string made = folder;
    atexit([] { std::filesystem::remove_all(made); });
    engine::FileUtils::setWritablePath(folder);
    engine::FileUtils::setResourceRoot(folder);
    return TemplateSingleton<MainManager>::GetInstance()->Init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = StartGame();
    (void)started;
    if (size == 0) return 0;
    NetworkManager* network = TemplateSingleton<NetworkManager>::GetInstance();
    const bool savedGame = data[0] & 1;
    ++data;
    --size;
    if (savedGame) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        ParseSavedGame(text);
        network->ReceiveDataLoad(text);
    } else {
        std::vector<signed char> message(std::max(size, NetworkManager::kMessageMinBytes), 0);
        std::copy(data, data + size, message.begin());
        network->ReceiveInterMsg(message.data(), message.size());
    }
    return 0;
}

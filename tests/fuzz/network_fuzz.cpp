// libFuzzer target over what the host sends: the platform message (first
// input byte even) and the saved game (odd). Each input goes through the
// receivers of a started game, as the message and saved-game callbacks
// deliver it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/NetworkManager.h"
#include "core/SavedGame.h"
#include "fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzgame::Start();
    fuzzgame::Reseed();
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

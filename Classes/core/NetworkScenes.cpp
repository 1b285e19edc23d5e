// The platform messages that change what is on the screen: the start of a
// versus match and the return from an invitation.

#include <memory>

#include "core/FileManager.h"
#include "core/MapFileData.h"
#include "core/NetworkManager.h"
#include "engine/log.h"

namespace {

constexpr int kNormalMaps = 566;

// A normal map the match can be played on.
bool PlayableMap(int number) {
    if (number < 1 || number > kNormalMaps) return false;
    std::unique_ptr<MapFileData> map(TemplateSingleton<FileManager>::GetInstance()->ReadMapFile(0, number));
    return map != nullptr;
}

}  // namespace

void NetworkManager::ReceiveStartMulti(std::string matchText, int mapNumber) {
    if (!PlayableMap(mapNumber)) {
        engine::log("NetworkManager: versus map %d is not a playable normal map; ignored", mapNumber);
        return;
    }
    // The scene graph arrives with the director; until then no scene runs.
    engine::log("NetworkManager: no running scene for the versus match; ignored (%s)", matchText.c_str());
}

void NetworkManager::ReceiveInvite() {
    engine::log("NetworkManager: no running scene for the invitation; ignored");
}

// The platform messages that change what is on the screen: the start of a
// versus match and the return from an invitation.

#include <memory>
#include <vector>

#include "core/FileManager.h"
#include "core/MapFileData.h"
#include "core/NetworkManager.h"
#include "engine/actions/action_basic.h"
#include "engine/actions/action_composite.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/director.h"
#include "gameplay/GameScene.h"

namespace {

constexpr int kNormalMaps = 566;
constexpr float kSceneFade = 0.2f;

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
    engine::Scene* running = engine::Director::instance().runningScene();
    if (!running) {
        engine::log("NetworkManager: no running scene for the versus match; ignored");
        return;
    }
    isDisconnected = false;
    isMyRematch = false;
    isEnemyRematch = false;
    // On the next engine step, over whatever scene or popup is showing.
    running->runAction(engine::Sequence::create(engine::Call::create([mapNumber, matchText] {
        engine::Director::instance().replaceScene(GameScene::createScene(GameMode::Multi, mapNumber, matchText),
                                                  engine::Transition::fade(kSceneFade));
    })));
}

void NetworkManager::ReceiveInvite() {
    engine::Director& director = engine::Director::instance();
    director.popToRootScene();
    engine::Scene* scene = director.runningScene();
    if (!scene) {
        engine::log("NetworkManager: no running scene for the invitation; ignored");
        return;
    }
    // The scene keeps its camera and its own layer; the popups over them go.
    const std::vector<engine::Node*>& children = scene->getChildren();
    std::vector<engine::RefPtr<engine::Node>> popups(children.size() > 2 ? children.begin() + 2 : children.end(),
                                                     children.end());
    for (const auto& popup : popups) scene->removeChild(popup.get(), true);
    // The popups paused the layer under them; with them gone it listens again.
    // A play they held is released the way their close would have released it.
    if (scene->getChildrenCount() < 2) return;
    engine::Node* layer = scene->getChildren()[1];
    if (auto* play = dynamic_cast<GameScene*>(layer)) play->OnResume();
    else director.dispatcher().resumeListeners(layer, true);
}

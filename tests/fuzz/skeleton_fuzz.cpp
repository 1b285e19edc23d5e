// libFuzzer target over the skeleton stand-ins: an input is a byte choosing
// one of the ways the game plays a skeleton, then the skeleton's JSON (as
// fuzzgame::TakeFile reads it) and its atlas (the rest), written byte for
// byte as "spine/NAME.json" and "spine/NAME.atlas". A node of the skeleton
// plays the animation that way (an effect that removes itself at its end, a
// loop, an animation followed by a loop on a second track), read by the
// engine's skeleton readers, and frames run and draw it with the atlas's page
// image until it ends or three seconds have passed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/ref_ptr.h"
#include "engine/headless/harness.h"
#include "engine/nodes/skeleton_durations.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/scene/scene.h"
#include "fuzz_game.h"

namespace {

enum class Way { Effect, Loop, ThenLoop };

struct Use {
    const char* name;
    const char* animation;
    Way way;
};
// As the result board's stars, the block effects, the stage start, the
// boss's appearance, the drill bullet's skin and the auto wall play them.
constexpr Use kUses[] = {
    {"result", "play", Way::Effect},
    {"block_impact", "animation", Way::Effect},
    {"stage_start", "animation", Way::Effect},
    {"boss_01", "appear", Way::Effect},
    {"drill", "play", Way::Loop},
    {"auto", "play1", Way::ThenLoop},
};
constexpr int kFrames = 60;  // of 0.05 s

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start(true);
    fuzzgame::Reseed();
    if (size == 0) return 0;
    const Use& use = kUses[data[0] % std::size(kUses)];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string json = std::string("spine/") + use.name + ".json";
    const std::string atlas = std::string("spine/") + use.name + ".atlas";
    fuzzgame::Put(folders.assets / json, fuzzgame::TakeFile(rest));
    fuzzgame::Put(folders.assets / atlas, rest);
    fuzzgame::ForgetMissingAssets();
    engine::SkeletonDurationCache::clear();
    engine::SkeletonNode::clearPageCache();

    engine::Scene* scene = engine::Scene::create();
    engine::SkeletonNode* node = engine::SkeletonNode::create(json, atlas, 1);
    engine::WeakRef<engine::SkeletonNode> alive(node);
    node->setPosition(360, 640);
    node->setAnimation(0, use.animation, use.way == Way::Loop);
    if (use.way == Way::Effect) {
        node->setEndListener([node](int, const std::string&) { node->removeFromParent(); });
    } else if (use.way == Way::ThenLoop) {
        node->setEndListener([node](int track, const std::string&) {
            if (track == 0) node->setAnimation(1, "play2", true);
        });
    }
    scene->addChild(node);
    fuzzgame::Show(scene);
    for (int i = 0; i < kFrames && alive.get(); ++i) fuzzgame::Engine().step(0.05f);
    fuzzgame::Leave();
    return 0;
}

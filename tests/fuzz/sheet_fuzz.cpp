// libFuzzer target over the property lists the game reads: the input is a
// sprite sheet ("pList/05_popup.plist") and the terms scene's texts
// ("res/agree/agree_k.xml"), byte for byte. The sheet goes into the sprite
// frame cache as start-up adds it, and a sprite of each frame it names (read
// with the property-list dictionary, at most kFramesShown) is placed on the
// screen; the terms scene reads its texts from the dictionary into its
// labels; two frames of both are drawn.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/ref_ptr.h"
#include "engine/headless/harness.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/nodes/texture.h"
#include "engine/platform/dictionary.h"
#include "engine/scene/scene.h"
#include "frontend/AgreeScene.h"
#include "fuzz_game.h"

namespace {

constexpr const char* kSheet = "pList/05_popup.plist";
constexpr const char* kTerms = "res/agree/agree_k.xml";
constexpr int kFramesShown = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start(true);
    fuzzgame::Reseed();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzgame::Put(folders.assets / kSheet, text);
    fuzzgame::Put(folders.assets / kTerms, text);
    fuzzgame::ForgetMissingAssets();
    // This input's sheet alone; its texture is known by the name it gives.
    engine::SpriteFrameCache::clear();
    engine::TextureCache::clear();
    engine::SpriteFrameCache::addSheet(kSheet);

    engine::Scene* scene = AgreeScene::createScene();
    if (!scene) scene = engine::Scene::create();
    engine::RefPtr<engine::Dictionary> sheet(engine::Dictionary::createFromFile(kSheet));
    int shown = 0;
    for (const auto& [name, entry] : engine::valueAt(sheet->values(), "frames").asMap()) {
        if (shown++ == kFramesShown) break;
        if (engine::Sprite* sprite = engine::Sprite::createFromFrame(name)) {
            sprite->setPosition(static_cast<float>(shown % 8) * 90.f, static_cast<float>(shown / 8) * 40.f);
            scene->addChild(sprite);
        }
    }
    fuzzgame::Show(scene);
    fuzzgame::Engine().stepFrames(2);
    fuzzgame::Leave();
    return 0;
}

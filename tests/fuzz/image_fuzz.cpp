// libFuzzer target over the images the game shows: the input is a PNG or a
// WebP file (or anything else), written byte for byte as the play's and the
// main menu's background "image/bg00.webp", a country flag and the terms
// scene's panel "res/agree/popup.png". Each is shown as the game shows it (a
// sprite of the file, the flag set on a sprite, a nine-slice panel stretched
// to 720 x 540), read through the engine's texture cache; a frame draws them,
// and every image that frame names is read again with its pixels, as a
// renderer reads an image to upload it.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/headless/harness.h"
#include "engine/nodes/image.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/texture.h"
#include "engine/render/render_queue.h"
#include "engine/scene/scene.h"
#include "engine/ui/nine_slice_sprite.h"
#include "fuzz_game.h"

namespace {

constexpr const char* kBackground = "image/bg00.webp";
constexpr const char* kFlag = "flag/kr.webp";
constexpr const char* kPanel = "res/agree/popup.png";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start(true);
    fuzzgame::Reseed();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {kBackground, kFlag, kPanel}) fuzzgame::Put(folders.assets / name, bytes);
    fuzzgame::ForgetMissingAssets();
    // Images under the resource root are decoded once and kept: these are new.
    engine::TextureCache::clear();

    engine::Scene* scene = engine::Scene::create();
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(360, 640);
        scene->addChild(background);
    }
    if (engine::Sprite* flag = engine::Sprite::create()) {
        flag->setImage(kFlag);
        flag->setPosition(100, 1200);
        scene->addChild(flag);
    }
    if (engine::Sprite* panel = engine::NineSliceSprite::create(kPanel)) {
        panel->setContentSize({720, 540});
        panel->setPosition(360, 1010);
        scene->addChild(panel);
    }
    fuzzgame::Show(scene);
    fuzzgame::Engine().step();

    std::set<std::string> drawn;
    for (const engine::DrawCommand& command : fuzzgame::LastFrame().commands())
        if (command.texture && !command.texture->pixels()) drawn.insert(command.texture->path());
    for (const std::string& path : drawn) engine::Image().load(path, engine::Image::Keep::Pixels);
    fuzzgame::Leave();
    return 0;
}

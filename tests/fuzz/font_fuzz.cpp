// libFuzzer target over the TrueType font: the input is "fonts/arial.ttf",
// byte for byte, read by the engine's face reader as the shop's, the continue
// offer's and the options menu's labels read it. Labels of the font show the
// texts the game sets in them (prices, the gold, the device identifier) at
// the game's sizes, and texts the face may lack (the system faces stand in),
// one of them wrapped in an area; they are laid out with the face's metrics
// and two frames draw them, their glyphs rasterised from the face.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/headless/harness.h"
#include "engine/nodes/font_face.h"
#include "engine/nodes/label.h"
#include "engine/render/glyph_atlas.h"
#include "engine/scene/scene.h"
#include "fuzz_game.h"

namespace {

constexpr const char* kFont = "fonts/arial.ttf";

struct Shown {
    const char* text;
    float size;
};
constexpr Shown kTexts[] = {
    {"10", 30}, {"1,234,567", 30}, {"4f0c9e2a7b31", 24}, {"AVAWAT Ty.", 40}, {"Ölçü ñ ß €", 30}, {"점수 スコア", 30},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start(true);
    fuzzgame::Reseed();
    fuzzgame::Put(folders.assets / kFont, std::string_view(reinterpret_cast<const char*>(data), size));
    fuzzgame::ForgetMissingAssets();
    // The face is read afresh, and its glyphs with it.
    engine::FontFace::clearCache();
    engine::GlyphAtlas::instance().clear();

    engine::Scene* scene = engine::Scene::create();
    float y = 1200;
    for (const Shown& shown : kTexts) {
        engine::Label* label = engine::Label::createTTF(shown.text, kFont, shown.size);
        label->setPosition(360, y);
        scene->addChild(label);
        y -= 120;
    }
    engine::Label* wrapped = engine::Label::createTTF("Gold 1,000 for 0.99 each day", kFont, 28, {200, 120},
                                                      engine::HAlign::Right, engine::VAlign::Bottom);
    wrapped->setPosition(360, 300);
    scene->addChild(wrapped);
    fuzzgame::Show(scene);
    fuzzgame::Engine().stepFrames(2);
    fuzzgame::Leave();
    return 0;
}

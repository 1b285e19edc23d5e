// libFuzzer target over the bitmap fonts: the input is "fonts/score.fnt",
// byte for byte, read by the engine's font reader as the play's score label
// reads it. Labels of the font show the texts the game sets in its bitmap
// labels (scores, stage numbers, the clock, the counts), anchored as the
// play's panels anchor them, one of them wrapped to a width, and two frames
// draw them with the font's page images.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/headless/harness.h"
#include "engine/nodes/bitmap_font.h"
#include "engine/nodes/label.h"
#include "engine/scene/scene.h"
#include "fuzz_game.h"

namespace {

constexpr const char* kFont = "fonts/score.fnt";

struct Shown {
    const char* text;
    engine::HAlign align;
};
constexpr Shown kTexts[] = {
    {"0", engine::HAlign::Right},        {"1234567890", engine::HAlign::Right}, {"03:59.9", engine::HAlign::Right},
    {"-12,345", engine::HAlign::Center}, {"x3+1", engine::HAlign::Left},        {"3000\n2999", engine::HAlign::Center},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start(true);
    fuzzgame::Reseed();
    fuzzgame::Put(folders.assets / kFont, std::string_view(reinterpret_cast<const char*>(data), size));
    fuzzgame::ForgetMissingAssets();
    // No label of the last input's font is left.
    engine::BitmapFont::clearCache();

    engine::Scene* scene = engine::Scene::create();
    float y = 1200;
    for (const Shown& shown : kTexts) {
        engine::Label* label = engine::Label::createBitmap(kFont, shown.text, shown.align);
        label->setAnchorPoint({1.f, 0.5f});
        label->setPosition(600, y);
        scene->addChild(label);
        y -= 150;
    }
    engine::Label* wrapped = engine::Label::createBitmap(kFont, "12 345 678 901", engine::HAlign::Center);
    wrapped->setArea(60, 0);
    wrapped->setPosition(360, 200);
    scene->addChild(wrapped);
    fuzzgame::Show(scene);
    fuzzgame::Engine().stepFrames(2);
    wrapped->setString("99");
    fuzzgame::Engine().step();
    fuzzgame::Leave();
    return 0;
}

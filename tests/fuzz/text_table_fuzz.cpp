// libFuzzer target over the text table: the input is "GameData/text.json",
// byte for byte. Every language is read from it as start-up reads the
// current one, and each text of the language the input picks is set in a
// label as the message box sets it (a 600 x 200 area, centred), then laid
// out and made into glyphs from the system fonts as a frame draws it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/TextManager.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/release_pool.h"
#include "engine/nodes/label.h"
#include "fuzz_game.h"

namespace {

// More than the game shows; the table may hold any number.
constexpr int kTextsShown = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start();
    fuzzgame::Put(folders.assets / "GameData" / "text.json",
                  std::string_view(reinterpret_cast<const char*>(data), size));
    const MetaInfo* meta = MetaInfo::GetInstance();
    for (const std::string& key : meta->languageKeys) FileManager::GetInstance()->ReadText(key);

    MainManager* game = MainManager::GetInstance();
    game->languageCode = static_cast<int>(size % 17);  // 16: a language the table does not know
    game->InitTextFromFile();
    const TextManager* texts = TextManager::GetInstance();
    for (int id = 0; id < kTextsShown; ++id) {
        engine::RefPtr<engine::Label> label(engine::Label::createSystem(
            texts->GetText(id), "", 28, {600, 200}, engine::HAlign::Center, engine::VAlign::Center));
        label->glyphs();
    }
    engine::ReleasePool::drain();
    return 0;
}

// libFuzzer target over the level editor's stage table: the input is
// "mapData/stage.csv", read by the editor's batch button as a click runs it
// (its stage files written into mapData/), and every stage file it wrote is
// read back by the game's reader.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "core/FileManager.h"
#include "core/StageFileData.h"
#include "editor/MapToolBatch.h"
#include "editor/MapToolScene.h"
#include "fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start();
    fuzzgame::Reseed();
    // One editor for the process, as a session keeps it.
    static MapToolScene* const editor = [] {
        MapToolScene* made = MapToolScene::create();
        if (!made) abort();
        made->retain();
        return made;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path levels = folders.assets / "mapData";
    fuzzgame::Put(levels / "stage.csv", text);

    editor->OnClick_Stage_CSVDataSetting(nullptr);
    FileManager* files = FileManager::GetInstance();
    for (const std::string& line : MapToolBatch::StageLines(text)) {
        StageFileData parsed;
        const int number = MapToolBatch::ReadStageLine(line, &parsed);
        if (number != 0) std::unique_ptr<StageFileData>(files->ReadStageFile(number));
    }

    std::error_code ec;
    std::filesystem::remove_all(levels, ec);
    return 0;
}

// fuzz_seeds OUT ASSETS: writes the seed corpus of every fuzz target into
// OUT/<target>/ from the build's generated asset root ASSETS: the stages of
// its level set (with the map of their first wave), the player's files as
// the game's own writers write a fresh and a played record (with its consent
// decisions), the sample text table, the host's messages of every letter and
// its saved games (alone, and as calls while each scene runs), the
// catalogue target's sample inputs, a stage table of the generated stages,
// and the generated sheets, terms texts, bitmap fonts, skeletons, images,
// sounds and TrueType font.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "catalogue_driver.h"
#include "core/FileManager.h"
#include "core/HardwareInfo.h"
#include "core/StageFileData.h"
#include "core/UUIDGenerator.h"
#include "core/UserInfo.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"
#include "fuzz_game.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) { return engine::FileUtils::readString(path.string()); }

bool Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// A file of a seed, as the targets split their inputs.
using fuzzgame::File;

bool LevelSeeds(const fs::path& out, const fs::path& levels) {
    engine::FileUtils::setResourceRoot(levels.string());
    FileManager* files = FileManager::GetInstance();
    int written = 0;
    for (int stage : {1, 2, 3, 10, 16, 20, 30, 40, 50, 60, 100, 160, 161, 500, 1000, 1500, 2000, 2500, 2999, 3000}) {
        std::unique_ptr<StageFileData> data(files->ReadStageFile(stage));
        if (!data || data->mapType.empty()) continue;
        const std::string map = Read(levels / FileManager::MapFileName(data->mapType[0], data->mapNumber[0]));
        char name[32];
        std::snprintf(name, sizeof name, "stage-%05d", stage);
        if (!Write(out / name, File(Read(levels / FileManager::StageFileName(stage))) + map)) return false;
        ++written;
    }
    return written > 0;
}

// The records and settings as the game writes them.
struct PlayerFiles {
    std::string user, hardware, keyValues, uuid;
};

// `agreed`: the consent decisions of a player who agreed in a country that asks; otherwise none yet.
PlayerFiles Written(UserInfo& user, HardwareInfo& hardware, const std::string& uuid, bool agreed,
                    const fs::path& scratch) {
    engine::FileUtils::setWritablePath(scratch.string());
    FileManager* files = FileManager::GetInstance();
    files->WriteUserFile(&user);
    files->WriteHardFile(&hardware);
    files->WriteUUID(uuid);
    engine::KeyValueStore::setString("GDPR_COUNTRY", agreed ? "de" : "");
    if (agreed) {
        engine::KeyValueStore::setBool("GDPR_AGREE", true);
        engine::KeyValueStore::setBool("GDPR_CHECK_ON", false);
    }
    PlayerFiles written{Read(scratch / "userInfo.json"), Read(scratch / "hardwareInfo.json"),
                        Read(scratch / engine::KeyValueStore::kFileName), Read(scratch / "UUID")};
    fs::remove_all(scratch);
    return written;
}

std::vector<PlayerFiles> SampleFiles(const fs::path& scratch) {
    char id[37] = {};
    M_Create_UUID(id);
    UserInfo fresh;
    fresh.saveCount = 1;
    HardwareInfo on;
    UserInfo played;
    played.saveCount = 412;
    played.gold = 123456;
    played.itemList[0] = 5;
    played.itemList[1] = 0;
    played.itemList[2] = 7;
    played.itemUseList[0] = 3;
    played.itemUseList[1] = 9;
    played.score[0] = 12;
    played.score[1] = 48210;
    played.score[2] = 9050;
    played.score[3] = 101;
    played.everydayEventIndex = 3;
    played.stageClearCount = 7;
    played.reviewCount = 1;
    played.autoItemChargeEndTime = 1700000600;
    played.lastAccessEventTime = 1699990000;
    played.goldStageClear = 56;
    for (int s = 0; s < 200; ++s) played.starList.push_back(s % 4);
    HardwareInfo off;
    off.sound_bgm = false;
    off.push = false;
    return {Written(fresh, on, std::string(id + 24), false, scratch / "fresh"),
            Written(played, off, std::string(id + 24), true, scratch / "played")};
}

bool PlayerSeeds(const fs::path& out, const std::vector<PlayerFiles>& samples) {
    int n = 0;
    for (const PlayerFiles& f : samples) {
        const std::string input = File(f.user) + File(f.hardware) + File(f.keyValues) + f.uuid;
        if (!Write(out / ("record-" + std::to_string(n++)), input)) return false;
    }
    return true;
}

// The host's platform messages, of every letter.
const std::vector<std::string>& Messages() {
    static const std::vector<std::string> messages = {
        // clang-format off
        std::string("A\1", 2),   "a",  std::string("e\0\0\0\x2a", 5), "i", "j", "n", std::string("p\1", 2),
        "r", "s", "t", "u", std::string("w\0\0\x0b\xb8", 5), "w\xff\xff\xff\xff", "x", "y", "z\3", "z\6",
        // clang-format on
    };
    return messages;
}

bool NetworkSeeds(const fs::path& out, const std::vector<PlayerFiles>& samples) {
    // Even first byte: a platform message; odd: a saved game.
    int n = 0;
    for (const std::string& m : Messages())
        if (!Write(out / ("message-" + std::to_string(n++)), std::string(1, '\0') + m)) return false;
    n = 0;
    for (const PlayerFiles& f : samples)
        if (!Write(out / ("saved-" + std::to_string(n++)), "\1" + f.user)) return false;
    return Write(out / "saved-empty", "\1");
}

// The catalogue target's sample inputs: real images of both types, swapped,
// refused, cut or replaced, and a catalogue that denies this app.
bool CatalogueSeeds(const fs::path& out) {
    using fuzzcatalogue::Input;
    const std::string catalogue = fuzzcatalogue::SampleCatalogue();
    return Write(out / "catalogue-aos-row-kr-webp", Input(0x08, 0, catalogue)) &&
           Write(out / "catalogue-ios-col-png", Input(0x07, 0, catalogue)) &&
           Write(out / "catalogue-us-swapped", Input(0x9C, 0, catalogue)) &&
           Write(out / "catalogue-refused-us", Input(0x58, 0, catalogue)) &&
           Write(out / "catalogue-cut", Input(0x08, 0x21, catalogue)) &&
           Write(out / "catalogue-not-an-image", Input(0x0C, 0x80, catalogue, "not an image")) &&
           Write(out / "catalogue-denied", Input(0x08, 0, fuzzcatalogue::SampleCatalogue(true)));
}

// Copies of generated files, each a seed of its own.
bool FileSeeds(const fs::path& out, const fs::path& assets, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string bytes = Read(assets / name);
        if (bytes.empty()) {
            std::fprintf(stderr, "fuzz_seeds: %s is missing\n", (assets / name).c_str());
            return false;
        }
        std::string seed = name;
        for (char& c : seed)
            if (c == '/') c = '-';
        if (!Write(out / seed, bytes)) return false;
    }
    return true;
}

// Every sheet and the terms scene's texts.
bool SheetSeeds(const fs::path& out, const fs::path& assets) {
    std::vector<std::string> names = {"res/agree/agree_k.xml"};
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(assets / "pList", ec))
        if (entry.path().extension() == ".plist") names.push_back("pList/" + entry.path().filename().string());
    return FileSeeds(out, assets, names);
}

// The skeletons of skeleton_fuzz's uses, in its order, each after its byte.
bool SkeletonSeeds(const fs::path& out, const fs::path& assets) {
    const char* const uses[] = {"result", "block_impact", "stage_start", "boss_01", "drill", "auto"};
    for (size_t i = 0; i < std::size(uses); ++i) {
        const std::string stem = std::string("spine/") + uses[i];
        const std::string json = Read(assets / (stem + ".json")), atlas = Read(assets / (stem + ".atlas"));
        if (json.empty() || atlas.empty()) return false;
        if (!Write(out / uses[i], std::string(1, static_cast<char>(i)) + File(json) + atlas)) return false;
    }
    return true;
}

// The host's calls while each scene runs: its platform messages, a saved
// game, a match start, the prices and a language, as scene_messages_fuzz reads them.
bool SceneMessageSeeds(const fs::path& out, const std::vector<std::string>& messages,
                       const std::vector<PlayerFiles>& samples) {
    std::string calls;
    for (const std::string& m : messages) calls += File("\x20" + m);  // two frames after each
    calls += File("\x31" + samples.back().user) + File("\x13" + std::string("1.99|2.99|4.99|9.99|19.99|49.99")) +
             File(std::string("\x14\1\0\0\0", 5));
    const std::string match = File(std::string("\x52\7\0", 3) + "7:Rival");
    const char* const screens[] = {"versus", "main-menu", "result-board", "shop", "continue-offer"};
    for (size_t s = 0; s < std::size(screens); ++s) {
        for (uint8_t detail : {0, 0x85}) {
            const std::string name = std::string(screens[s]) + (detail ? "-won" : "");
            const std::string head{static_cast<char>(s), static_cast<char>(detail)};
            if (!Write(out / name, head + calls + (s == 1 ? match : std::string()))) return false;
        }
    }
    return true;
}

// The editor's stage table of the stages of the generated level set, as a
// table the batch button reads: a header, then a line per stage.
bool StageTableSeeds(const fs::path& out, const fs::path& levels) {
    engine::FileUtils::setResourceRoot(levels.string());
    FileManager* files = FileManager::GetInstance();
    std::string table = "stage,star1,star2,star3,map,speed,e1,e2,e3,e4,e5,max\r\n";
    for (int stage : {1, 2, 10, 16, 160, 161, 1000, 2999, 3000}) {
        std::unique_ptr<StageFileData> data(files->ReadStageFile(stage));
        if (!data) continue;
        char line[64];
        std::snprintf(line, sizeof line, "S_%05d,%d,%d,%d", stage, data->Star1, data->Star2, data->Star3);
        table += line;
        for (size_t w = 0; w < data->mapType.size(); ++w) {
            std::snprintf(line, sizeof line, ",%c_%05d,%d", data->mapType[w] == 0 ? 'N' : 'B', data->mapNumber[w],
                          data->BalSped[w]);
            table += line;
            for (int kind = 0; kind < 5; ++kind) table += data->enemyMask[w] & (1 << kind) ? ",1" : ",0";
            table += "," + std::to_string(data->MaxNum[w]);
        }
        table += "\r\n";
    }
    return Write(out / "stage.csv", table) && Write(out / "stage-cut.csv", table + std::string(600, ',') + "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT ASSETS\n");
        return 2;
    }
    engine::setLogSink([](const engine::LogLine&) {});
    // Absolute: the engine's reader resolves a relative name against the resource root.
    const fs::path out = fs::absolute(argv[1]), assets = fs::absolute(argv[2]);
    const fs::path& levels = assets;
    std::error_code ec;
    fs::remove_all(out, ec);
    const fs::path scratch = out / "scratch";
    fs::create_directories(scratch);
    const std::vector<PlayerFiles> samples = SampleFiles(scratch);
    fs::remove_all(scratch, ec);
    const bool ok = LevelSeeds(out / "level_fuzz", levels) && PlayerSeeds(out / "player_files_fuzz", samples) &&
                    Write(out / "text_table_fuzz" / "text.json", Read(assets / "GameData" / "text.json")) &&
                    NetworkSeeds(out / "network_fuzz", samples) && CatalogueSeeds(out / "catalogue_fuzz") &&
                    StageTableSeeds(out / "stage_table_fuzz", levels) && SheetSeeds(out / "sheet_fuzz", assets) &&
                    FileSeeds(out / "bitmap_font_fuzz", assets,
                              {"fonts/score.fnt", "fonts/wave.fnt", "fonts/stage_num.fnt", "fonts/continue_num.fnt"}) &&
                    SkeletonSeeds(out / "skeleton_fuzz", assets) &&
                    FileSeeds(out / "image_fuzz", assets,
                              {"image/bg00.webp", "etc/CI_tarvelo720x1280.webp", "flag/kr.webp", "res/agree/popup.png",
                               "res/agree/notice_check_01.png", "spine/result.png", "pList/clipping.png"}) &&
                    FileSeeds(out / "sound_fuzz", assets,
                              {"audio/wav/eff/snd05.wav", "audio/wav/eff/snd30.wav", "audio/wav/eff/snd17.wav"}) &&
                    FileSeeds(out / "font_fuzz", assets, {"fonts/arial.ttf"}) &&
                    SceneMessageSeeds(out / "scene_messages_fuzz", Messages(), samples);
    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: could not write the seeds into %s\n", out.c_str());
        return 1;
    }
    return 0;
}

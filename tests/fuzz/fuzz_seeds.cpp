// fuzz_seeds OUT LEVELS ASSETS: writes the seed corpus of every fuzz target
// into OUT/<target>/: the stages of the generated level set in LEVELS (with
// the map of their first wave), the player's files as the game's own writers
// write a fresh and a played record (with its consent decisions), the sample text table in ASSETS, the
// host's messages of every letter and its saved games, catalogues, and a
// stage table of the generated stages.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/FileManager.h"
#include "core/HardwareInfo.h"
#include "core/StageFileData.h"
#include "core/UUIDGenerator.h"
#include "core/UserInfo.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"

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

// A file of a seed, as the targets split their inputs: a 16-bit little-endian length, the bytes.
std::string File(const std::string& bytes) {
    const size_t n = std::min<size_t>(bytes.size(), 0xFFFF);
    return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + bytes.substr(0, n);
}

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

bool NetworkSeeds(const fs::path& out, const std::vector<PlayerFiles>& samples) {
    // Even first byte: a platform message; odd: a saved game.
    const std::vector<std::string> messages = {
        std::string("\0A\1", 3),       std::string("\0a", 2),     std::string("\0e\0\0\0\x2a", 6),
        std::string("\0i", 2),         std::string("\0j", 2),     std::string("\0n", 2),
        std::string("\0p\1", 3),       std::string("\0r", 2),     std::string("\0s", 2),
        std::string("\0t", 2),         std::string("\0u", 2),     std::string("\0w\0\0\x0b\xb8", 6),
        std::string("\0w\xff\xff\xff\xff", 6), std::string("\0x", 2), std::string("\0y", 2),
        std::string("\0z\3", 3),       std::string("\0z\6", 3),
    };
    int n = 0;
    for (const std::string& m : messages)
        if (!Write(out / ("message-" + std::to_string(n++)), m)) return false;
    n = 0;
    for (const PlayerFiles& f : samples)
        if (!Write(out / ("saved-" + std::to_string(n++)), "\1" + f.user)) return false;
    return Write(out / "saved-empty", "\1");
}

// Catalogues as the cross-promotion server writes them, each after the byte
// the target reads its start from (store, screen, image type, country).
bool CatalogueSeeds(const fs::path& out) {
    Json::Value root(Json::objectValue);
    root["RATE"] = 50;
    root["BG_IMG_URL_ROW"] = "https://cdn.example.com/art/bg_row";
    root["BG_IMG_URL_COL"] = "https://cdn.example.com/art/bg_col";
    root["GOTIT_IMG_URL"] = "https://cdn.example.com/art/gotit";
    root["ICONBACK_IMG_URL"] = "https://cdn.example.com/art/iconback";
    root["MORE_IMG_URL"] = "https://cdn.example.com/art/more";
    root["START_IMG_URL"] = "https://cdn.example.com/art/start";
    root["X_IMG_URL"] = "https://cdn.example.com/art/close";
    root["DENY_APPID"] = "com.example.denied";
    Json::Value& list = root["PACKAGE"] = Json::Value(Json::arrayValue);
    // More than the twelve icons a ready promotion draws.
    for (int i = 0; i < 14; ++i) {
        Json::Value app(Json::objectValue);
        app["AOS_PACKAGE"] = "com.example.app" + std::to_string(i);
        app["AOS_ALLOW_CONTRY_CODE"] = i == 1 ? "kr|jp" : "";
        app["AOS_DENY_CONTRY_CODE"] = i == 2 ? "us" : "";
        app["iOS_APPID"] = "id10000" + std::to_string(i);
        app["IOS_ALLOW_CONTRY_CODE"] = "all";
        app["IOS_DENY_CONTRY_CODE"] = i == 3 ? "k*" : "empty";
        app["IMG_URL"] = "http://cdn.example.com/icon/app" + std::to_string(i);
        list.append(app);
    }
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), root);
    Json::Value denied = root;
    denied["DENY_APPID"] = "com.example.denied|com.tarvelo.pellastra";
    return Write(out / "catalogue-aos-row-kr", "\x08" + text) && Write(out / "catalogue-ios-col-png", "\x07" + text) &&
           Write(out / "catalogue-refused-us", "\x58" + text) &&
           Write(out / "catalogue-denied", "\x08" + Json::writeString(Json::StreamWriterBuilder(), denied));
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT LEVELS ASSETS\n");
        return 2;
    }
    engine::setLogSink([](const engine::LogLine&) {});
    // Absolute: the engine's reader resolves a relative name against the resource root.
    const fs::path out = fs::absolute(argv[1]), levels = fs::absolute(argv[2]), assets = fs::absolute(argv[3]);
    std::error_code ec;
    fs::remove_all(out, ec);
    const fs::path scratch = out / "scratch";
    fs::create_directories(scratch);
    const std::vector<PlayerFiles> samples = SampleFiles(scratch);
    fs::remove_all(scratch, ec);
    const bool ok = LevelSeeds(out / "level_fuzz", levels) && PlayerSeeds(out / "player_files_fuzz", samples) &&
                    Write(out / "text_table_fuzz" / "text.json", Read(assets / "GameData" / "text.json")) &&
                    NetworkSeeds(out / "network_fuzz", samples) && CatalogueSeeds(out / "catalogue_fuzz") &&
                    StageTableSeeds(out / "stage_table_fuzz", levels);
    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: could not write the seeds into %s\n", out.c_str());
        return 1;
    }
    return 0;
}

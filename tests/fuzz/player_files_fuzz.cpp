// libFuzzer target over the player's files. An input holds "userInfo.json",
// "hardwareInfo.json" and "keyvalue.xml" (each as fuzzgame::TakeFile reads
// it) and "UUID" (the rest), written byte for byte into the writable folder.
// The game then starts from them (MainManager::Init), the main menu runs over
// the record for a few seconds, every rule of the record is applied once, and
// the record is saved and read back: what is read must be what was saved, and
// so must the settings and the device identifier. The consent manager then
// starts from the key-value store and a decision is made, which the store's
// file, read again, must hold.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/FileManager.h"
#include "core/HardwareInfo.h"
#include "core/MainManager.h"
#include "core/UserInfo.h"
#include "engine/headless/harness.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "frontend/GdprManager.h"
#include "frontend/MainScene.h"
#include "fuzz_game.h"

namespace {

// The record's reader takes at most this much of the file.
constexpr size_t kReadLimit = 65535;
constexpr int kMenuFrames = 30;  // of 0.1 s

void ApplyEveryRule(MainManager* game) {
    for (int i = 0; i < 3; ++i) game->GetItem(i);  // the auto wall's recharge
    game->GetRemainAutoItem();
    const int cleared = game->GetStageClearIndex();
    game->GetTotalStar();
    game->GetStar(cleared);
    game->SetStar(std::min(std::max(cleared + 1, 0), game->GetStageSize() - 1), 3);
    game->AddScore(1, 500);
    game->SetScore(2, 1000);
    game->UseGold(100);
    game->BuyItem(0, false);
    game->BuyItem(3, true);
    game->UseItem(0);
    game->UseItem(1);
    if (game->GetIsNewDay()) game->EventNewDay();
    if (game->canReview()) game->setReview(false);
    game->AddAdsCount(0, 1);
    if (game->CanAds()) game->SetAds();
    game->BuyGold(0);
    game->SetGoldStageClear(game->GetGoldStageClear());
    game->AddGold(3000);  // a reward video's gold, saved with an upload and the reports
    game->WriteUserInfo(true, true);
    game->SetSound_Bgm(!game->GetSound_Bgm());
    game->SetSound_Eff(!game->GetSound_Eff());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start();
    fuzzgame::Reseed();
    // Two folders in turn: the key-value store reads its file again when the folder changes.
    static bool second = false;
    second = !second;
    const std::filesystem::path folder = folders.writable / (second ? "b" : "a");
    const std::filesystem::path other = folders.writable / (second ? "a" : "b");
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    fuzzgame::Put(folder / "userInfo.json", fuzzgame::TakeFile(rest));
    fuzzgame::Put(folder / "hardwareInfo.json", fuzzgame::TakeFile(rest));
    fuzzgame::Put(folder / engine::KeyValueStore::kFileName, fuzzgame::TakeFile(rest));
    fuzzgame::Put(folder / "UUID", rest);
    if (!engine::FileUtils::setWritablePath(folder.string())) abort();

    MainManager* game = MainManager::GetInstance();
    game->Init();
    FileManager* files = FileManager::GetInstance();
    if (game->uuid != files->ReadUUID()) abort();

    engine::Director& director = engine::Director::instance();
    engine::Scene* menu = MainScene::createScene();
    if (director.runningScene()) director.replaceScene(menu);
    else director.runFirstScene(menu);
    for (int i = 0; i < kMenuFrames; ++i) fuzzgame::Engine().step(0.1f);
    director.replaceScene(engine::Scene::create());
    fuzzgame::Engine().step(0.1f);

    ApplyEveryRule(game);
    const std::string saved = files->ParseUserFile_ToStr(game->GetUser());
    std::unique_ptr<UserInfo> read(files->ReadUserFile());
    // A record the reader cannot take whole (far larger than any the game makes) is not compared.
    if (saved.size() <= kReadLimit && (!read || files->ParseUserFile_ToStr(read.get()) != saved)) abort();
    std::unique_ptr<HardwareInfo> settings(files->ReadHardFile());
    if (!settings || settings->sound_bgm != game->GetSound_Bgm() || settings->sound_eff != game->GetSound_Eff())
        abort();

    GdprManager::purgeGdprManager();
    GdprManager* consent = GdprManager::getInstance();
    consent->checkGdprOn();
    consent->isEuCountry();
    const bool agree = size % 2 == 0;
    if (agree) consent->setAgree();
    else consent->setDisAgree();
    const std::string country = consent->getCountry();
    GdprManager::purgeGdprManager();
    // The store reads the other folder's file, then this one's again.
    if (!engine::FileUtils::setWritablePath(other.string())) abort();
    engine::KeyValueStore::getString("GDPR_COUNTRY", "");
    if (!engine::FileUtils::setWritablePath(folder.string())) abort();
    if (engine::KeyValueStore::getBool("GDPR_AGREE", !agree) != agree ||
        engine::KeyValueStore::getBool("GDPR_CHECK_ON", agree) == agree ||
        engine::KeyValueStore::getString("GDPR_COUNTRY", "") != country)
        abort();
    return 0;
}

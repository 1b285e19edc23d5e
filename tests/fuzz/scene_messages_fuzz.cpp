// libFuzzer target over what the host sends while the game's scenes run. An
// input is a byte choosing the scene (a versus play started as the host
// starts a match from the main menu, the main menu, the result board of a
// play, the shop opened from the main menu, the continue offer of a play), a
// byte for it (the versus map; the mode and outcome of the board's play),
// then the host's calls, each as fuzzgame::TakeFile reads it: a byte whose
// low four bits pick the callback (the platform message, a saved game, a
// match start, the gold packs' prices, the language, the country, the nation,
// the app's name, its version) and whose high four the frames of 0.1 s that
// run after it, then the callback's arguments. Each call reaches the game as
// the host's callback hands it over; every frame is drawn, and the test pilot
// plays every play but the one whose board or offer waits. The scene then
// leaves, and the next input starts from a fresh record.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "autopilot.h"
#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/NetworkManager.h"
#include "engine/base/ref_ptr.h"
#include "engine/headless/harness.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "frontend/MainScene.h"
#include "fuzz_game.h"
#include "gameplay/GameScene.h"

namespace {

enum class Screen { Versus, MainMenu, ResultBoard, Shop, ContinueOffer, Count };
enum class Call { Message, SavedGame, MatchStart, Prices, Language, Country, Nation, AppName, AppVersion, Count };

constexpr int kOpeningFrames = 30;  // of 0.2 s: the longest frame the engine takes
constexpr int kCallsTaken = 32;
constexpr float kFrame = 0.1f;
// The normal maps of the generated level set.
constexpr int kVersusMaps = 566;

// The play of the running scene (also while a fade brings it in), or null.
GameScene* RunningPlay() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<GameScene*>(child)) return play;
    return nullptr;
}

MainScene* RunningMenu() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* menu = dynamic_cast<MainScene*>(child)) return menu;
    return nullptr;
}

// The test pilot at the running play: one for each play the input runs,
// except the one whose popup waits for the host.
class Pilot {
public:
    // After a frame: a new play gets a pilot of its own.
    void Step() {
        GameScene* now = RunningPlay();
        if (now != play.get()) {
            play = engine::WeakRef<GameScene>(now);
            pilot.reset();
            if (now && now != grounded.get()) pilot.emplace(now);
        }
        if (pilot && play.get()) pilot->Step();
    }
    // The running play is left to itself from now on.
    void Ground() {
        grounded = engine::WeakRef<GameScene>(RunningPlay());
        if (grounded.get() == play.get()) pilot.reset();
    }

private:
    engine::WeakRef<GameScene> play, grounded;
    std::optional<Autopilot> pilot;
};

// Frames of the running scene, each looked at by the pilot.
void Frames(int count, float dt, Pilot& pilot) {
    for (int i = 0; i < count; ++i) {
        fuzzgame::Engine().step(dt);
        pilot.Step();
    }
}

// A play of the mode (stage 1, or the first gold stage), through its opening, piloted.
void OpenPlay(GameMode mode, Pilot& pilot) {
    const std::vector<int> gold = MainManager::GetInstance()->GetGoldStageList();
    const int number = mode == GameMode::Stage ? 1 : mode == GameMode::GoldStage && !gold.empty() ? gold.front() : 0;
    fuzzgame::Show(GameScene::createScene(mode, number, ""));
    fuzzgame::Engine().step();
    for (int i = 0; i < kOpeningFrames; ++i) {
        GameScene* play = RunningPlay();
        if (!play || play->playState == PlayState::Playing) break;
        Frames(1, 0.2f, pilot);
    }
}

// What the host's calls set in the game's state.
struct HostSettings {
    std::string appName, nation, appVersion;
    int countryCode = 0, languageCode = 0;
    std::string prices[std::extent_v<decltype(MainManager::inappList)>];

    static HostSettings Of(const MainManager& game) {
        HostSettings s;
        s.appName = game.appName;
        s.nation = game.nation;
        s.appVersion = game.appVersion;
        s.countryCode = game.countryCode;
        s.languageCode = game.languageCode;
        std::copy(std::begin(game.inappList), std::end(game.inappList), std::begin(s.prices));
        return s;
    }
    void Restore(MainManager& game) const {
        game.appName = appName;
        game.nation = nation;
        game.appVersion = appVersion;
        game.countryCode = countryCode;
        game.languageCode = languageCode;
        std::copy(std::begin(prices), std::end(prices), std::begin(game.inappList));
    }
};

int32_t IntOf(std::string_view bytes) {
    uint8_t four[4] = {};
    std::memcpy(four, bytes.data(), std::min<size_t>(bytes.size(), 4));
    return static_cast<int32_t>(four[0] | four[1] << 8 | four[2] << 16 | static_cast<uint32_t>(four[3]) << 24);
}

void Deliver(Call call, std::string_view args) {
    NetworkManager* network = NetworkManager::GetInstance();
    const std::string text(args);
    switch (call) {
        case Call::Message: {
            // As the host's byte array arrives: at least as long as a platform message.
            std::vector<signed char> message(std::max(args.size(), NetworkManager::kMessageMinBytes), 0);
            std::memcpy(message.data(), args.data(), args.size());
            network->ReceiveInterMsg(message.data(), message.size());
            break;
        }
        case Call::SavedGame: network->ReceiveDataLoad(text); break;
        case Call::MatchStart: {
            const auto map = static_cast<int16_t>(args.size() >= 2 ? (uint8_t(args[0]) | uint8_t(args[1]) << 8) : 0);
            network->ReceiveStartMulti(args.size() >= 2 ? text.substr(2) : "", map);
            break;
        }
        case Call::Prices: network->ReceiveInappList(text); break;
        case Call::Language: network->ReceiveLanguageCode(IntOf(args)); break;
        case Call::Country: network->ReceiveContryCode(IntOf(args)); break;
        case Call::Nation: network->ReceiveNation(text); break;
        case Call::AppName: network->ReceiveAppName(text); break;
        case Call::AppVersion: network->ReceiveAppVersion(text); break;
        case Call::Count: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start(true);
    fuzzgame::Reseed();
    if (size < 2) return 0;
    // A fresh record, and what the host's calls set as at start.
    MainManager* game = MainManager::GetInstance();
    static const HostSettings atStart = HostSettings::Of(*game);
    std::error_code ec;
    std::filesystem::remove(folders.writable / "userInfo.json", ec);
    game->InitUserInfoFromFile();
    atStart.Restore(*game);
    NetworkManager* network = NetworkManager::GetInstance();
    network->isSignedIn = network->isDisconnected = network->isMyRematch = network->isEnemyRematch = false;
    AudioManager::GetInstance()->SetSoundFullAds(true);

    const auto screen = static_cast<Screen>(data[0] % static_cast<int>(Screen::Count));
    const uint8_t detail = data[1];
    Pilot pilot;
    switch (screen) {
        case Screen::Versus:
            fuzzgame::Show(MainScene::createScene());
            fuzzgame::Engine().step();
            network->ReceiveStartMulti("rival", 1 + detail * 7 % kVersusMaps);
            fuzzgame::Engine().step();
            break;
        case Screen::MainMenu: fuzzgame::Show(MainScene::createScene()); break;
        case Screen::ResultBoard: {
            const auto mode = static_cast<GameMode>(detail % 6);
            OpenPlay(mode, pilot);
            pilot.Ground();
            if (GameScene* play = RunningPlay()) play->RunGameAction(GameAction::Result, detail >> 7);
            break;
        }
        case Screen::Shop:
            fuzzgame::Show(MainScene::createScene());
            fuzzgame::Engine().step();
            if (MainScene* menu = RunningMenu()) menu->OnClick_Btn(nullptr, ButtonKind::Shop);
            break;
        case Screen::ContinueOffer:
            OpenPlay(GameMode::Stage, pilot);
            pilot.Ground();
            if (GameScene* play = RunningPlay()) play->RunGameAction(GameAction::Continue, 0);
            break;
        case Screen::Count: break;
    }
    Frames(2, kFrame, pilot);

    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    for (int taken = 0; !rest.empty() && taken < kCallsTaken; ++taken) {
        std::string_view call = fuzzgame::TakeFile(rest);
        if (call.empty()) continue;
        const auto kind = static_cast<uint8_t>(call[0]);
        Deliver(static_cast<Call>((kind & 15) % static_cast<int>(Call::Count)), call.substr(1));
        Frames(kind >> 4, kFrame, pilot);
    }
    Frames(5, kFrame, pilot);
    fuzzgame::Leave();
    return 0;
}

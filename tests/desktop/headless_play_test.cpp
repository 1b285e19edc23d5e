// The desktop executable end to end: a headless play of the generated level
// data, started from the command line, prints its result line.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/display.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Quoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the executable on the build tree's assets with a writable folder of
// its own; stdout and stderr are kept apart.
class DesktopExecutable : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pellastra-desktop-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "writable");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // `environment`: a prefix such as "env -u DISPLAY".
    Outcome Start(const std::vector<std::string>& args, const std::string& environment = "") {
        return Run("", (dir / "writable").string() + "/", args, RLIM_INFINITY, environment);
    }
    // The same with a writable folder as given, after the shell commands of
    // `before`, and under a file-size limit of `fileSize` bytes (with the
    // signal it raises at its default, as a shell would start the game).
    Outcome Run(const std::string& before, const std::string& writable, const std::vector<std::string>& args,
                rlim_t fileSize = RLIM_INFINITY, const std::string& environment = "") {
        std::string command = before + "exec " + environment + " " + Quoted(PELLASTRA_EXECUTABLE) + " --assets " +
                              Quoted(PELLASTRA_ASSET_DIR) + " --writable " + Quoted(writable);
        for (const std::string& arg : args) command += " " + Quoted(arg);
        command += " >" + Quoted((dir / "out").string()) + " 2>" + Quoted((dir / "err").string());
        Outcome run;
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = fileSize;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const auto disposition = std::signal(SIGXFSZ, SIG_DFL);
        const int raw = std::system(command.c_str());
        std::signal(SIGXFSZ, disposition);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadFile(dir / "out");
        run.err = ReadFile(dir / "err");
        return run;
    }

    fs::path dir;
};

// The figures of a result line: score, stars, gold, frames.
struct ResultLine {
    long score = -1, stars = -1, gold = -1, frames = -1;
};

bool ParseStageOne(const std::string& out, ResultLine& line) {
    std::smatch m;
    static const std::regex pattern(
        "result mode=0 stage=1 cleared=1 score=([0-9]+) stars=([0-3]) gold=([0-9]+) frames=([0-9]+)\n");
    if (!std::regex_match(out, m, pattern)) return false;
    line = {std::stol(m[1]), std::stol(m[2]), std::stol(m[3]), std::stol(m[4])};
    return true;
}

long SavedNumber(const std::string& record, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(record, m, std::regex(pattern)) ? std::stol(m[1]) : -1;
}

TEST_F(DesktopExecutable, AutoplayClearsStageOneAndPrintsWhatTheResultPaid) {
    const Outcome first = Start({"--headless", "--autoplay", "--stage", "1"});
    ASSERT_EQ(first.status, 0) << first.err;
    ResultLine line;
    ASSERT_TRUE(ParseStageOne(first.out, line)) << first.out;
    EXPECT_GT(line.score, 0);
    EXPECT_GE(line.gold, 10);    // a play pays at least 10
    EXPECT_GT(line.frames, 60);  // the play's start takes about a second
    EXPECT_LT(line.frames, 200000);
    // The record went to the folder given and holds the stars shown.
    const std::string record = ReadFile(dir / "writable" / "userInfo.json");
    EXPECT_EQ(SavedNumber(record, "\"starList\":\\[([0-9]+)"), line.stars) << record;
    const long goldBefore = SavedNumber(record, "\"gold\":([0-9]+)");

    // A second play on the same record adds exactly what its line says it paid.
    const Outcome second = Start({"--headless", "--autoplay", "--stage", "1"});
    ASSERT_EQ(second.status, 0) << second.err;
    ASSERT_TRUE(ParseStageOne(second.out, line)) << second.out;
    EXPECT_EQ(SavedNumber(ReadFile(dir / "writable" / "userInfo.json"), "\"gold\":([0-9]+)"), goldBefore + line.gold);
}

TEST_F(DesktopExecutable, AutoplayClearsTheFirstBossStage) {
    // Stage 20 ends with the first boss wave, which only the boss's death clears.
    // Straight into the play: on a first run the stage list opens stage 1 only.
    const Outcome run = Start({"--headless", "--autoplay", "--mode", "0", "--stage", "20"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::smatch m;
    static const std::regex pattern(
        "result mode=0 stage=20 cleared=1 score=([0-9]+) stars=[0-3] gold=[0-9]+ frames=([0-9]+)\n");
    ASSERT_TRUE(std::regex_match(run.out, m, pattern)) << run.out;
    EXPECT_GE(std::stol(m[1]), 500);  // the boss's points at least
    EXPECT_LT(std::stol(m[2]), 200000);
}

// The scene lines of a run's log, in order.
std::vector<std::string> Scenes(const std::string& log) {
    std::vector<std::string> scenes;
    static const std::regex line("scene: ([A-Za-z]+)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) scenes.push_back((*it)[1]);
    return scenes;
}

TEST_F(DesktopExecutable, AutoplayWithoutAModeGoesByTheMenusAndWithOneStartsThePlayAtOnce) {
    using Names = std::vector<std::string>;
    const struct {
        std::vector<std::string> args;
        Names scenes;
    } cases[] = {
        {{"--headless", "--autoplay", "--stage", "1"},
         {"AgreeScene", "IntroScene", "MainScene", "GameScene", "MainScene"}},
        {{"--headless", "--autoplay", "--mode", "0", "--stage", "1"}, {"AgreeScene", "GameScene", "MainScene"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "writable");
        fs::create_directories(dir / "writable");
        const Outcome run = Start(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        ResultLine line;
        EXPECT_TRUE(ParseStageOne(run.out, line)) << run.out;
        EXPECT_EQ(Scenes(run.err), c.scenes);
    }
    // The board leads back to the main menu. A returning player comes by the logo; a stage the list keeps locked ends
    // the run.
    const Outcome second = Start({"--headless", "--autoplay", "--stage", "2"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(Scenes(second.err), (Names{"IntroScene", "MainScene", "GameScene", "MainScene"}));
    EXPECT_NE(second.out.find("result mode=0 stage=2 "), std::string::npos) << second.out;
    const Outcome locked = Start({"--headless", "--autoplay", "--stage", "9"});
    EXPECT_EQ(locked.status, 2);
    EXPECT_EQ(locked.out, "");
    EXPECT_NE(locked.err.find("the stage list does not open stage 9 yet"), std::string::npos) << locked.err;
}

// Every mode but the endless one, which the pilot plays without end: the
// line comes as the result board opens, and the pilot's tap on its menu
// button leads to the main menu.
TEST_F(DesktopExecutable, AutoplaysOfTheModesReachTheirResultAndTheBoardLeadsHome) {
    struct Case {
        const char* mode;
        const char* stage;
        const char* line;
    } cases[] = {
        {"stage", "2", "result mode=0 stage=2 cleared=1 "}, {"goldstage", "16", "result mode=1 stage=16 "},
        {"minigame", "0", "result mode=3 stage=0 "},        {"time", "0", "result mode=4 stage=0 cleared=1 "},
        {"multi", "5", "result mode=5 stage=5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Outcome run = Start({"--headless", "--autoplay", "--mode", c.mode, "--stage", c.stage});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(c.line, 0), 0u) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        const std::vector<std::string> scenes = Scenes(run.err);
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(scenes.back(), "MainScene");
    }
}

TEST_F(DesktopExecutable, APlayStillRunningWhenTheFramesRunOutPrintsNothing) {
    for (const char* frames : {"0", "120"}) {
        const Outcome run = Start({"--headless", "--autoplay", "--stage", "1", "--frames", frames});
        EXPECT_EQ(run.status, 1) << frames;
        EXPECT_EQ(run.out, "") << frames;
    }
}

// With --seed the draws (item drops, bonus rolls) come from the seed, not the
// clock: each play on a fresh record prints the line of its seed, and stage 1
// plays differently with seeds 1 and 2.
TEST_F(DesktopExecutable, APlayWithASeedIsReplayedByTheSameSeed) {
    auto line = [&](const char* seed) {
        fs::remove_all(dir / "writable");
        fs::create_directories(dir / "writable");
        const Outcome run = Start({"--headless", "--autoplay", "--seed", seed, "--stage", "1"});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    };
    const std::string first = line("1");
    EXPECT_EQ(first.rfind("result mode=0 stage=1 cleared=1 ", 0), 0u) << first;
    EXPECT_EQ(line("1"), first);
    EXPECT_NE(line("2"), first);
}

// The engine logs a name it cannot load once, as "missing KIND: NAME"; with
// the generated assets no play reports one (image, frame, sheet, font,
// skeleton or sound).
TEST_F(DesktopExecutable, APlayOfEveryModeFindsEveryAssetItLoads) {
    struct Play {
        const char* mode;
        const char* stage;
    };
    // Without a mode the pilot goes the road by touch (terms, logo, main menu,
    // stage list); stage 20 ends with a boss wave and brings obstacles.
    const Play plays[] = {{"", "1"},  {"0", "1"}, {"0", "20"}, {"1", "16"},
                          {"2", "0"}, {"3", "0"}, {"4", "0"},  {"5", "1"}};
    for (const Play& play : plays) {
        std::vector<std::string> args = {"--headless", "--autoplay", "--stage", play.stage, "--frames", "9000"};
        if (*play.mode) args.insert(args.end(), {"--mode", play.mode});
        const Outcome run = Start(args);
        // Finished (0) or still running when the frames ran out (1).
        EXPECT_TRUE(run.status == 0 || run.status == 1) << "mode " << play.mode << ": " << run.err;
        std::istringstream lines(run.err);
        std::string line;
        while (std::getline(lines, line)) {
            EXPECT_EQ(line.rfind("missing ", 0), std::string::npos) << "mode " << play.mode << ": " << line;
            EXPECT_EQ(line.find("nothing read from"), std::string::npos) << "mode " << play.mode << ": " << line;
        }
    }
}

// A relative writable folder is the working folder's; one that cannot be made
// or written to ends the start with status 2 and says so.
TEST_F(DesktopExecutable, TheWritableFolderIsResolvedAndMustBeWritable) {
    const Outcome relative = Run("cd " + Quoted(dir.string()) + " && ", "saves", {"--headless", "--frames", "3"});
    ASSERT_EQ(relative.status, 0) << relative.err;
    EXPECT_TRUE(fs::exists(dir / "saves" / "UUID"));
    EXPECT_FALSE(fs::exists(fs::path(PELLASTRA_ASSET_DIR) / "saves"));

    std::ofstream(dir / "file") << "a file, not a folder";
    const Outcome blocked = Run("", (dir / "file" / "saves").string(), {"--headless", "--frames", "3"});
    EXPECT_EQ(blocked.status, 2);
    EXPECT_EQ(blocked.out, "");
    EXPECT_NE(blocked.err.find("pellastra: cannot write to the folder " + (dir / "file" / "saves").string()),
              std::string::npos)
        << blocked.err;
}

// Past the file-size limit a save fails and the game goes on: the signal that
// would end it is ignored, and the old file stays whole.
TEST_F(DesktopExecutable, ASavePastTheFileSizeLimitFailsWithoutEndingTheGame) {
    // Room for the identifier and the result line, not for the record or the log.
    const std::string record = R"({"saveCount":4,"gold":1234})";
    std::ofstream(dir / "writable" / "userInfo.json") << record;
    const Outcome run =
        Run("", (dir / "writable").string(), {"--headless", "--autoplay", "--mode", "0", "--stage", "1"}, 150);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("result mode=0 stage=1 cleared=1"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(dir / "writable" / "userInfo.json"), record);
    EXPECT_EQ(ReadFile(dir / "writable" / "UUID").size(), 12u);
}

TEST_F(DesktopExecutable, BadPlayOptionsExitWithStatusTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--mode", "7"}, "--mode needs a play mode"},
        {{"--mode", "fast"}, "--mode needs a play mode"},
        {{"--stage", "one"}, "--stage needs a whole stage number, not \"one\""},
        {{"--stage", "-3"}, "--stage needs a whole stage number"},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295, not \"4294967296\""},
        // Well formed, but the level data has no such stage.
        {{"--autoplay", "--stage", "3001"}, "no playable stage 3001"},
    };
    for (const Case& c : cases) {
        const Outcome run = Start(c.args);
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_EQ(run.out, "") << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

// Without a display, a run nobody could do anything in (none of --headless,
// --frames, --autoplay and --screenshot) says so and exits 2 before the game
// starts, naming the headless pilot; with any of them it still runs.
TEST_F(DesktopExecutable, WithoutADisplayARunNobodyCanUseExitsTwoAndNamesTheHeadlessPilot) {
    // Such a run used to go on for ever: the timeout ends it then.
    const std::string noDisplay = "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy";
    const std::vector<std::string> useless[] = {{}, {"--stage", "3"}, {"--mode", "infinity"}};
    for (const std::vector<std::string>& args : useless) {
        const Outcome run = Start(args, noDisplay);
        EXPECT_EQ(run.status, 2) << args.size() << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("pellastra: no display to open a window on"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--headless --autoplay"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir / "writable" / "UUID"));  // the game did not start
    }
    const std::vector<std::string> useful[] = {{"--headless", "--frames", "3"}, {"--frames", "3"}};
    for (const std::vector<std::string>& args : useful) {
        const Outcome run = Start(args, noDisplay);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE((run.out + run.err).find("scene: AgreeScene"), std::string::npos) << run.err;
    }
}

// Width and height from a PNG file's header; zero when it is none.
std::pair<int, int> PngSize(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto big = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {static_cast<int>(big(16)), static_cast<int>(big(20))};
}

TEST_F(DesktopExecutable, TheWindowRunsTheGameAndTheLastFrameCanBeSavedWithOrWithoutADisplay) {
    std::string why;
    if (!testsupport::ensureDisplay(why)) GTEST_SKIP() << why;
    const std::string quiet = "env SDL_AUDIODRIVER=dummy";
    // A window of the design's shape fitting the display, no taller than 800.
    const Outcome window = Start({"--frames", "20", "--screenshot", (dir / "window.png").string()}, quiet);
    ASSERT_EQ(window.status, 0) << window.err;
    const auto [w, h] = PngSize(dir / "window.png");
    EXPECT_LE(h, 800);
    EXPECT_NEAR(static_cast<double>(w) / h, 720.0 / 1280.0, 0.01) << w << "x" << h;
    EXPECT_EQ(window.err.find("no display"), std::string::npos);

    // Without a display: said so, run headless, the frame drawn offscreen at
    // the design size.
    const Outcome offscreen = Start({"--frames", "20", "--screenshot", (dir / "offscreen.png").string()},
                                    "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(offscreen.status, 0) << offscreen.err;
    EXPECT_NE(offscreen.err.find("no display to open a window on"), std::string::npos) << offscreen.err;
    EXPECT_EQ(PngSize(dir / "offscreen.png"), std::make_pair(720, 1280));

    // A screenshot that cannot be written fails the run, saying why.
    const Outcome unwritable =
        Start({"--headless", "--frames", "2", "--screenshot", (dir / "no/such/dir.png").string()});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("no screenshot"), std::string::npos) << unwritable.err;
}

}  // namespace

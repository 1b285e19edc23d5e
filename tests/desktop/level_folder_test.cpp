// The editor's level folder: a new or empty one starts as a copy of the
// generated set, so the game the editor's "Play" leads to has its stages.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "level_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class LevelFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pellastra-levels-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "generated");
        fs::create_directories(dir / "levels");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs an executable with its standard output and error kept in
    // `output`; its exit status, or -1 when it did not exit.
    int Run(const std::string& executable, std::vector<std::string> args, std::string& output) {
        args.insert(args.begin(), executable);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string log = (dir / "output").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        output = ReadFile(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
};

TEST_F(LevelFolder, AnEmptyFolderGetsTheRegularLevelFilesOfTheGeneratedSetOnly) {
    const fs::path generated = dir / "generated";
    WriteFile(generated / "N_00001", std::string("\x00\x00\x00\x00\x01\x02\x11\x27", 8));
    WriteFile(generated / "S_00001", std::string(20, '\x01'));
    WriteFile(generated / "stage.csv", "header\n");                              // not a level file
    WriteFile(generated / "N_1", "short");                                       // not a level file's name
    WriteFile(generated / "S_00003", std::string(kMaxLevelFileBytes + 1, 'x'));  // larger than any level file
    WriteFile(dir / "outside", "secret");
    fs::create_symlink(dir / "outside", generated / "N_00002");     // a link out of the folder
    ASSERT_EQ(::mkfifo((generated / "S_00002").c_str(), 0600), 0);  // a pipe: never waited on
    fs::create_directories(generated / "B_00001");

    const LevelFolderSeed seed = SeedLevelFolder((dir / "levels").string(), generated.string());
    EXPECT_TRUE(seed.wasEmpty);
    EXPECT_EQ(seed.copied, 2);
    EXPECT_EQ(seed.error, "");
    EXPECT_EQ(Names(dir / "levels"), (std::vector<std::string>{"N_00001", "S_00001"}));
    EXPECT_EQ(ReadFile(dir / "levels" / "N_00001"), ReadFile(generated / "N_00001"));
    EXPECT_EQ(ReadFile(dir / "levels" / "S_00001"), ReadFile(generated / "S_00001"));

    // A folder that holds anything is left as it is: the designer's work stays.
    WriteFile(generated / "S_00004", std::string(12, '\0'));
    const LevelFolderSeed again = SeedLevelFolder((dir / "levels").string(), generated.string());
    EXPECT_FALSE(again.wasEmpty);
    EXPECT_EQ(again.copied, 0);
    EXPECT_EQ(Names(dir / "levels"), (std::vector<std::string>{"N_00001", "S_00001"}));
}

TEST_F(LevelFolder, WithoutLevelFilesToCopyTheFolderStaysEmptyAndSaysWhy) {
    const LevelFolderSeed seed = SeedLevelFolder((dir / "levels").string(), (dir / "none").string());
    EXPECT_TRUE(seed.wasEmpty);
    EXPECT_EQ(seed.copied, 0);
    EXPECT_NE(seed.error, "");
    EXPECT_TRUE(fs::is_empty(dir / "levels"));
}

TEST_F(LevelFolder, LevelFileNamesAreAKindPrefixAndAtLeastFiveDigits) {
    for (const char* name : {"N_00001", "B_00299", "G_02976", "M_00001", "S_03000", "S_123456"})
        EXPECT_TRUE(IsLevelFileName(name)) << name;
    for (const char* name : {"", "N_0001", "X_00001", "N-00001", "N_0000a", "stage.csv", "blockData.txt", "n_00001"})
        EXPECT_FALSE(IsLevelFileName(name)) << name;
}

// The designer's road: the editor started on a new level folder, then the
// game on that folder (what "Play" leads to) finds stage 1 on its stage list
// and plays it.
TEST_F(LevelFolder, TheEditorStartsANewFolderAsTheGeneratedSetAndTheGameFindsItsStages) {
    const fs::path levels = dir / "new" / "levels";
    const fs::path generated = fs::path(PELLASTRA_ASSET_DIR) / "mapData";
    std::string output;
    ASSERT_EQ(Run(PELLASTRA_EDITOR_EXECUTABLE,
                  {"--headless", "--frames", "3", "--levels", levels.string(), "--writable",
                   (dir / "editor-writable").string()},
                  output),
              0)
        << output;
    const std::vector<std::string> copied = Names(levels);
    std::vector<std::string> expected;
    for (const std::string& name : Names(generated))
        if (IsLevelFileName(name)) expected.push_back(name);
    EXPECT_EQ(copied, expected);
    const std::string line = "pellastra-editor: the level folder " + levels.string() +
                             " was empty; it starts as a copy of the " + std::to_string(expected.size()) +
                             " level files in " + generated.string() + "\n";
    EXPECT_NE(output.find(line), std::string::npos) << output;

    ASSERT_EQ(Run(PELLASTRA_EXECUTABLE,
                  {"--headless", "--autoplay", "--frames", "20000", "--levels", levels.string(), "--writable",
                   (dir / "game-writable").string()},
                  output),
              0)
        << output;
    EXPECT_NE(output.find("result mode=0 stage=1 cleared=1"), std::string::npos) << output;
}

}  // namespace

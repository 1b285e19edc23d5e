// Saving the player's record under faults: a process that saves in a loop is
// killed at random moments, and saves run into a full disk or a file-size
// limit. The record on disk is always one of the records saved, whole; the
// next start leaves no temporary file behind; a failed save leaves the old
// file as it was.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/UserInfo.h"
#include "core_fixture.h"

namespace coretest {
namespace {

FileManager* files() { return FileManager::GetInstance(); }

// The record the saving loop writes as its n-th save: every field follows
// from n, so a record read back tells whether it is one of them, whole.
UserInfo RecordNumber(int n) {
    UserInfo r;
    r.saveCount = n;
    r.gold = n * 13 % 1000003;
    r.itemList[0] = n % 7;
    r.score[1] = n * 3;
    r.lastAccessEventTime = 1700000000 + n;
    // Several kilobytes, so that a kill often lands inside a write.
    r.starList.assign(2000 + static_cast<size_t>(n % 50), n % 4);
    return r;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int TemporariesIn(const fs::path& folder) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        n += entry.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

class SaveFaults : public CoreTest {};

TEST_F(SaveFaults, AKillAtAnyMomentLeavesAWholeSavedRecordAndTheNextStartNoTemporary) {
    UserInfo first = RecordNumber(1);
    ASSERT_TRUE(files()->WriteUserFile(&first));
    std::mt19937 draw(20240611);
    int last = 1, interrupted = 0;
    for (int kill = 0; kill < 120; ++kill) {
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            for (int n = last + 1;; ++n) {
                UserInfo next = RecordNumber(n);
                files()->WriteUserFile(&next);
            }
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(draw));
        ::kill(saver, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::unique_ptr<UserInfo> read(files()->ReadUserFile());
        ASSERT_TRUE(read) << "after kill " << kill;
        UserInfo expected = RecordNumber(read->saveCount);
        ASSERT_EQ(files()->ParseUserFile_ToStr(read.get()), files()->ParseUserFile_ToStr(&expected)) << kill;
        ASSERT_GE(read->saveCount, last);
        last = read->saveCount;

        interrupted += TemporariesIn(writable) > 0;
        // The next start: the writable folder is set again.
        engine::FileUtils::setWritablePath(writable.string());
        ASSERT_EQ(TemporariesIn(writable), 0) << "after kill " << kill;
    }
    // Some kills fell inside a write (and left its temporary until the next start).
    EXPECT_GT(interrupted, 0);
    EXPECT_GT(last, 1);
}

// Runs `fault` and then a save of a larger record in a child process; the
// child's status says what it saw (0 when the old file stayed whole and the
// failure was reported, 77 when the fault could not be arranged here).
enum Outcome { kWhole = 0, kSaved = 1, kChanged = 2, kTemporaryLeft = 3, kLostInMemory = 4, kNoFault = 77 };

// A writable folder on a file system of its own of 64 KiB, in a mount
// namespace of the child's own, filled up but for a little.
bool FullDisk(const fs::path& folder) {
    if (geteuid() == 0 ? unshare(CLONE_NEWNS) != 0 : unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
}

void Fill(const fs::path& folder) {
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    if (!filler) _exit(kNoFault);
    const std::string block(512, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {}
    std::fclose(filler);
}

template <class Fault>
int SaveUnder(const fs::path& folder, Fault fault) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        MainManager* game = MainManager::GetInstance();
        if (!fault(folder, [&] {
                engine::FileUtils::setWritablePath(folder.string());
                game->GetUser()->starList.assign(10, 3);
                if (!game->WriteUserInfo(false, false)) _exit(kNoFault);
            }))
            _exit(kNoFault);
        const std::string before = FileText(folder / "userInfo.json");
        const int count = game->GetUser()->saveCount;
        game->GetUser()->starList.assign(3000, 2);
        if (game->WriteUserInfo(false, false)) _exit(kSaved);
        if (FileText(folder / "userInfo.json") != before) _exit(kChanged);
        if (TemporariesIn(folder) != 0) _exit(kTemporaryLeft);
        if (game->GetUser()->saveCount != count + 1 || game->GetUser()->starList.size() != 3000) _exit(kLostInMemory);
        _exit(kWhole);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(SaveFaults, AFullDiskOrAFileSizeLimitDuringASaveLeavesTheOldFileWhole) {
    MainManager::GetInstance()->Init();
    const struct {
        const char* fault;
        std::function<bool(const fs::path&, std::function<void()>)> arrange;
    } cases[] = {
        {"full disk",
         [](const fs::path& folder, std::function<void()> saveOld) {
             fs::create_directories(folder);
             if (!FullDisk(folder)) return false;
             saveOld();
             Fill(folder);
             return true;
         }},
        {"file-size limit",
         [](const fs::path& folder, std::function<void()> saveOld) {
             saveOld();
             const auto size = static_cast<rlim_t>(fs::file_size(folder / "userInfo.json"));
             signal(SIGXFSZ, SIG_IGN);
             rlimit limit{size, size};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
    };
    for (const auto& c : cases) {
        const fs::path folder = base / c.fault;
        const int outcome = SaveUnder(folder, c.arrange);
        if (outcome == kNoFault) {
            std::printf("note: %s could not be arranged here; not tested\n", c.fault);
            continue;
        }
        EXPECT_EQ(outcome, kWhole) << c.fault;
    }
}

}  // namespace
}  // namespace coretest

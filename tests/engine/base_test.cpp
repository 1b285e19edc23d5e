/*
 * Tests three foundations of the engine: reference-counted lifetimes, random draws and file
 * access. The lifetime tests count destructor runs through a shared counter. The random tests put
 * a scripted source in place of the engine's own, or compare the generator with the standard
 * library's. The file tests work in a temporary folder that serves as the resource root, and one
 * of them reads the list of paths that the fsync() defined here collects. The random source and
 * folder mounts are process-wide, so a test that changes them puts them back.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/release_pool.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/regular_file.h"
#include "support/fifo_watch.h"
#include "support/file_size_limit.h"

// What this process flushed to disk, by path: fsync is taken over here to
// note its argument, then does its work.
std::vector<std::string>& Flushed() {
    // A function-local static is built on first use, so the list is ready even if something
    // flushes before main() starts.
    static std::vector<std::string> paths;
    return paths;
}

// Having the C library's name and signature, this definition is the one the program's own calls
// reach. It must pass the call on, or nothing would really be flushed.
extern "C" int fsync(int fd) {
    char path[4096];
    // The link gives the path the descriptor has at this moment, so a temporary file is noted
    // under its temporary name. readlink() writes no terminating zero, which is why the length is
    // passed on.
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    if (n > 0) Flushed().emplace_back(path, static_cast<size_t>(n));
    // RTLD_NEXT finds the next fsync in the search order after this one; calling fsync by name
    // here would recurse without end. The lookup is done once.
    static auto* const real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace engine {
namespace {

// Counts its own destruction in an int owned by the test, which must outlive the probe.
struct Probe : Ref {
    explicit Probe(int* deaths) : deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
};

TEST(Lifetime, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    auto* kept = new Probe(&deaths);
    auto* dropped = new Probe(&deaths);
    kept->autorelease();
    dropped->autorelease();
    // A new object starts with one reference, and autorelease() leaves that one for the pool to
    // drop. The RefPtr adds a second, so the drain takes `kept` from 2 to 1 and `dropped` from 1
    // to 0. The owner must therefore be made before the drain.
    RefPtr<Probe> owner(kept);
    ReleasePool::drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->refCount(), 1u);
    owner.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(Lifetime, WeakRefSeesDeathAndOutlivesTheObject) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    WeakRef<Probe> weak(probe);
    WeakRef<Probe> copy = weak;
    EXPECT_EQ(weak.get(), probe);
    // Drops the only counted reference. Neither weak reference holds the object, so it dies at
    // once, and the copy learns of it as well as the original.
    probe->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    // The address remains available after death, for comparing identity only; nothing may be read
    // through it.
    EXPECT_EQ(copy.address(), static_cast<const void*>(probe));
}

TEST(Lifetime, DrainReleasesWhatDestructorsAutorelease) {
    int deaths = 0;
    struct Chain : Probe {
        using Probe::Probe;
        // Adds to the pool while the pool is being drained. drain() has to go on until nothing is
        // left: the first death is the Chain's, the second that of the Probe made here.
        ~Chain() override { (new Probe(deaths))->autorelease(); }
    };
    (new Chain(&deaths))->autorelease();
    ReleasePool::drain();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(ReleasePool::size(), 0u);
}

// Replays fixed raw values, to check the mapping from raw draws to ranges.
struct Script : RandomSource {
    std::vector<uint32_t> values;
    size_t at = 0;
    // Starts over after the last value, so `values` must not be empty. `at` keeps counting when
    // the list is replaced, which does no harm with a single value, as the index is then 0.
    uint32_t next() override { return values[at++ % values.size()]; }
};

TEST(Random, IntegerMappingCoversBothEnds) {
    struct Case {
        uint32_t raw;
        int lo, hi, expected;
    };
    // The raw value is scaled over the range, not reduced by a remainder: 0x80000000 is half of
    // the 32-bit range, and half of the ten values 0..9 gives 5, where a remainder would give 8.
    // The last row spans 2^32 values, one more than a uint32_t can hold, so the width needs a
    // wider type.
    const Case cases[] = {
        {0u, 1, 566, 1},
        {0xFFFFFFFFu, 1, 566, 566},
        {0x80000000u, 0, 9, 5},
        {0xFFFFFFFFu, -3, 3, 3},
        {0u, -3, 3, -3},
        {12345u, 7, 7, 7},
        {0xFFFFFFFFu, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    Script script;
    random::setSource(&script);
    for (const Case& c : cases) {
        script.values = {c.raw};
        EXPECT_EQ(random::integer(c.lo, c.hi), c.expected) << c.raw << " in " << c.lo << ".." << c.hi;
    }
    // The script is a local, so the engine must stop pointing to it before the test returns.
    random::setSource(nullptr);
}

TEST(Random, RealNeverReachesTheUpperEnd) {
    Script script;
    script.values = {0u, 0xFFFFFFFFu, 0x80000000u};
    random::setSource(&script);
    EXPECT_FLOAT_EQ(random::real(2.f, 4.f), 2.f);
    // Floats near 1000 lie about 0.00006 apart, so the largest draw, a hair below 0.5 above the
    // lower end, would round up to 1000.5. The result has to be held below the upper end
    // explicitly.
    float top = random::real(1000.f, 1000.5f);
    EXPECT_LT(top, 1000.5f);
    // Each call takes one raw value, so this third call gets 0x80000000, which is half the range.
    EXPECT_FLOAT_EQ(random::real(0.f, 1.f), 0.5f);
    random::setSource(nullptr);
}

// Saved plays and the particle looks depend on the exact stream: it is the
// standard 32-bit Mersenne twister's, past several refills of its state and
// after a reseed.
TEST(Random, TwisterDrawsTheStandardSequence) {
    TwisterSource standardSeed(5489u);
    uint32_t draw = 0;
    for (int i = 0; i < 10000; ++i) draw = standardSeed.next();
    EXPECT_EQ(draw, 4123659995u);  // the value the C++ standard gives for std::mt19937

    for (uint32_t seed : {0u, 1u, 0x5eed5u, 0x9e3779b9u, 0xFFFFFFFFu}) {
        // Seeded differently first, so that the comparison also shows seed() replacing the whole
        // state.
        TwisterSource source(12345u);
        source.seed(seed);
        std::mt19937 reference(seed);
        // The twister's state has 624 words, so 2000 draws go through more than three refills. The
        // first mismatch stops the test, since it identifies the fault by seed and draw.
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(source.next(), reference()) << "seed " << seed << " draw " << i;
    }
}

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running side by side out of each other's
        // folders.
        dir =
            std::filesystem::temp_directory_path() / ("pellastra-files-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        FileUtils::setResourceRoot(dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(Files, ReadsBinaryWholeAndResolvesRelativeNames) {
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end. The \r\n would show any newline translation.
    const std::string bytes("a\0b\r\n\xff", 6);
    std::ofstream(dir / "blob", std::ios::binary) << bytes;
    EXPECT_EQ(FileUtils::readString("blob"), bytes);
    EXPECT_EQ(FileUtils::readString((dir / "blob").string()), bytes);
    EXPECT_TRUE(FileUtils::readData("absent").empty());
    EXPECT_TRUE(FileUtils::readData(".").empty());  // a directory reads as nothing
    EXPECT_EQ(FileUtils::readString("blob", 3), bytes.substr(0, 3));
    EXPECT_EQ(FileUtils::readString("blob", 100), bytes);
}

// Only a regular file is read or counts as there; whatever else is under a
// name (a folder, a FIFO, a link that leads nowhere) reads as nothing, at
// once: a FIFO with no writer never holds the reader.
TEST_F(Files, OnlyRegularFilesAreReadOrCountAsThere) {
    namespace fs = std::filesystem;
    using Status = RegularFile::Status;
    std::ofstream(dir / "file", std::ios::binary) << "bytes";
    std::ofstream(dir / "empty", std::ios::binary).flush();
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "file", dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_symlink(dir / "loop", dir / "loop");
    testsupport::FifoWatch fifo(dir / "fifo");
    ASSERT_TRUE(fifo.made());
    // A path that goes through a regular file, "file/below", counts as absent, like a link to
    // nowhere. A link to itself is different: opening it fails without showing that nothing is
    // there, so it is Unopenable.
    const struct {
        const char* name;
        Status status;
        std::string bytes;
    } cases[] = {
        {"file", Status::Open, "bytes"},  {"empty", Status::Open, ""},          {"link", Status::Open, "bytes"},
        {"absent", Status::Absent, ""},   {"absent/below", Status::Absent, ""}, {"file/below", Status::Absent, ""},
        {"dangling", Status::Absent, ""}, {"folder", Status::NotRegular, ""},   {"fifo", Status::NotRegular, ""},
        {"loop", Status::Unopenable, ""},
    };
    for (const auto& c : cases) {
        RegularFile file((dir / c.name).string());
        EXPECT_EQ(file.status(), c.status) << c.name;
        EXPECT_EQ(file.size(), c.bytes.size()) << c.name;
        EXPECT_EQ(FileUtils::exists(c.name), c.status == Status::Open) << c.name;
        EXPECT_EQ(FileUtils::readString(c.name), c.bytes) << c.name;
        EXPECT_EQ(FileUtils::readString(c.name, 2), c.bytes.substr(0, 2)) << c.name;
    }
    // Checked after the loop, once each way of reading has been tried on the FIFO.
    EXPECT_FALSE(fifo.stop()) << "a read waited on the FIFO";
}

TEST_F(Files, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(FileUtils::writeString("f", "first version"));
    ASSERT_TRUE(FileUtils::writeString("f", "second"));
    EXPECT_EQ(FileUtils::readString("f"), "second");
    // Counts the folder's entries: one means that no temporary file stayed beside "f".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    EXPECT_FALSE(FileUtils::writeString("no/such/folder/f", "x"));
}

// The new text is on disk before it replaces the old file, and the folder
// after the rename, so a power loss leaves the old file or the new one whole.
TEST_F(Files, AWriteIsFlushedBeforeItReplacesTheFileAndItsFolderAfter) {
    ASSERT_TRUE(FileUtils::writeString("f", "old"));
    // Forgets the flushes of the first write, so exactly two remain to be checked.
    Flushed().clear();
    ASSERT_TRUE(FileUtils::writeString("f", "new"));
    // The noted paths come from /proc with links resolved, so the folder's name must be resolved
    // too before comparing.
    const std::string folder = std::filesystem::canonical(dir).string();
    ASSERT_EQ(Flushed().size(), 2u);
    // rfind() with position 0 tests for a prefix, as the characters after "tmp-" are not known in
    // advance.
    EXPECT_EQ(Flushed()[0].rfind(folder + "/f.tmp-", 0), 0u) << Flushed()[0];  // the temporary, not yet renamed
    EXPECT_EQ(Flushed()[1], folder);
}

// The temporary files that killed writes left are removed when the writable
// folder is set at start; nothing else is.
TEST_F(Files, SettingTheWritableFolderRemovesTheTemporariesOfKilledWrites) {
    // A leftover is recognised by ".tmp-" and exactly six letters or digits at the end of its
    // name. The kept names miss that by one character too few, one too many, or a dot among the
    // six; the folder below has a fitting name but is not a file.
    const std::vector<std::string> stale = {"userInfo.json.tmp-Ab3dE9", "UUID.tmp-000000"};
    const std::vector<std::string> kept = {"userInfo.json", "notes.tmp-12345", "a.tmp-1234567", "b.tmp-abc.de"};
    for (const std::string& name : stale) std::ofstream(dir / name) << "partial";
    for (const std::string& name : kept) std::ofstream(dir / name) << "kept";
    std::filesystem::create_directory(dir / "c.tmp-abcdef");
    ASSERT_TRUE(FileUtils::setWritablePath(dir.string()));
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "c.tmp-abcdef"));
}

TEST_F(Files, FailedWriteKeepsThePreviousFile) {
    ASSERT_TRUE(FileUtils::writeString("f", "old"));
    // The limit of 8 bytes makes a 100-byte write fail partway. The old text must survive, and the
    // unfinished temporary must be removed on this path too.
    bool written = testsupport::withFileSizeLimit(8, [] { return FileUtils::writeString("f", std::string(100, 'n')); });
    EXPECT_FALSE(written);
    EXPECT_EQ(FileUtils::readString("f"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(Files, AMountedFolderStandsInForItsPrefix) {
    const auto levels = dir / "levels";
    std::filesystem::create_directories(dir / "mapData");
    std::filesystem::create_directories(levels);
    std::ofstream(dir / "mapData" / "N_00001") << "packaged";
    FileUtils::mountFolder("mapData/", levels.string());
    EXPECT_EQ(FileUtils::fullPath("mapData/N_00001"), (levels / "N_00001").string());
    EXPECT_FALSE(FileUtils::exists("mapData/N_00001"));  // the packaged file is not seen
    // Writes follow the mount as reads do, so the edit lands in `levels` and the packaged file
    // keeps its text.
    ASSERT_TRUE(FileUtils::writeString("mapData/N_00001", "edited"));
    EXPECT_EQ(FileUtils::readString((levels / "N_00001").string()), "edited");
    EXPECT_EQ(FileUtils::fullPath("mapDataX"), (dir / "mapDataX").string());  // only the prefix
    EXPECT_EQ(FileUtils::fullPath("GameData/text.json"), (dir / "GameData/text.json").string());
    // Undoes the mount, which would otherwise still apply in later tests, and brings the packaged
    // file back into view.
    FileUtils::mountFolder("mapData/", "");
    EXPECT_EQ(FileUtils::readString("mapData/N_00001"), "packaged");
}

}  // namespace
}  // namespace engine

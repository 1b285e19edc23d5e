#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/release_pool.h"
#include "support/file_size_limit.h"

namespace engine {
namespace {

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
    probe->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(copy.address(), static_cast<const void*>(probe));
}

TEST(Lifetime, DrainReleasesWhatDestructorsAutorelease) {
    int deaths = 0;
    struct Chain : Probe {
        using Probe::Probe;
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
    uint32_t next() override { return values[at++ % values.size()]; }
};

TEST(Random, IntegerMappingCoversBothEnds) {
    struct Case { uint32_t raw; int lo, hi, expected; };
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
    random::setSource(nullptr);
}

TEST(Random, RealNeverReachesTheUpperEnd) {
    Script script;
    script.values = {0u, 0xFFFFFFFFu, 0x80000000u};
    random::setSource(&script);
    EXPECT_FLOAT_EQ(random::real(2.f, 4.f), 2.f);
    float top = random::real(1000.f, 1000.5f);
    EXPECT_LT(top, 1000.5f);
    EXPECT_FLOAT_EQ(random::real(0.f, 1.f), 0.5f);
    random::setSource(nullptr);
}

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pellastra-files-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        FileUtils::setResourceRoot(dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(Files, ReadsBinaryWholeAndResolvesRelativeNames) {
    const std::string bytes("a\0b\r\n\xff", 6);
    std::ofstream(dir / "blob", std::ios::binary) << bytes;
    EXPECT_EQ(FileUtils::readString("blob"), bytes);
    EXPECT_EQ(FileUtils::readString((dir / "blob").string()), bytes);
    EXPECT_TRUE(FileUtils::readData("absent").empty());
    EXPECT_TRUE(FileUtils::readData(".").empty());  // a directory reads as nothing
}

TEST_F(Files, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(FileUtils::writeString("f", "first version"));
    ASSERT_TRUE(FileUtils::writeString("f", "second"));
    EXPECT_EQ(FileUtils::readString("f"), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    EXPECT_FALSE(FileUtils::writeString("no/such/folder/f", "x"));
}

TEST_F(Files, FailedWriteKeepsThePreviousFile) {
    ASSERT_TRUE(FileUtils::writeString("f", "old"));
    bool written =
        testsupport::withFileSizeLimit(8, [] { return FileUtils::writeString("f", std::string(100, 'n')); });
    EXPECT_FALSE(written);
    EXPECT_EQ(FileUtils::readString("f"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

}  // namespace
}  // namespace engine

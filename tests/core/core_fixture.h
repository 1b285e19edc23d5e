#pragma once
// A fresh resource root and writable directory per test, the game's services
// as a new process finds them, and small file helpers.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "support/file_size_limit.h"
#include "support/fresh_game.h"

namespace coretest {

namespace fs = std::filesystem;

class CoreTest : public ::testing::Test {
protected:
    // Before the fixtures' members take the services: each test has new ones.
    CoreTest() { testsupport::FreshGameState(); }

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = fs::temp_directory_path() /
               ("pellastra-core-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(base);
        assets = base / "assets";
        writable = base / "writable";
        fs::create_directories(assets / "mapData");
        fs::create_directories(assets / "GameData");
        engine::FileUtils::setResourceRoot(assets.string());
        engine::FileUtils::setWritablePath(writable.string());
    }
    void TearDown() override {
        testsupport::FreshGameState();
        fs::remove_all(base);
    }

    static void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    static std::string get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Runs fn with a file-size limit of `limit` bytes, so that larger writes
    // fail even for root.
    template <class F>
    static auto withFileSizeLimit(rlim_t limit, F fn) {
        return testsupport::withFileSizeLimit(limit, fn);
    }

    fs::path base, assets, writable;
};

}  // namespace coretest

#pragma once
// The kernel's running scene, with a resource root of its own for the
// effect and widget nodes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/file_utils.h"
#include "engine/scene/scheduler.h"
#include "kernel_fixture.h"

namespace engine {

// A fresh folder named after the running test (and the process).
inline std::string uniqueTestDir(const char* prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / (std::string(prefix) + "_" + info->test_suite_name() + "_" +
                                                         info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

class FxTest : public KernelTest {
protected:
    FxTest() : root(uniqueTestDir("fx")) { FileUtils::setResourceRoot(root); }
    ~FxTest() override { std::filesystem::remove_all(root); }

    static Scheduler& scheduler() { return Director::instance().scheduler(); }

    void writeAsset(const std::string& name, const std::string& text) {
        auto path = std::filesystem::path(root) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    std::string root;
};

}  // namespace engine

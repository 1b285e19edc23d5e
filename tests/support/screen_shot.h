#pragma once
// Frames kept by the headless harness, drawn by the GL renderer into a small
// window showing the design area at half size, and read back pixel by pixel.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/types.h"
#include "engine/desktop/gl_surface.h"
#include "engine/render/render_queue.h"
#include "support/display.h"

namespace testsupport {

// The window shows the 720 x 1280 design area at half size.
constexpr int kShotWidth = 360, kShotHeight = 640;

// A fixed-size window to draw into; null, with the reason in `why`, when
// there is no display or no GL context.
inline std::unique_ptr<engine::GlSurface> OpenShotSurface(std::string& why) {
    if (!ensureDisplay(why)) return nullptr;
    engine::SurfaceOptions options;
    options.width = kShotWidth;
    options.height = kShotHeight;
    options.resizable = false;
    return engine::GlSurface::create(options, why);
}

// Draws the frame and reads it back: RGBA rows from the top, empty on failure.
inline std::vector<uint8_t> DrawShot(engine::GlSurface& surface, const engine::RenderQueue& frame) {
    surface.renderer().render(frame, engine::Size(720, 1280));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!surface.renderer().readPixels(rgba, w, h) || w != kShotWidth || h != kShotHeight) rgba.clear();
    return rgba;
}

// The pixel at a design point (origin bottom left).
inline engine::Color4B ShotPixel(const std::vector<uint8_t>& rgba, engine::Vec2 p) {
    const int x = static_cast<int>(p.x * kShotWidth / 720);
    const int row = kShotHeight - 1 - static_cast<int>(p.y * kShotHeight / 1280);
    if (x < 0 || x >= kShotWidth || row < 0 || row >= kShotHeight || rgba.empty()) return {};
    const uint8_t* c = &rgba[(static_cast<size_t>(row) * kShotWidth + static_cast<size_t>(x)) * 4];
    return {c[0], c[1], c[2], c[3]};
}

// A test that draws frames: its window, skipped without a display, and a
// writable folder of its own named after `prefix` and the process.
class ShotTest : public ::testing::Test {
protected:
    explicit ShotTest(std::string prefix) : _prefix(std::move(prefix)) {}
    void SetUp() override {
        std::string why;
        if (!ensureDisplay(why)) GTEST_SKIP() << why;
        surface = OpenShotSurface(why);
        ASSERT_TRUE(surface) << why;
        dir = std::filesystem::temp_directory_path() / (_prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        surface.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::unique_ptr<engine::GlSurface> surface;
    std::filesystem::path dir;

private:
    std::string _prefix;
};

}  // namespace testsupport

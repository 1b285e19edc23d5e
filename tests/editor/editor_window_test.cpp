// The editor drawn by the GL renderer with the generated art, one frame per
// tab: the MAP tab shows its grid over the map area, the STAGE tab its wave
// rows where the grid was; the squeezed step captions of a wave row show
// whole in the editor's window. The frames are written as PNGs ("map.png",
// "stage.png", "steps.png") into the test's temporary folder, which goes
// with it; PELLASTRA_SHOTS=folder keeps them there for a look.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/FileManager.h"
#include "editor/MapToolScene.h"
#include "engine/desktop/desktop_loop.h"
#include "engine/desktop/gl_surface.h"
#include "engine/headless/harness.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/platform/file_utils.h"
#include "engine/render/png_file.h"
#include "engine/render/render_queue.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/radio_group.h"
#include "support/display.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 635, kHeight = 475;  // the editor's design area at half size

class EditorApp : public engine::Application {
public:
    bool onLaunch() override {
        engine::Director::instance().setView(engine::GLView::create("pellastra"));
        engine::Director::instance().runFirstScene(MapToolScene::createScene());
        return true;
    }
};

class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::ensureDisplay(why)) GTEST_SKIP() << why;
        engine::SurfaceOptions options;
        options.width = width;
        options.height = height;
        options.resizable = false;
        surface = engine::GlSurface::create(options, why);
        ASSERT_TRUE(surface) << why;
        dir = fs::temp_directory_path() / ("pellastra-editor-shot-" + std::to_string(::getpid()));
        fs::create_directories(dir / "levels");
        engine::testing::HarnessOptions o;
        o.resourceRoot = PELLASTRA_ASSET_DIR;  // the generated art
        o.writablePath = (dir / "writable").string();
        o.frameSize = {MapToolScene::kDesignWidth, MapToolScene::kDesignHeight};
        o.drawing = true;
        o.makeApplication = [] { return std::make_unique<EditorApp>(); };
        harness = std::make_unique<engine::testing::Harness>(o);
        // Level files of its own, never the generated set.
        engine::FileUtils::mountFolder("mapData/", (dir / "levels").string());
        engine::SpriteFrameCache::clear();
        // Map 1: a red block of 2 hit points at (0, 0), a bomb at (4, 4), a gold block at (17, 17).
        MapFileData map;
        map.cellX = {0, 4, 17};
        map.cellY = {0, 4, 17};
        map.blockValue = {10602, 20000, 50000};
        ASSERT_TRUE(FileManager::GetInstance()->WriteMapFile(MapType::Normal, 1, &map));
        ASSERT_TRUE(harness->launch());
        harness->stepFrames(2);
    }
    void TearDown() override {
        engine::FileUtils::mountFolder("mapData/", "");
        harness.reset();
        surface.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Draws the last frame and writes it as a PNG under `name`.
    std::vector<uint8_t> Draw(const std::string& name) {
        surface->renderer().render(harness->lastFrame(),
                                   engine::Size(MapToolScene::kDesignWidth, MapToolScene::kDesignHeight));
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(surface->renderer().readPixels(rgba, w, h));
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        const char* keep = std::getenv("PELLASTRA_SHOTS");
        const fs::path shots = keep ? fs::path(keep) : dir / "shots";
        std::error_code ec;
        fs::create_directories(shots, ec);
        engine::writePng((shots / name).string(), rgba, w, h);
        return rgba;
    }
    // The pixel at a design point.
    engine::Color3B At(const std::vector<uint8_t>& rgba, engine::Vec2 p) const {
        const int x = static_cast<int>(p.x * width / MapToolScene::kDesignWidth);
        const int row = height - 1 - static_cast<int>(p.y * height / MapToolScene::kDesignHeight);
        const uint8_t* c = &rgba[(static_cast<size_t>(row) * width + static_cast<size_t>(x)) * 4];
        return {c[0], c[1], c[2]};
    }
    static bool Near(engine::Color3B a, engine::Color3B b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // A line one pixel wide: some pixel within a pixel of the point has the colour.
    bool LineAt(const std::vector<uint8_t>& rgba, engine::Vec2 p, engine::Color3B colour) const {
        for (float dx : {-2.f, 0.f, 2.f})
            for (float dy : {-2.f, 0.f, 2.f})
                if (Near(At(rgba, p + engine::Vec2(dx, dy)), colour, 40)) return true;
        return false;
    }

    int width = kWidth, height = kHeight;  // of the surface drawn into
    std::unique_ptr<engine::GlSurface> surface;
    std::unique_ptr<engine::testing::Harness> harness;
    fs::path dir;
};

const engine::Color3B kBackground(79, 129, 189);

void Click(engine::testing::Harness& h, float x, float y) {
    h.touchDown(x, y);
    h.step();
    h.touchUp(x, y);
    h.stepFrames(2);
}

TEST_F(EditorWindow, EachTabDrawsItsOwnPanel) {
    Click(*harness, 1200, 908);  // "LOAD": map 1
    std::vector<uint8_t> map = Draw("map.png");
    const engine::Color3B block = At(map, {450, 35});  // the red block over cells (0, 0) and (1, 0)
    EXPECT_GT(block.r, block.g + 60);
    EXPECT_GT(block.r, block.b + 60);
    EXPECT_FALSE(Near(At(map, {600, 200}), kBackground, 30));       // the bomb at (4, 4)
    EXPECT_TRUE(Near(At(map, {541, 41}), kBackground));             // an empty cell
    EXPECT_TRUE(LineAt(map, {700, 380}, engine::Color3B::WHITE));   // a grid line
    EXPECT_TRUE(LineAt(map, {1140, 500}, engine::Color3B::WHITE));  // the grid's right edge
    EXPECT_FALSE(LineAt(map, {1160, 500}, engine::Color3B::WHITE));
    const engine::Color3B box = At(map, {700, 890});  // the file-name box: the map exists
    EXPECT_FALSE(box.r > box.g + 40 && box.r > box.b + 40);

    harness->keyPress(engine::KeyCode::TAB);
    harness->step();
    Click(*harness, 120, 810);  // "Add Wave": a wave on normal map 1
    Click(*harness, 120, 810);
    std::vector<uint8_t> stage = Draw("stage.png");
    // The red block in the first row's preview, between its grid lines.
    bool red = false;
    for (float x = 316; x < 332; x += 2)
        for (float y = 696; y < 703; y += 2) {
            const engine::Color3B c = At(stage, {x, y});
            red = red || (c.r > c.g + 60 && c.r > c.b + 60);
        }
    EXPECT_TRUE(red);
    EXPECT_FALSE(LineAt(stage, {700, 380}, engine::Color3B::WHITE));  // no grid: rows 2 to 5 are hidden
    EXPECT_TRUE(Near(At(stage, {700, 380}), kBackground));
    EXPECT_FALSE(Near(At(stage, {1000, 720}), kBackground, 20));  // the first wave's row
}

// The editor drawn at the size of the window the desktop opens for it on a
// display with room for it: the design area scaled to 800 x 598.
class EditorWindowAtItsSize : public EditorWindow {
protected:
    EditorWindowAtItsSize() {
        width = 800;
        height = 598;
    }
};

// The step captions of a wave row are squeezed with their buttons to a
// quarter of their width: the bar of "|<" is about a design unit wide, less
// than a pixel of the window. It shows all the same, wherever it falls
// between the window's pixels.
TEST_F(EditorWindowAtItsSize, TheFirstStepCaptionOfAWaveRowShowsItsBar) {
    harness->keyPress(engine::KeyCode::TAB);
    harness->step();
    Click(*harness, 120, 810);  // "Add Wave"
    auto* editor = dynamic_cast<MapToolScene*>(engine::Director::instance().runningScene()->getChildren().back());
    ASSERT_NE(editor, nullptr);
    std::vector<engine::Button*> steps;
    for (engine::Node* child : editor->waveRows[0]->getChildren())
        if (auto* button = dynamic_cast<engine::Button*>(child); button && !button->title().empty())
            steps.push_back(button);
    ASSERT_GE(steps.size(), 6u);
    const std::vector<std::string> captions = {"|<", "<<", "<", ">", ">>", ">|"};
    for (size_t k = 0; k < captions.size(); ++k) EXPECT_EQ(steps[k]->title(), captions[k]) << k;

    // The captions' ink: how much brighter each pixel is with the captions
    // shown than without them. The bar is a column of ink taller than any
    // column of the "<" of the third button.
    auto draw = [&](bool shown) {
        for (engine::Button* step : steps) step->titleLabel()->setVisible(shown);
        harness->step();
        return Draw(shown ? "steps.png" : "no-captions.png");
    };
    auto tallestInk = [&](const std::vector<uint8_t>& with, const std::vector<uint8_t>& without,
                          engine::Button* button) {
        const engine::Size size = button->getContentSize();
        const engine::Vec2 low = button->toWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 high = button->toWorldSpace(engine::Vec2(size.width, size.height));
        const float pixel = MapToolScene::kDesignWidth / static_cast<float>(width);
        int tallest = 0;
        for (float x = low.x; x < high.x; x += pixel) {
            int run = 0;
            for (float y = low.y; y < high.y; y += pixel) {
                const engine::Color3B a = At(with, {x, y}), b = At(without, {x, y});
                run = a.r - b.r > 30 && a.g - b.g > 30 && a.b - b.b > 30 ? run + 1 : 0;
                tallest = std::max(tallest, run);
            }
        }
        return tallest;
    };
    // Moving the STAGE panel by fractions of a pixel puts the bar at every
    // place between two pixels.
    for (float shift = 0.f; shift < 1.6f; shift += 0.2f) {
        editor->stagePanel->setPositionX(shift);
        const std::vector<uint8_t> without = draw(false), with = draw(true);
        const int bar = tallestInk(with, without, steps[0]), arrow = tallestInk(with, without, steps[2]);
        EXPECT_GT(bar, arrow + 3) << "the panel moved by " << shift;
    }
}

}  // namespace

namespace {

// The editor in a real window (SDL2 on a display of its own): the mouse,
// typed text and the keys reach it the way a designer's would.
class EditorInWindow : public ::testing::Test {
protected:
    static constexpr int kW = 635, kH = 475;

    void SetUp() override {
        std::string why;
        if (!testsupport::ensureDisplay(why, true)) GTEST_SKIP() << why;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = fs::temp_directory_path() / ("pellastra-editor-window-" + std::to_string(::getpid()));
        fs::create_directories(dir / "levels");
        engine::FileUtils::setResourceRoot(PELLASTRA_ASSET_DIR);
        engine::FileUtils::setWritablePath((dir / "writable").string());
        engine::FileUtils::mountFolder("mapData/", (dir / "levels").string());
        engine::Director::instance().reset();
        app = std::make_unique<EditorApp>();
    }
    void TearDown() override {
        engine::Director::instance().reset();
        app.reset();
        engine::FileUtils::mountFolder("mapData/", "");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static SDL_Point WindowPoint(engine::Vec2 design) {
        return {static_cast<int>(design.x * kW / MapToolScene::kDesignWidth),
                static_cast<int>((MapToolScene::kDesignHeight - design.y) * kH / MapToolScene::kDesignHeight)};
    }
    static void PushClick(engine::Vec2 design) {
        const SDL_Point at = WindowPoint(design);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = at.x;
            e.button.y = at.y;
            SDL_PushEvent(&e);
        }
    }
    static void PushKey(SDL_Keycode key, bool down = true, bool up = true) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            if ((type == SDL_KEYDOWN && !down) || (type == SDL_KEYUP && !up)) continue;
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = key;
            SDL_PushEvent(&e);
        }
    }
    static void PushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        SDL_PushEvent(&e);
    }
    static MapToolScene* Editor() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<MapToolScene*>(scene->getChildren().back())
                                                      : nullptr;
    }

    fs::path dir;
    std::unique_ptr<EditorApp> app;
};

TEST_F(EditorInWindow, TypingClicksAndKeysReachTheEditor) {
    engine::WindowRunOptions run;
    run.width = kW;
    run.height = kH;
    run.frameLimit = 600;  // a stuck run fails instead of hanging
    int step = 0;
    long stepAt = 0;
    std::string typedName;
    int toolAfterKeypad = -1, toolAfterTopRow = -1;
    bool undone = false, leftForTheMenu = false;
    run.beforeEvents = [&](engine::GlSurface&, long frames) {
        MapToolScene* editor = Editor();
        if (frames < stepAt + 3) return;
        stepAt = frames;
        switch (step++) {
            case 0:
                if (!editor) {
                    --step;
                    return;
                }
                PushClick({790, 908});  // the file-name box
                PushText("7");
                PushKey(SDLK_BACKSPACE);  // deletes while the box has the focus
                PushText("12");
                PushKey(SDLK_RETURN);
                break;
            case 1:
                typedName = editor->fileNameBox->getText();
                PushKey(SDLK_BACKSPACE);  // no focus: not the back key
                PushKey(SDLK_KP_2);
                break;
            case 2:
                toolAfterKeypad = editor->toolChoice->selectedIndex();
                PushKey(SDLK_2);
                PushKey(SDLK_w);       // normal blocks
                PushClick({440, 40});  // a block at (0, 0)
                break;
            case 3:
                toolAfterTopRow = editor->toolChoice->selectedIndex();
                PushKey(SDLK_LCTRL, true, false);
                PushKey(SDLK_z);
                PushKey(SDLK_LCTRL, false, true);
                break;
            case 4:
                undone = editor->map.At(0, 0).value == 0;
                PushKey(SDLK_ESCAPE);
                break;
            default: {
                leftForTheMenu = editor == nullptr;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
    };
    std::string error;
    EXPECT_EQ(engine::runWindow(*app, run, error), 0) << error;
    EXPECT_EQ(typedName, "N_00012");
    EXPECT_EQ(toolAfterKeypad, 0);  // the keypad picks no tool
    EXPECT_EQ(toolAfterTopRow, 1);  // "2" on the top row: the paint tool
    EXPECT_TRUE(undone);
    EXPECT_TRUE(leftForTheMenu);
}

}  // namespace

/*
 * Runs the whole editor without a window, so that a test can work it by touches and keys and then
 * look at its state or at the files it wrote. SetUp builds the folders, the harness and the sprite
 * frames, launches the application and finds the editor node in the running scene; TearDown undoes
 * this in turn. The input helpers go through the harness or the focused text input and run frames
 * after each event, so a test can check the result as soon as a helper returns. Level files are
 * reached by level(), bytes() and put() in the test's own folder.
 */
#pragma once
// The editor on the headless engine: a fresh asset root per test with the
// editor's frames registered at their sheet sizes, the editor as the first
// scene in a 1270 x 950 window, and clicks, drags and keys in design units.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/FileManager.h"
#include "editor/MapToolScene.h"
#include "engine/headless/harness.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/gl_view.h"
#include "engine/scene/scene.h"
#include "engine/ui/check_box.h"
#include "engine/ui/radio_button.h"
#include "engine/ui/radio_group.h"
#include "engine/ui/text_field.h"
#include "engine/ui/text_input.h"

namespace editortest {

namespace fs = std::filesystem;

class EditorApp : public engine::Application {
public:
    bool onLaunch() override {
        engine::Director& director = engine::Director::instance();
        director.setView(engine::GLView::create("pellastra"));
        director.runFirstScene(MapToolScene::createScene());
        return true;
    }
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's full name keep tests apart, even when several processes
        // run at once. Whatever an earlier run left under the same name is removed first.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = fs::temp_directory_path() /
               ("pellastra-editor-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(base);
        // put() opens files but makes no folders, so the level folder has to exist before a test
        // writes into it.
        fs::create_directories(base / "assets" / "mapData");
        engine::testing::HarnessOptions options;
        options.resourceRoot = (base / "assets").string();
        options.writablePath = (base / "writable").string();
        // With the frame as large as the design area, touch positions can be given in design units
        // directly.
        options.frameSize = {MapToolScene::kDesignWidth, MapToolScene::kDesignHeight};
        options.makeApplication = [] { return std::make_unique<EditorApp>(); };
        harness = std::make_unique<engine::testing::Harness>(options);
        // The frame cache is shared by the whole process. It is emptied and filled again before
        // launch(), because onLaunch builds the editor scene.
        engine::SpriteFrameCache::clear();
        RegisterFrames();
        ASSERT_TRUE(harness->launch());
        harness->step();
        engine::Scene* scene = engine::Director::instance().runningScene();
        ASSERT_NE(scene, nullptr);
        // createScene() returns a scene that holds the editor as its last child. The cast gives
        // null for any other node, and the assertion below then ends the test before its body
        // runs.
        editor = dynamic_cast<MapToolScene*>(scene->getChildren().back());
        ASSERT_NE(editor, nullptr);
    }

    void TearDown() override {
        // The focus is static and would outlast the test, so it is dropped while the scene with
        // its text boxes still stands.
        engine::TextInput::loseFocus();
        harness.reset();
        fs::remove_all(base);
    }

    // The frames the editor draws, at the sizes of their sheets.
    static void RegisterFrames() {
        using engine::Rect;
        using engine::SpriteFrame;
        using engine::SpriteFrameCache;
        // One texture serves every frame. All rectangles start at (0, 0) and differ in size alone.
        engine::RefPtr<engine::Texture> sheet(engine::Texture::create("editor.png", {1024, 1024}, false));
        auto add = [&](const std::string& name, float w, float h) {
            SpriteFrameCache::add(name, SpriteFrame::create(sheet.get(), Rect(0, 0, w, h)));
        };
        for (const char* name : {"normal.png", "selected.png", "selected2.png"}) add(name, 80, 80);
        for (const char* name : {"pencle.png", "paint.png", "line.png", "square.png", "spuit.png", "area.png",
                                 "erase.png", "enemy1.png", "enemy2.png", "enemy3.png", "enemy4.png", "enemy5.png"})
            add(name, 64, 64);
        for (const char* colour : {"blue", "green", "mint", "orange", "pink", "purple", "red", "yellow"})
            for (int hp = 1; hp <= 4; ++hp)
                add("block_" + std::string(colour) + "_0" + std::to_string(hp) + ".webp", 80, 40);
        for (const char* name : {"block_bomb.webp", "block_missle.webp", "block_invincibility.webp"}) add(name, 80, 40);
        // Gold fills a single cell, 40 x 40 on the 18 grid, where the other blocks are two cells
        // wide.
        add("block_gold.webp", 40, 40);
    }

    void step(int frames = 1) { harness->stepFrames(frames); }
    // Press and release fall into separate frames, as they would for a real click.
    void click(float x, float y) {
        harness->touchDown(x, y);
        step();
        harness->touchUp(x, y);
        step();
    }
    void key(engine::KeyCode code) {
        harness->keyPress(code);
        step();
    }
    // The centre of a grid cell of the map area (bottom left at (420, 20), 720 x 720).
    engine::Vec2 cellCentre(int x, int y) const {
        // The cell size follows the grid size at the time of the call. On the 18 grid a cell is 40
        // units, so (0, 0) has its centre at (440, 40) and (17, 17) at (1120, 720).
        const float cell = 720.f / static_cast<float>(editor->map.gridSize);
        return engine::Vec2(420.f + (x + 0.5f) * cell, 20.f + (y + 0.5f) * cell);
    }
    // Needs at least one cell; a single one gives a press and a release without a move. Cells
    // between two entries get no event of their own: {0, 0}, {3, 0} jumps straight across.
    void drag(std::initializer_list<std::pair<int, int>> cells) {
        auto it = cells.begin();
        engine::Vec2 p = cellCentre(it->first, it->second);
        harness->touchDown(p.x, p.y);
        step();
        for (++it; it != cells.end(); ++it) {
            p = cellCentre(it->first, it->second);
            harness->touchMove(p.x, p.y);
            step();
        }
        harness->touchUp(p.x, p.y);
        step();
    }
    // Types into the box or field that has the focus and confirms with Return.
    void type(const std::string& text) {
        engine::TextInput::insertText(text);
        key(engine::KeyCode::ENTER);
    }

    fs::path level(const std::string& name) const { return base / "assets" / "mapData" / name; }
    // Read in binary, so line ends compare exactly. A file that cannot be opened gives an empty
    // string.
    static std::string bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next step reads it.
    static void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    fs::path base;
    std::unique_ptr<engine::testing::Harness> harness;
    // Not owned: the node belongs to the running scene and is looked up anew in each SetUp.
    MapToolScene* editor = nullptr;
};

}  // namespace editortest

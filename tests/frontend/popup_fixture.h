/*
 * Sets up the surroundings a popup needs in a test and reads back what it drew, played and
 * answered. Setup adds an audio recorder, small sound files, named sprite frames and a fixed text
 * list to the play fixture, then runs an empty scene for tests to put their popups in. Frames are
 * remembered by pointer as they are registered, so a test can ask which image a node shows. Each
 * look at the recorded effects empties the recorder, so it covers what happened since the look
 * before. A separate struct makes the callbacks handed to a popup and counts their runs.
 */
#pragma once
// The popups over a running scene on the headless engine: the play's test
// fixture (records, host channel, taps) with the popups' sprite frames
// registered at sizes of their own, so their buttons are touched where they
// are drawn, the texts they show, and the sounds recorded.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/TextManager.h"
#include "engine/audio/audio_engine.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/media_fixtures.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "gameplay/play_fixture.h"

namespace popuptest {

using Callback = std::function<void()>;

class PopupTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The engine gets a plain pointer to a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        engine::AudioEngine::setBackend(&audio);
        for (const char* name : {"snd05", "snd10", "snd11", "snd12", "snd14"})
            engine::testing_media::writeFile(base / "assets" / AudioManager::GetInstance()->EffPath(name),
                                             engine::testing_media::wavBytes({1, 8000, 16, 800}));
        RegisterFrames();
        // A text's place in the list is its number: "gold is short" is 4, "opponent left" 10,
        // "BEST!" 15. Inserting an entry shifts all those after it.
        TextManager::GetInstance()->texts = {"t0",      "t1",    "t2",  "t3",    "gold is short", "t5",
                                             "review?", "quit?", "t8",  "t9",    "opponent left", "t11",
                                             "t12",     "t13",   "t14", "BEST!", "SCORE",         "GOLD"};
        scene = engine::Scene::create();
        engine::Director::instance().runFirstScene(scene);
        Step();
        // Comes last, so that a test's first look at the sounds starts empty whatever the setup
        // played.
        audio.clearCalls();
    }
    void TearDown() override {
        PlayTest::TearDown();
        // Follows the base teardown, so audio calls made during it still reach a live recorder.
        engine::AudioEngine::setBackend(nullptr);
        engine::SpriteFrameCache::clear();
    }

    void RegisterFrames() {
        engine::SpriteFrameCache::clear();
        const std::pair<const char*, engine::Size> frames[] = {
            {"popup.webp", {90, 90}},
            {"button_no.webp", {200, 90}},
            {"button_yes.webp", {200, 90}},
            {"everyday_ok.webp", {200, 90}},
            {"wave_window.webp", {720, 540}},
            {"start.webp", {300, 100}},
            {"wave.webp", {300, 100}},
            {"wave_step.webp", {60, 60}},
            {"wave_ing.webp", {50, 50}},
            {"wave_clear.webp", {40, 40}},
            {"wave_boss.webp", {40, 40}},
            {"wave_arrow.webp", {30, 30}},
            {"wave_spot.webp", {10, 10}},
            {"result_board.webp", {680, 880}},
            {"gold_shop.webp", {220, 70}},
            {"gold_shop2.webp", {220, 70}},
            {"text_stage.webp", {120, 40}},
            {"text_infinity.webp", {200, 50}},
            {"text_mini.webp", {200, 50}},
            {"text_multi.webp", {200, 50}},
            {"text_timeattack.webp", {200, 50}},
            {"text_continue_kr.webp", {300, 60}},
            {"text_wave.webp", {120, 40}},
            {"close.webp", {70, 70}},
            {"button_continue_cost.webp", {300, 100}},
            {"gold.webp", {40, 40}},
            {"shine_spot.webp", {200, 200}},
            {"shine.webp", {256, 256}},
            {"win.webp", {240, 120}},
            {"lose.webp", {200, 100}},
            {"star0.webp", {100, 100}},
            {"gold_minigame.webp", {150, 150}},
            {"box.webp", {460, 60}},
            {"box2.webp", {460, 110}},
            {"button_menu.webp", {100, 100}},
            {"button_retry_a.webp", {100, 100}},
            {"button_leader.webp", {100, 100}},
            {"button_next.webp", {260, 100}},
            {"button_retry_b.webp", {260, 100}},
            {"button_retry_b2.webp", {260, 100}},
            {"button_search.webp", {260, 100}},
            {"share.webp", {80, 80}},
            {"ad_reward_result_ko.webp", {300, 90}},
            {"slide_bgmsoundon_kr.webp", {150, 80}},
            {"slide_bgmsoundoff_kr.webp", {150, 80}},
            {"slide_effectsoundon_kr.webp", {150, 80}},
            {"slide_effectsoundoff_kr.webp", {150, 80}},
            {"button_exit_kr.webp", {300, 100}},
            {"button_continue_kr.webp", {300, 100}},
        };
        for (const auto& [name, size] : frames) AddFrame(name, size);
    }
    // A frame of that size, known to FrameName.
    void AddFrame(const std::string& name, engine::Size size) {
        // The frames share one sheet and one origin; they differ in size and in the identity of
        // the frame object.
        engine::SpriteFrame* frame = engine::SpriteFrame::create(sheet.get(), engine::Rect({0, 0}, size));
        // The name is noted only if the cache took the frame, so FrameName knows no refused frame.
        if (engine::SpriteFrameCache::add(name, frame)) frameNames[frame] = name;
    }
    // The name of the frame a sprite (or a button's normal image) shows, or "".
    std::string FrameName(const engine::Node* node) const {
        // A button is not a sprite, so its normal image is examined instead. A null node fails
        // both casts and gives "".
        if (const auto* button = dynamic_cast<const engine::Button*>(node)) node = button->normalImage();
        const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        if (!sprite || !sprite->frame()) return "";
        auto it = frameNames.find(sprite->frame());
        return it == frameNames.end() ? "" : it->second;
    }
    // The frame names of a node's children, in order.
    std::vector<std::string> ChildFrames(const engine::Node* node) const {
        std::vector<std::string> names;
        // A child without a known frame still adds "", so an entry's index stays the child's
        // index.
        for (const engine::Node* child : node->getChildren()) names.push_back(FrameName(child));
        return names;
    }

    // The effects played since the last look, by name ("snd05").
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const engine::AudioCall& call : audio.calls()) {
            if (call.op != engine::AudioCall::Op::Play) continue;
            // For "dir/snd05.ext" the slash is at 3 and the dot at 9, so substr(4, 5) gives
            // "snd05". Without a slash, npos + 1 wraps to 0 and the name starts at the front.
            const size_t slash = call.path.rfind('/');
            const size_t dot = call.path.rfind('.');
            names.push_back(call.path.substr(slash + 1, dot - slash - 1));
        }
        audio.clearCalls();
        return names;
    }

    // Where a node's centre is drawn, in design pixels.
    static engine::Vec2 Centre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->toWorldSpace({size.width / 2, size.height / 2});
    }
    // Whether the node and all its ancestors show.
    static bool Shown(const engine::Node* node) {
        // A visible node inside a hidden box counts as hidden. A null node counts as shown,
        // because the loop never runs.
        for (; node; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }

    engine::RecordingAudioBackend audio;
    engine::Scene* scene = nullptr;
    engine::RefPtr<engine::Texture> sheet{engine::Texture::create("popups.png", {2048, 2048}, false)};
    std::map<const engine::SpriteFrame*, std::string> frameNames;
};

// Callbacks that count their runs and note whether their popup was still a
// child of its parent then.
struct Outcomes {
    explicit Outcomes(int count) : runs(static_cast<size_t>(count), 0) {}
    // The callback keeps a pointer to this object, which must therefore stay in place as long as
    // the popup can call it. Assigning a fresh Outcomes to the same variable is fine and resets
    // the counts.
    Callback Make(int i) {
        return [this, i] {
            ++runs[static_cast<size_t>(i)];
            // Overwritten at each run. The popup must still be alive here, as the pointer does not
            // keep it so.
            inParent = popup && popup->getParent() != nullptr;
        };
    }
    // The counts expected when callback i ran once and no other did: with three callbacks, Only(1)
    // is {0, 1, 0}.
    std::vector<int> Only(int i) const {
        std::vector<int> expected(runs.size(), 0);
        expected[static_cast<size_t>(i)] = 1;
        return expected;
    }
    std::vector<int> runs;
    engine::Node* popup = nullptr;
    bool inParent = false;
};

}  // namespace popuptest

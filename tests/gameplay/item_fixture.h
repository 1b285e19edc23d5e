#pragma once
// Plays for the items, weapons and pay items: every sound of the game
// present and recorded, and the engine's random draws scripted.

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

#include "core/AudioManager.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/random.h"
#include "engine/headless/recording_audio_backend.h"
#include "engine/nodes/sprite_frame.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "gameplay/ItemStatus.h"
#include "gameplay/WeaponStatus.h"
#include "play_fixture.h"

namespace playtest {

// Each queued value answers one draw of the engine's random functions, in
// order; once they are used up a fixed twister answers.
class ScriptedRandom : public engine::RandomSource {
public:
    // A real draw on [0, 1) that comes out as the lowest value not below `value`.
    void Real(float value) {
        _raws.push_back(static_cast<uint32_t>(std::ceil(static_cast<double>(value) * 16777216.0)) << 8);
    }
    // An integer draw on [0, span − 1] that comes out as `value`.
    void Integer(int value, int span) {
        _raws.push_back(static_cast<uint32_t>(((static_cast<uint64_t>(value) << 32) + span - 1) / span));
    }
    uint32_t next() override {
        ++drawn;
        if (_raws.empty()) return _fallback.next();
        const uint32_t raw = _raws.front();
        _raws.pop_front();
        return raw;
    }
    size_t queued() const { return _raws.size(); }

    int drawn = 0;

private:
    std::deque<uint32_t> _raws;
    engine::TwisterSource _fallback{7};
};

class ItemPlay : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        WriteEverySound(base / "assets");
        engine::AudioEngine::setBackend(&audio);
        engine::random::setSource(&draws);
        // The images whose size the play takes over, at the sizes they are drawn.
        const struct {
            const char* name;
            engine::Size size;
        } frames[] = {{"player.webp", {136, 32}},
                      {"player_increase.webp", {204, 32}},
                      {"player_decrease.webp", {90.67f, 32}},
                      {"player_missile.webp", {136, 52}},
                      {"ball.webp", {37, 37}},
                      {"penetrate_ball.webp", {37, 37}}};
        for (const auto& f : frames)
            engine::SpriteFrameCache::add(f.name,
                                          engine::SpriteFrame::create(nullptr, {0, 0, f.size.width, f.size.height}));
    }
    void TearDown() override {
        engine::SpriteFrameCache::clear();
        engine::random::setSource(nullptr);
        engine::AudioEngine::setBackend(nullptr);
        PlayTest::TearDown();
    }

    int Played(const char* sound) const { return TimesPlayed(audio, sound); }
    // Frames for `seconds` of game time.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
    static void Catch(GameScene* play, ItemKind kind) {
        play->RunGameAction(GameAction::ItemEffect, static_cast<int>(kind));
    }
    static ItemStatus* Item(GameScene* play, size_t i) {
        return i < play->items.size() ? RecordOf<ItemStatus>(play->items[i]) : nullptr;
    }
    // The radius of ball i's circle, in pixels.
    static float BallRadius(GameScene* play, size_t i = 0) {
        return BodyOf(play->balls[i])->GetFixtureList()->GetShape()->m_radius * kPtm;
    }
    // The width of the paddle's box, in pixels.
    static float PaddleBoxWidth(GameScene* play) {
        const auto* box = static_cast<const b2PolygonShape*>(BodyOf(play->player)->GetFixtureList()->GetShape());
        return std::fabs(2 * box->m_vertices[0].x) * kPtm;
    }

    engine::RecordingAudioBackend audio;
    ScriptedRandom draws;
};

}  // namespace playtest

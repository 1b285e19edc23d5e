#pragma once
// Sound effects and music from PCM WAV files under the resource root. Ids
// start at 1 and are never reused; -1 means nothing plays.

#include <string_view>

#include "engine/audio/audio_backend.h"

namespace engine {

class AudioEngine {
public:
    // Checks and remembers the file; idempotent, and a missing file is fine.
    static void preload(std::string_view path);
    // A fresh id, or -1 (and nothing plays) for a missing, empty or
    // undecodable file. The volume is clamped to [0, 1].
    static int play(std::string_view path, bool loop = false, float volume = 1.f);
    // Unknown ids are ignored.
    static void stop(int id);
    static void stopAll();
    static void pauseAll();
    static void resumeAll();
    static void setVolume(int id, float volume);
    // 0 for an unknown id.
    static float getVolume(int id);
    // Known from play until stopped or, when not looping, until its end has
    // been noticed by pollEnded().
    static bool isKnown(int id);
    static bool isLoop(int id);

    // Notices the sounds that have ended; the director calls it in the input
    // phase of every frame.
    static void pollEnded();

    // Not owned. Null restores the built-in headless backend. Switching stops
    // and forgets every sound of the previous backend.
    static void setBackend(AudioBackend* backend);
    static AudioBackend& backend();
};

}  // namespace engine

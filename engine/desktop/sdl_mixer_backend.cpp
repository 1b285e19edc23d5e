/*
 * Plays sounds by id on SDL_mixer channels. play takes a cached chunk, starts it on a free channel
 * and records the pairing in _channelOf and _idOn; stop, setVolume, hasEnded and release find the
 * channel by id there. channelFinished only adds to _finished, which hasEnded reads under _lock.
 * When the device did not open, chunk yields null and nothing is played.
 */
#include "engine/desktop/sdl_mixer_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
SdlMixerBackend* current = nullptr;  // the mixer's callback has no user data

// Clamped first, then scaled to the mixer's 0 to 128: 0.5 gives 64, and 1.7 gives 128.
int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlMixerBackend::SdlMixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no sound device (%s); sounds stay silent", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("Audio: the mixer does not open (%s); sounds stay silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    current = this;
    Mix_ChannelFinished(&SdlMixerBackend::channelFinished);
    _open = true;
}

SdlMixerBackend::~SdlMixerBackend() {
    if (!_open) return;
    // The callback is removed first, so halting the channels no longer reaches this object; the
    // chunks are freed only once no channel plays them.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    current = nullptr;
    for (auto& [path, chunk] : _chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::channelFinished(int channel) {
    SdlMixerBackend* self = current;
    if (!self) return;
    std::lock_guard<std::mutex> hold(self->_lock);
    self->_finished.insert(channel);
}

Mix_Chunk* SdlMixerBackend::chunk(const std::string& path) {
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* loaded = _open ? Mix_LoadWAV(path.c_str()) : nullptr;
    if (_open && !loaded) log("Audio: %s does not decode: %s", path.c_str(), Mix_GetError());
    // A null is cached too, so a file that failed to load is neither tried nor logged again.
    _chunks.emplace(path, loaded);
    return loaded;
}

void SdlMixerBackend::preload(const std::string& path, const WavInfo&) { chunk(path); }

void SdlMixerBackend::play(int id, const std::string& path, const WavInfo&, bool loop, float volume) {
    Mix_Chunk* sound = chunk(path);
    if (!sound) return;  // hasEnded reports it over at once
    const int channel = Mix_PlayChannel(-1, sound, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: the sound is skipped
    {
        // A mark left by the channel's earlier sound would make hasEnded report this one over.
        std::lock_guard<std::mutex> hold(_lock);
        _finished.erase(channel);
    }
    // The channel may still be paired with the id of an ended sound; without this, stop on that
    // old id would halt the new sound.
    if (auto previous = _idOn.find(channel); previous != _idOn.end()) _channelOf.erase(previous->second);
    _channelOf[id] = channel;
    _idOn[channel] = id;
    Mix_Volume(channel, mixVolume(volume));
}

void SdlMixerBackend::stop(int id) {
    auto it = _channelOf.find(id);
    if (it == _channelOf.end()) return;
    const int channel = it->second;
    _channelOf.erase(it);
    _idOn.erase(channel);
    // Halting runs channelFinished, which takes _lock, so _lock must not be held here.
    Mix_HaltChannel(channel);
}

void SdlMixerBackend::stopAll() {
    _channelOf.clear();
    _idOn.clear();
    if (_open) Mix_HaltChannel(-1);
}

void SdlMixerBackend::pauseAll() {
    if (_open) Mix_Pause(-1);
}

void SdlMixerBackend::resumeAll() {
    if (_open) Mix_Resume(-1);
}

void SdlMixerBackend::setVolume(int id, float volume) {
    auto it = _channelOf.find(id);
    if (it != _channelOf.end()) Mix_Volume(it->second, mixVolume(volume));
}

bool SdlMixerBackend::hasEnded(int id) {
    auto it = _channelOf.find(id);
    if (it == _channelOf.end()) return true;
    std::lock_guard<std::mutex> hold(_lock);
    return _finished.count(it->second) > 0;
}

void SdlMixerBackend::release(int id) {
    auto it = _channelOf.find(id);
    if (it == _channelOf.end()) return;
    // Only the pairing is dropped; the channel is not halted.
    _idOn.erase(it->second);
    _channelOf.erase(it);
}

}  // namespace engine

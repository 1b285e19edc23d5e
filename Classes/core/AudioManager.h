#pragma once
// The one place through which the game plays sound: sound names ("snd01")
// become asset paths, one music track loops at a time, effects play once or
// looping, and three switches decide what may sound: music on, effects on,
// and sound allowed (off while the host shows a full-screen ad).

#include <map>
#include <string>
#include <vector>

#include "core/TemplateSingleton.h"

namespace engine {
class Node;
}

class AudioManager : public TemplateSingleton<AudioManager> {
public:
    // Preloads the sounds the game plays often.
    void OnCacheDataLoad();

    // Loops the music `name` (music always loops). With a fade and a node the
    // old music fades out over `fade` seconds first, stepped by actions on node.
    void playBackgroundMusic(const char* name, bool loop = true, float fade = 0.f, engine::Node* node = nullptr);
    // Stops the music at once, or with a fade and a node after lowering its
    // volume step by step over `fade` seconds.
    void stopBackgroundMusic(float fade = 0.f, engine::Node* node = nullptr);
    // The id of the effect, or -1 when effects are off or sound is not allowed.
    int playEffect(const char* name, bool loop = false);
    // -1 stops every looping effect.
    void stopLoopEffect(int id);

    void SetBgm(bool on);
    void SetEff(bool on);
    void SetSoundFullAds(bool allowed);

    float getBgmVolume();
    void setBgmVolume(float v);

    // "audio/<format>/bgm/<name>.<format>" and ".../eff/...".
    std::string BgmPath(const std::string& name) const;
    std::string EffPath(const std::string& name) const;

    std::string bgmName;
    int bgmId = 0;
    float bgmVolume = 1.0f;
    std::vector<int> loopEffectIds;
    bool bgmOn = true;
    bool effOn = true;
    bool soundFullAds = true;
    int soundFormat = 2;  // 0 mp3, 1 ogg, 2 wav

private:
    const char* FormatName() const;
    // The effect paths made so far, by name, for the format they were made for:
    // effects play many times a second in a busy play.
    std::map<std::string, std::string, std::less<>> effPaths;
    int effPathsFormat = -1;
    // Plays the current music looping and keeps its id.
    void StartBgm(float volume);
    // On node: (fade x 30) times wait 1/30 s and lower the music volume by
    // 1 / (fade x 30), then `done`. With keepVolume the lowered volume is also
    // stored as the music volume.
    void RunFade(float fade, engine::Node* node, bool keepVolume, void (*done)(AudioManager*));
};

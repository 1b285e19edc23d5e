#pragma once
// A skeleton animation without a skeleton runtime: it keeps the timing of
// its tracks (lengths read from the skeleton file) and reports the end of
// every animation that does not loop. While a track holds an animation it
// draws the page image its atlas names first (the atlas's first line that is
// not blank, beside the atlas file), centred on the node; as with a skeleton
// runtime, an animation that has ended holds its last pose until its track
// is cleared or the node goes.
//
// The end listener is called exactly once per non-looping entry, at the
// first update at which the entry's time reaches its length (for a length of
// 0, the first update after setAnimation; never inside setAnimation), with
// tracks handled in ascending order. Looping, replaced and cleared entries
// never end, and nothing ends once the node was removed or cleaned up. The
// listener may start animations or remove the node.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/flat_int_map.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/texture.h"
#include "engine/scene/node.h"

namespace engine {

class SkeletonNode : public Node {
public:
    using EndListener = std::function<void(int track, const std::string& name)>;

    SkeletonNode();
    // "spine/NAME.json" with its "spine/NAME.atlas"; the scale becomes the
    // node's. A missing file gives animations of length 0.
    static SkeletonNode* create(const std::string& jsonFile, const std::string& atlasFile, float scale = 1.f);
    bool init(const std::string& jsonFile, const std::string& atlasFile, float scale);
    // Makes a node that has left its parent what create() with its files and
    // `scale` gives: what it still ran or held is stopped and dropped as a
    // removal with clean-up does (actions, schedules, listeners, tracks), its
    // children go, its end listener and time scale are cleared, every
    // property of the node takes its first value again (position, rotation,
    // scale, anchor, content size, tag, z, user data, look) and its update
    // is scheduled anew, so that it ticks after every update already
    // scheduled, as a new node's does. False, changing nothing, while it
    // still has a parent.
    bool renew(float scale);

    // Starts `name` on the track, replacing what the track played.
    void setAnimation(int track, const std::string& name, bool loop);
    void clearTrack(int track);
    void clearTracks();
    // Multiplies the time every update advances the tracks by; 0 freezes them
    // (nothing ends while frozen).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }
    void setEndListener(EndListener listener) { _endListener = std::move(listener); }

    // The length of an animation of this skeleton, in seconds.
    float duration(const std::string& name) const;
    // What the track plays ("" when empty), and for how long it has played.
    std::string currentAnimation(int track) const;
    float trackTime(int track) const;

    const std::string& jsonFile() const { return *_jsonFile; }
    const std::string& atlasFile() const { return *_atlasFile; }

    // Fixes the length of one animation of one skeleton file (for tests).
    static void setDurationOverride(const std::string& jsonFile, const std::string& animation, float seconds);
    // Forgets the atlas pages looked up so far, so the next node to draw reads
    // its atlas again; a node keeps the page it has.
    static void clearPageCache();

    void update(float dt) override;
    void cleanup() override;
    void draw(RenderQueue& queue, const Affine& transform) override;

private:
    struct Entry {
        std::string name;
        double duration = 0;
        double time = 0;
        bool loop = false;
        bool ended = false;
        uint64_t startedIn = 0;  // the update during which it was set
    };

    // Kept once per distinct name for every skeleton (effects come by the dozen).
    const std::string* _jsonFile;
    const std::string* _atlasFile;
    FlatIntMap<Entry> _tracks;  // ascending track order
    EndListener _endListener;
    float _timeScale = 1.f;
    uint64_t _updateCount = 0;
    uint64_t _cleanups = 0;
    RefPtr<Texture> _page;  // found at the first draw
    bool _pageLooked = false;
};

}  // namespace engine

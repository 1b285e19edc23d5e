#include "engine/nodes/skeleton_node.h"

#include <cmath>
#include <limits>

#include "engine/base/ref_ptr.h"
#include "engine/scene/scheduler.h"
#include "engine/nodes/skeleton_durations.h"

namespace engine {

SkeletonNode* SkeletonNode::create(const std::string& jsonFile, const std::string& atlasFile,
                                   float scale) {
    return createRef<SkeletonNode>(jsonFile, atlasFile, scale);
}

bool SkeletonNode::init(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    if (!Node::init()) return false;
    _jsonFile = jsonFile;
    _atlasFile = atlasFile;
    setScale(scale);
    // Held by the scheduler until the node enters.
    scheduleUpdate();
    return true;
}

void SkeletonNode::setDurationOverride(const std::string& jsonFile, const std::string& animation,
                                       float seconds) {
    SkeletonDurationCache::setOverride(jsonFile, animation, seconds);
}

float SkeletonNode::duration(const std::string& name) const {
    return SkeletonDurationCache::duration(_jsonFile, name);
}

void SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    Entry entry;
    entry.name = name;
    entry.duration = duration(name);
    entry.loop = loop;
    entry.startedIn = _updateCount;
    _tracks[track] = std::move(entry);
}

void SkeletonNode::clearTrack(int track) { _tracks.erase(track); }

void SkeletonNode::clearTracks() { _tracks.clear(); }

std::string SkeletonNode::currentAnimation(int track) const {
    auto found = _tracks.find(track);
    return found == _tracks.end() ? std::string() : found->second.name;
}

float SkeletonNode::trackTime(int track) const {
    auto found = _tracks.find(track);
    return found == _tracks.end() ? 0.f : static_cast<float>(found->second.time);
}

void SkeletonNode::cleanup() {
    ++_cleanups;
    _tracks.clear();
    Node::cleanup();
}

void SkeletonNode::update(float dt) {
    const uint64_t thisUpdate = ++_updateCount;
    // Frozen: nothing moves and nothing ends, not even an animation of length 0.
    if (_timeScale <= 0.f) return;
    RefPtr<SkeletonNode> keep(this);
    const uint64_t cleanups = _cleanups;
    const double step = static_cast<double>(dt) * _timeScale;

    // Walk by track number, so that the listener may add, replace or clear
    // tracks; entries set during this update wait for the next one.
    bool first = true;
    int last = 0;
    while (true) {
        auto it = first ? _tracks.begin() : _tracks.upper_bound(last);
        if (it == _tracks.end()) break;
        first = false;
        last = it->first;
        Entry& entry = it->second;
        if (entry.startedIn == thisUpdate || entry.ended) continue;

        entry.time += step;
        if (entry.loop) {
            if (entry.duration > 0 && entry.time >= entry.duration) {
                entry.time = std::fmod(entry.time, entry.duration);
            }
            continue;
        }
        if (entry.time + kTimeTolerance < entry.duration) continue;

        entry.time = entry.duration;
        entry.ended = true;
        if (!_endListener) continue;
        const std::string name = entry.name;  // the entry may be replaced by the call
        EndListener listener = _endListener;  // the listener may replace itself
        listener(last, name);
        if (_cleanups != cleanups || !isRunning()) return;
    }
}

}  // namespace engine

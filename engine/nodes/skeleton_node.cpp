#include "engine/nodes/skeleton_node.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/nodes/skeleton_durations.h"
#include "engine/platform/file_utils.h"
#include "engine/render/quad.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace {

// The file names are kept once each, never destroyed (nodes may outlive
// static destruction).
const std::string& sharedName(const std::string& name) {
    static auto* names = new std::unordered_set<std::string>();
    auto it = names->find(name);
    return it != names->end() ? *it : *names->insert(name).first;
}

const std::string& noFile() {
    static const std::string& none = sharedName({});
    return none;
}

struct FileNames {
    const std::string* json;
    const std::string* atlas;
};

// Effects come from the same files again and again: the last pair is tried first.
FileNames sharedNames(const std::string& json, const std::string& atlas) {
    static FileNames last{&noFile(), &noFile()};
    if (*last.json != json || *last.atlas != atlas) last = {&sharedName(json), &sharedName(atlas)};
    return last;
}

}  // namespace

SkeletonNode::SkeletonNode() : _jsonFile(&noFile()), _atlasFile(&noFile()) {}

SkeletonNode* SkeletonNode::create(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    return createRef<SkeletonNode>(jsonFile, atlasFile, scale);
}

bool SkeletonNode::init(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    if (!Node::init()) return false;
    const FileNames names = sharedNames(jsonFile, atlasFile);
    _jsonFile = names.json;
    _atlasFile = names.atlas;
    setScale(scale);
    // Held by the scheduler until the node enters.
    scheduleUpdate();
    return true;
}

bool SkeletonNode::renew(float scale) {
    if (getParent()) return false;
    // What a removal with clean-up drops: actions, schedules, listeners, tracks.
    cleanup();
    removeAllChildren();
    Director::instance().dispatcher().resumeListeners(this, false);
    _endListener = nullptr;
    _timeScale = 1.f;
    _page = nullptr;
    _pageLooked = false;
    // Every property as a new node has it.
    setTag(-1);
    setLocalZOrder(0);
    setUserData(nullptr);
    setPosition(Vec2::ZERO);
    setRotation(0.f);
    setAnchorPoint(Vec2::ZERO);
    setAnchorIgnored(false);
    setContentSize(Size());
    setVisible(true);
    setCascadeOpacity(false);
    setCascadeColor(false);
    setOpacity(255);
    setColor(Color3B::WHITE);
    setScale(scale);
    scheduleUpdate();
    return true;
}

void SkeletonNode::setDurationOverride(const std::string& jsonFile, const std::string& animation, float seconds) {
    SkeletonDurationCache::setOverride(jsonFile, animation, seconds);
}

float SkeletonNode::duration(const std::string& name) const {
    return SkeletonDurationCache::duration(*_jsonFile, name);
}

void SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    Entry entry;
    entry.name = name;
    entry.duration = duration(name);
    entry.loop = loop;
    entry.startedIn = _updateCount;
    _tracks.assign(track, std::move(entry));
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
        auto it = first ? _tracks.begin() : _tracks.upperBound(last);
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

namespace {

// The first page image an atlas names: its first line that is not blank,
// relative to the atlas's folder.
std::string firstPageOf(const std::string& atlasFile) {
    const std::string text = FileUtils::readString(atlasFile);
    if (text.empty()) logMissingOnce("skeleton atlas", atlasFile);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t lead = line.find_first_not_of(" \t");
        if (lead != std::string::npos) {
            const size_t slash = atlasFile.rfind('/');
            const std::string folder = slash == std::string::npos ? std::string() : atlasFile.substr(0, slash + 1);
            return folder + line.substr(lead);
        }
        start = end + 1;
    }
    return {};
}

// The page images by the atlas's kept name, read once per atlas under each
// resource root (effects come by the dozen, each drawn first in its own
// frame); by the kept name, so that a page found before costs no new string.
struct PageCache {
    unsigned root = 0;
    std::unordered_map<const std::string*, RefPtr<Texture>> byAtlas;
};

PageCache& pageCache() {
    static PageCache pages;
    return pages;
}

// The page image of an atlas; null when the atlas names none or its image
// is missing.
RefPtr<Texture> pageOf(const std::string* atlasFile) {
    PageCache& pages = pageCache();
    if (pages.root != FileUtils::resourceRootGeneration()) {
        pages.byAtlas.clear();
        pages.root = FileUtils::resourceRootGeneration();
    }
    auto it = pages.byAtlas.find(atlasFile);
    if (it != pages.byAtlas.end()) return it->second;
    const std::string page = firstPageOf(*atlasFile);
    RefPtr<Texture> texture = page.empty() ? nullptr : TextureCache::load(page);
    pages.byAtlas.emplace(atlasFile, texture);
    return texture;
}

}  // namespace

void SkeletonNode::clearPageCache() { pageCache().byAtlas.clear(); }

void SkeletonNode::draw(RenderQueue& queue, const Affine& transform) {
    if (_tracks.empty()) return;  // an ended animation keeps its last pose
    if (!_pageLooked) {
        _pageLooked = true;
        _page = pageOf(_atlasFile);
    }
    if (!_page) return;
    const Size size = _page->size();
    const ImageQuad quad =
        rectQuad(Rect(-size.width / 2, -size.height / 2, size.width, size.height), Rect(Vec2::ZERO, size));
    emitQuad(queue, _page.get(), Blend::Normal, transform, quad, premultiplied(displayedColor(), displayedOpacity()));
}

}  // namespace engine

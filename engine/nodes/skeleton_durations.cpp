/*
 * Finds animation lengths by parsing skeleton JSON and taking the largest key time under each
 * animation. A look-up tries the overrides first, then the results kept by file name, and reads a
 * file only when it has no kept result. Failed reads are kept as empty maps, so they are not
 * retried until the cache is cleared or the resource root changes. Overrides are stored apart from
 * the files and survive both.
 */
#include "engine/nodes/skeleton_durations.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

// The largest numeric "time" member anywhere under `root`, at least 0. Walks
// with an explicit stack so deeply nested input cannot exhaust the call stack.
float latestKeyTime(const rapidjson::Value& root) {
    // Starting at 0 gives an animation without timed keys the length 0. Times of 0.5, 1.2 and 0.9,
    // at whatever depth, give 1.2.
    float latest = 0.f;
    // The pointers refer into the caller's document, which must stay unchanged during the walk.
    std::vector<const rapidjson::Value*> pending{&root};
    while (!pending.empty()) {
        const rapidjson::Value* value = pending.back();
        pending.pop_back();
        if (value->IsObject()) {
            for (auto it = value->MemberBegin(); it != value->MemberEnd(); ++it) {
                const rapidjson::Value& member = it->value;
                // Only a number counts as a key time; an object or array named "time" is walked
                // like any other container.
                if (member.IsNumber() && std::string_view(it->name.GetString(), it->name.GetStringLength()) == "time") {
                    latest = std::max(latest, static_cast<float>(member.GetDouble()));
                } else if (member.IsObject() || member.IsArray()) {
                    pending.push_back(&member);
                }
            }
        } else if (value->IsArray()) {
            for (const rapidjson::Value& element : value->GetArray()) {
                if (element.IsObject() || element.IsArray()) pending.push_back(&element);
            }
        }
    }
    return latest;
}

struct CacheState {
    // By the name as given, under the resource root of `root`.
    std::unordered_map<std::string, AnimationDurations> files;
    unsigned root = 0;
    std::map<std::pair<std::string, std::string>, float> overrides;  // by (file as named, animation)
};

// Built on first use, so it is ready even when called while other static objects are being
// constructed.
CacheState& state() {
    static CacheState s;
    return s;
}

// The returned reference survives the adding of other files, since unordered_map does not move its
// elements, but not a clear or a change of root.
const AnimationDurations& durationsOf(const std::string& jsonFile) {
    CacheState& s = state();
    // Under another root the same name can mean another file, so every kept result is dropped.
    if (s.root != FileUtils::resourceRootGeneration()) {
        s.files.clear();
        s.root = FileUtils::resourceRootGeneration();
    }
    auto found = s.files.find(jsonFile);
    if (found != s.files.end()) return found->second;

    AnimationDurations durations;
    std::string text = FileUtils::readString(jsonFile);
    // A missing file and an empty one both arrive here as empty text.
    if (text.empty()) {
        logMissingOnce("skeleton", jsonFile);
    } else if (auto parsed = readAnimationDurations(text)) {
        durations = std::move(*parsed);
    } else {
        logMissingOnce("skeleton (unreadable)", jsonFile);
    }
    return s.files.emplace(jsonFile, std::move(durations)).first->second;
}

}  // namespace

std::optional<AnimationDurations> readAnimationDurations(std::string_view json) {
    rapidjson::Document doc;
    // The iterative parser keeps deep nesting off the call stack, as the walk in latestKeyTime
    // does.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;

    AnimationDurations durations;
    auto animations = doc.FindMember("animations");
    // An empty map here differs from nullopt: the text was readable, so the caller logs nothing.
    if (animations == doc.MemberEnd() || !animations->value.IsObject()) return durations;
    for (auto it = animations->value.MemberBegin(); it != animations->value.MemberEnd(); ++it) {
        // If a name occurs twice, the later one's length replaces the earlier.
        durations[std::string(it->name.GetString(), it->name.GetStringLength())] = latestKeyTime(it->value);
    }
    return durations;
}

float SkeletonDurationCache::duration(const std::string& jsonFile, const std::string& animation) {
    const auto& overrides = state().overrides;
    // Skips building a key of two strings when no override is set.
    if (!overrides.empty()) {
        auto overridden = overrides.find({jsonFile, animation});
        if (overridden != overrides.end()) return overridden->second;
    }
    const AnimationDurations& durations = durationsOf(jsonFile);
    auto found = durations.find(animation);
    if (found != durations.end()) return found->second;
    // An empty map is either a failure logged at reading or a file without animations, so only a
    // name absent from a filled map is logged.
    if (!durations.empty()) logMissingOnce("skeleton animation", jsonFile + " " + animation);
    return 0.f;
}

void SkeletonDurationCache::setOverride(const std::string& jsonFile, const std::string& animation, float seconds) {
    // Negative lengths become 0. SkeletonNode copies the length in setAnimation, so a new override
    // does not alter animations already started.
    state().overrides[{jsonFile, animation}] = std::max(0.f, seconds);
}

void SkeletonDurationCache::clearOverrides() { state().overrides.clear(); }

void SkeletonDurationCache::clear() { state().files.clear(); }

}  // namespace engine

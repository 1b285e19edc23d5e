#pragma once
// Animation lengths of a skeleton file. No skeleton runtime is linked: only
// the timing is read. An animation lasts as long as its latest key, that is
// the largest "time" found anywhere under it (every timeline of every kind,
// however nested); a key without "time" stands at 0.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

using AnimationDurations = std::unordered_map<std::string, float>;

// The durations of every animation in a skeleton JSON text; nullopt when the
// text is not a JSON object. A file without "animations" has none.
std::optional<AnimationDurations> readAnimationDurations(std::string_view json);

// The durations of a skeleton file under the resource root, read once per
// file and kept (a missing or unreadable file is logged once and kept as
// having no animations).
class SkeletonDurationCache {
public:
    // The length of `animation` in `jsonFile`: an override when one is set,
    // else the file's value, else 0.
    static float duration(const std::string& jsonFile, const std::string& animation);

    // Fixes the length of one animation of one file, whatever the file says.
    static void setOverride(const std::string& jsonFile, const std::string& animation, float seconds);
    static void clearOverrides();
    // Forgets every file read so far (the next look-up reads it again).
    static void clear();
};

}  // namespace engine

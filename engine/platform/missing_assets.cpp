/*
 * Keeps the set of paths that were not found and empties it lazily: the first lookup or addition
 * after the resource root's generation changes clears it.
 */
#include "engine/platform/missing_assets.h"

#include "engine/platform/file_utils.h"

namespace engine {

bool MissingAssets::contains(std::string_view fullPath) {
    const unsigned generation = FileUtils::resourceRootGeneration();
    if (generation != _rootGeneration) {
        _paths.clear();
        _rootGeneration = generation;
    }
    return _paths.find(fullPath) != _paths.end();
}

void MissingAssets::add(std::string fullPath) {
    if (!contains(fullPath)) _paths.insert(std::move(fullPath));
}

}  // namespace engine

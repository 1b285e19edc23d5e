#pragma once
// The assets a loader looked for and did not find, so that each is looked up
// on disk once: a loader asks `contains` before it reads and `add`s what it
// did not find. Forgotten when the resource root is set again (assets that
// appear later under the same root are not seen until then). Main thread.

#include <set>
#include <string>
#include <string_view>

namespace engine {

class MissingAssets {
public:
    bool contains(std::string_view fullPath);
    void add(std::string fullPath);
    void clear() { _paths.clear(); }

private:
    std::set<std::string, std::less<>> _paths;
    unsigned _rootGeneration = 0;
};

}  // namespace engine

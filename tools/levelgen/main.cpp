// levelgen OUT_DIR: writes the game's level data into OUT_DIR/mapData/.

#include <cstdio>
#include <string>

#include "tools/levelgen/level_set.h"

// Builds the whole level set in memory, then writes it out; the exit status is 0 on success, 1
// when a write fails and 2 for wrong usage.
int main(int argc, char** argv) {
    // argc counts the program name too, so one argument gives 2.
    if (argc != 2 || std::string(argv[1]).empty()) {
        std::fprintf(stderr, "usage: levelgen OUT_DIR\n");
        return 2;
    }
    levelgen::LevelSet set = levelgen::BuildLevelSet();
    std::string error;
    if (!levelgen::WriteLevelSet(set, argv[1], &error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 1;
    }
    // Reached only after a successful write; %zu matches the size_t that size() returns.
    std::printf("levelgen: %zu normal, %zu boss and %zu gold maps and %zu stages in %s/mapData\n",
                set.normalMaps.size(), set.bossMaps.size(), set.goldMaps.size(), set.stages.size(), argv[1]);
    return 0;
}

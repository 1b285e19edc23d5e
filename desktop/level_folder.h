#pragma once
// The editor's level folder starts as a copy of the generated set: a folder
// that is new or empty gets the map and stage files of the generated set, so
// the game the editor leads to has every stage (the stage list stops at the
// first stage file it cannot read) and the designer's saves replace their
// copies. Only level files are copied: regular files (no links, devices or
// pipes) named as map and stage files are, of a level file's size.

#include <string>
#include <string_view>

// What seeding a level folder did.
struct LevelFolderSeed {
    bool wasEmpty = false;  // the folder held nothing, so the copy was tried
    int copied = 0;         // level files copied
    std::string error;      // why nothing was copied; "" when the copy was made
};

// The most files copied, and the largest file taken (a map file of a full
// 26 x 26 grid is under 3 KiB, a stage file of five waves 52 bytes).
constexpr int kMaxSeedFiles = 20000;
constexpr long kMaxLevelFileBytes = 64 * 1024;

// A map or stage file's name: "N_", "B_", "G_", "M_" or "S_" and at least five digits.
bool IsLevelFileName(std::string_view name);

// When `folder` is an existing folder that holds nothing, copies into it the
// level files of `generated`, in name order, at most kMaxSeedFiles of them;
// a file it cannot copy whole stops the copy and takes back what it made,
// so the folder is left empty, with the reason in `error`. A folder that
// holds anything is left as it is.
LevelFolderSeed SeedLevelFolder(const std::string& folder, const std::string& generated);

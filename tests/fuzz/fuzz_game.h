#pragma once
// What the fuzz targets over the game's inputs share: the game started once
// per process on the headless engine (its records read, its texts loaded) in
// fresh temporary folders for the assets and the player's files, a host that
// takes every request, a log that goes nowhere; and the splitting of an input
// into the files it holds.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::testing {
class Harness;
}

namespace fuzzgame {

struct Folders {
    std::filesystem::path assets;
    std::filesystem::path writable;
};

// Starts the game at the first call; every call returns its folders.
const Folders& Start();
// The engine it runs on (frames and touches); the game must have started.
engine::testing::Harness& Engine();

// The same draws and times for every input, so that a finding replays alone.
void Reseed();

// Writes the bytes to the file whole, making its folder.
void Put(const std::filesystem::path& path, std::string_view bytes);

// One file of an input: a 16-bit little-endian length, then that many bytes
// (fewer when the input ends first).
std::string_view TakeFile(std::string_view& rest);

}  // namespace fuzzgame

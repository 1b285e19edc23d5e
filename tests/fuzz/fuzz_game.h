#pragma once
// What the fuzz targets over the game's inputs share: the game started once
// per process on the headless engine (its records read, its texts loaded) in
// fresh temporary folders for the assets (a copy of the build's generated
// asset root) and the player's files, a host that takes every request, a log
// that goes nowhere; the scenes shown and left; and the splitting of an input
// into the files it holds.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class RenderQueue;
class Scene;
namespace testing {
class Harness;
}
}  // namespace engine

namespace fuzzgame {

struct Folders {
    std::filesystem::path assets;
    std::filesystem::path writable;
};

// Starts the game at the first call; every call returns its folders. With
// `drawing` (as the first call asks) every frame runs the drawing pass, as
// the game's frames do, and LastFrame() holds what it drew.
const Folders& Start(bool drawing = false);
// The engine it runs on (frames and touches); the game must have started.
engine::testing::Harness& Engine();
// The last frame's draw commands (empty unless drawing).
const engine::RenderQueue& LastFrame();

// The same draws and times for every input, so that a finding replays alone.
void Reseed();

// The scene runs from the next frame on, in place of the running one.
void Show(engine::Scene* scene);
// An empty scene replaces the running one, and what that made goes with it.
void Leave();

// Sets the resource root again, so the engine's readers forget the files
// they found missing and the sounds they checked (the next use reads them
// again), and forgets the missing files reported.
void ForgetMissingAssets();

// Writes the bytes to the file whole, making its folder.
void Put(const std::filesystem::path& path, std::string_view bytes);

// One file of an input: a 16-bit little-endian length, then that many bytes
// (fewer when the input ends first).
std::string_view TakeFile(std::string_view& rest);
// The same file made for an input (at most 65535 bytes of `bytes`).
std::string File(std::string_view bytes);

}  // namespace fuzzgame

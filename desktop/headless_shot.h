#pragma once
// A screenshot of a headless run: while one is asked for, the drawing pass
// keeps each frame's commands, and the last frame is drawn offscreen at the
// view's frame size and written as a PNG.

#include <memory>
#include <string>

namespace engine {
class DrawPass;
}

class HeadlessShot {
public:
    // An empty path asks for nothing: no drawing pass is installed.
    explicit HeadlessShot(std::string path);
    ~HeadlessShot();

    // Writes the last frame drawn; 0, or 1 with the reason on stderr after "program: ".
    int Write(const char* program) const;

private:
    std::string _path;
    std::unique_ptr<engine::DrawPass> _pass;
};

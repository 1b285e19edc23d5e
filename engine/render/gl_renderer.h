#pragma once
// The OpenGL ES 2.0 renderer: draws a frame's render queue into the current
// GL context's frame buffer (GLSL ES 1.00 shaders, one vertex and one index
// buffer refilled each frame, stencil and scissor), the design area stretched
// over the whole frame buffer.
//
// Textures are uploaded on first use and premultiplied by alpha on the way
// (textures made in memory already are, and are uploaded again when
// touched). A texture whose image file cannot be read draws as a checked
// placeholder. GPU copies of textures nothing else holds any more are freed
// every few seconds. Mipmapped textures (the glyph atlas) draw from their
// smaller levels only where they are shown at under half their size.
//
// Clips use one stencil bit per level (8 levels); a deeper clip draws its
// content unclipped. Stencil geometry with an alpha threshold below 1 is
// drawn with a shader that discards pixels at or below it.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/draw_pass.h"
#include "engine/render/gl_functions.h"

namespace engine {

class Texture;

class GlRenderer : public Renderer {
public:
    GlRenderer() = default;
    // Frees the GL objects; the context must still be current.
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // With the context current: loads the functions, builds the shaders and
    // buffers. False (logged) when the context cannot run them.
    bool init(GlLoader loader);
    // The drawable size in pixels.
    void setFramebufferSize(int width, int height);
    int framebufferWidth() const { return _width; }
    int framebufferHeight() const { return _height; }

    void render(const RenderQueue& queue, const Size& designSize) override;

    // The frame buffer as drawn, RGBA rows from the top, alpha made opaque.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // GPU textures held now.
    size_t textureCount() const { return _textures.size(); }

private:
    struct Program {
        GLuint id = 0;
        GLint scale = -1;
        GLint texelScale = -1;
        GLint threshold = -1;
    };
    struct GpuTexture {
        GLuint id = 0;
        RefPtr<Texture> texture;
        uint64_t version = 0;
        float invWidth = 1.f, invHeight = 1.f;
    };

    bool buildProgram(Program& program, const char* fragmentSource);
    GLuint compile(GLenum kind, const char* source);
    // A mipmapped texture (sides of powers of two) gets its smaller levels too.
    GLuint upload(const uint8_t* rgba, int width, int height, bool mipmapped = false);
    // Binds the texture (the white one for null); returns its 1/size.
    const GpuTexture& bind(const Texture* texture);
    void useProgram(const Program& program);
    void clipContentState(int level);
    void scissorState(const DrawCommand& command);
    void sweep();

    GlFunctions _gl;
    bool _ready = false;
    int _width = 1, _height = 1;
    Size _design{1.f, 1.f};
    Program _plain;
    Program _alphaTest;
    const Program* _program = nullptr;
    GLuint _vertexBuffer = 0, _indexBuffer = 0;
    GpuTexture _white;
    GpuTexture _placeholder;
    std::unordered_map<const Texture*, GpuTexture> _textures;
    const Texture* _bound = nullptr;
    bool _boundAny = false;
    uint64_t _frames = 0;
};

}  // namespace engine

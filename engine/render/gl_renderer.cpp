/*
 * Draws a render queue with OpenGL ES 2.0. init() loads the functions and creates the programs,
 * buffers and built-in textures; render() then uploads the queue's vertices and indices and
 * replays its commands in order. Textures are uploaded by bind() when first drawn, kept in a cache
 * and dropped by sweep() once unused elsewhere. The current program and bound texture are
 * remembered to save GL calls, so code that changes either must update those records. The GL
 * context must be current in each call that reaches GL, the destructor included.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/nodes/image.h"
#include "engine/nodes/texture.h"

namespace engine {

namespace {

// Each nested clip takes one bit of an eight-bit stencil.
constexpr int kMaxClipLevels = 8;
// Frames between sweeps, about five seconds at 60 frames a second.
constexpr uint64_t kSweepFrames = 300;
// Both programs use the same attribute slots, so the arrays enabled once per frame serve either
// one.
constexpr GLuint kPosition = 0, kTexCoord = 1, kColor = 2;

// Positions arrive in design units and are mapped to -1..1: with a design width of 960 the scale
// is 2/960, so x = 480 lands at 0. Texture coordinates arrive in pixels and are multiplied by the
// inverse texture size.
constexpr const char* kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
uniform vec2 u_texelScale;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord * u_texelScale;
    v_color = a_color;
}
)";

// The bias of -1 keeps a mipmapped texture at its full size until it is
// drawn at under half of it, so text at the usual sizes looks as it always
// did; textures without smaller levels draw the same with or without it.
constexpr const char* kPlainFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord, -1.0) * v_color;
}
)";

// Used while drawing a clip's stencil: a discarded pixel does not reach the stencil operation and
// so leaves no mark there.
constexpr const char* kAlphaTestFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
uniform float u_threshold;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 color = texture2D(u_texture, v_texCoord, -1.0) * v_color;
    if (color.a <= u_threshold) discard;
    gl_FragColor = color;
}
)";

// Scales colour by alpha in place, rounding to nearest: 201 at alpha 128 gives (25728 + 127) / 255
// = 101. Alpha itself is left alone.
void premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127u) / 255u);
    }
}

}  // namespace

GlRenderer::~GlRenderer() {
    if (!_ready) return;
    // Entries for images that failed to load have id 0, which GL ignores here.
    for (auto& [texture, gpu] : _textures) _gl.DeleteTextures(1, &gpu.id);
    _gl.DeleteTextures(1, &_white.id);
    _gl.DeleteTextures(1, &_placeholder.id);
    _gl.DeleteBuffers(1, &_vertexBuffer);
    _gl.DeleteBuffers(1, &_indexBuffer);
    _gl.DeleteProgram(_plain.id);
    _gl.DeleteProgram(_alphaTest.id);
}

// Returns 0 after logging the compiler's message when the source does not compile.
GLuint GlRenderer::compile(GLenum kind, const char* source) {
    GLuint shader = _gl.CreateShader(kind);
    _gl.ShaderSource(shader, 1, &source, nullptr);
    _gl.CompileShader(shader);
    GLint ok = 0;
    _gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        _gl.GetShaderInfoLog(shader, sizeof text, nullptr, text);
        log("GL: a shader does not compile: %s", text);
        _gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlRenderer::buildProgram(Program& program, const char* fragmentSource) {
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertex || !fragment) return false;
    program.id = _gl.CreateProgram();
    _gl.AttachShader(program.id, vertex);
    _gl.AttachShader(program.id, fragment);
    // Attribute locations take effect at link time, so they are bound before LinkProgram.
    _gl.BindAttribLocation(program.id, kPosition, "a_position");
    _gl.BindAttribLocation(program.id, kTexCoord, "a_texCoord");
    _gl.BindAttribLocation(program.id, kColor, "a_color");
    _gl.LinkProgram(program.id);
    // An attached shader is only marked for deletion and lives on until its program is deleted.
    _gl.DeleteShader(vertex);
    _gl.DeleteShader(fragment);
    GLint ok = 0;
    _gl.GetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        _gl.GetProgramInfoLog(program.id, sizeof text, nullptr, text);
        log("GL: the shaders do not link: %s", text);
        return false;
    }
    program.scale = _gl.GetUniformLocation(program.id, "u_scale");
    program.texelScale = _gl.GetUniformLocation(program.id, "u_texelScale");
    // The plain shader has no such uniform and gets -1 here; render() sets the threshold on the
    // alpha test program only.
    program.threshold = _gl.GetUniformLocation(program.id, "u_threshold");
    // Uniform calls act on the program in use. The sampler stays on unit 0, the unit render()
    // makes active.
    _gl.UseProgram(program.id);
    _gl.Uniform1i(_gl.GetUniformLocation(program.id, "u_texture"), 0);
    return true;
}

// Creates a texture from tightly packed RGBA rows and returns its id, leaving it bound.
GLuint GlRenderer::upload(const uint8_t* rgba, int width, int height, bool mipmapped) {
    // ES 2.0 has mipmaps for sides of powers of two only.
    auto powerOfTwo = [](int side) { return side > 0 && (side & (side - 1)) == 0; };
    // 64 & 63 is 0, so 64 passes; 96 & 95 is 64, so 96 does not. Other sizes fall back to plain
    // linear filtering, since a mipmap filter without its levels would make the texture
    // incomplete.
    mipmapped = mipmapped && powerOfTwo(width) && powerOfTwo(height);
    GLuint id = 0;
    _gl.GenTextures(1, &id);
    _gl.BindTexture(GL_TEXTURE_2D, id);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ES 2.0 also requires clamping for sides that are not powers of two.
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmapped) _gl.GenerateMipmap(GL_TEXTURE_2D);
    _boundAny = false;  // the binding changed behind the cache
    return id;
}

// Calling it again after success does nothing. _ready is set last, so until everything exists
// render(), readPixels() and the destructor return early.
bool GlRenderer::init(GlLoader loader) {
    if (_ready) return true;
    if (!_gl.load(loader)) return false;
    if (!buildProgram(_plain, kPlainFragment) || !buildProgram(_alphaTest, kAlphaTestFragment)) return false;
    _gl.GenBuffers(1, &_vertexBuffer);
    _gl.GenBuffers(1, &_indexBuffer);
    const uint8_t white[4] = {255, 255, 255, 255};
    _white.id = upload(white, 1, 1);
    // A checked grey and magenta square for images that cannot be read.
    constexpr int kSide = 64;
    std::vector<uint8_t> checks(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &checks[static_cast<size_t>(y * kSide + x) * 4];
            // Squares are 8 pixels wide: x = 0..7 on the first row is grey, x = 8..15 magenta.
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = dark ? 128 : 255;
            p[1] = dark ? 128 : 0;
            p[2] = dark ? 128 : 255;
            p[3] = 255;
        }
    _placeholder.id = upload(checks.data(), kSide, kSide);
    _placeholder.invWidth = _placeholder.invHeight = 1.f / kSide;
    if (const GLubyte* version = _gl.GetString(GL_VERSION)) log("GL: %s", reinterpret_cast<const char*>(version));
    _ready = true;
    return true;
}

// At least one pixel each way, so the viewport and the readPixels() buffer are never empty.
void GlRenderer::setFramebufferSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
}

// Binds the texture, uploading it if needed, and returns its record, whose inverse size the caller
// passes to the shader. A null texture means the white pixel, so plain coloured shapes go through
// the same shaders as images.
const GlRenderer::GpuTexture& GlRenderer::bind(const Texture* texture) {
    const GpuTexture* gpu = &_white;
    if (texture) {
        auto it = _textures.find(texture);
        // Only textures that hold their own pixels are uploaded again when their version changes;
        // those loaded from a path keep their first upload while cached.
        if (it != _textures.end() && texture->pixels() && it->second.version != texture->version()) {
            _gl.DeleteTextures(1, &it->second.id);
            _textures.erase(it);
            it = _textures.end();
        }
        if (it == _textures.end()) {
            GpuTexture fresh;
            // sweep() relies on this entry counting as one of the texture's references.
            fresh.texture = const_cast<Texture*>(texture);
            fresh.version = texture->version();
            const Size size = texture->size();
            if (const std::vector<uint8_t>* own = texture->pixels()) {
                fresh.id = upload(own->data(), static_cast<int>(size.width), static_cast<int>(size.height),
                                  texture->isMipmapped());
                fresh.invWidth = 1.f / size.width;
                fresh.invHeight = 1.f / size.height;
            } else {
                Image image;
                if (image.load(texture->path(), Image::Keep::Pixels)) {
                    std::vector<uint8_t> rgba = image.pixels();
                    // The blend functions expect premultiplied colour, so pixels from an image
                    // file are converted first. A texture's own pixels above are uploaded as they
                    // stand.
                    premultiply(rgba);
                    fresh.id = upload(rgba.data(), image.width(), image.height());
                    fresh.invWidth = 1.f / static_cast<float>(image.width());
                    fresh.invHeight = 1.f / static_cast<float>(image.height());
                } else {
                    logMissingOnce("image", texture->path());
                    // The placeholder spread over the size the texture was known by.
                    fresh.id = 0;
                    // A missing image known to be 128 wide gets 1/128, so coordinates 0..128 still
                    // span the placeholder once.
                    fresh.invWidth = size.width > 0.f ? 1.f / size.width : 1.f / 64;
                    fresh.invHeight = size.height > 0.f ? 1.f / size.height : 1.f / 64;
                }
            }
            // Failed loads are stored as well, so the image is not read again on every draw.
            it = _textures.emplace(texture, std::move(fresh)).first;
        }
        gpu = &it->second;
    }
    // _bound may rightly be null, for the white pixel, so a separate flag tells whether it
    // describes the real binding.
    if (!_boundAny || _bound != texture) {
        _gl.BindTexture(GL_TEXTURE_2D, gpu->id ? gpu->id : _placeholder.id);
        _bound = texture;
        _boundAny = true;
    }
    return *gpu;
}

// Sets the design scale on each switch. render() forgets the current program at the start of a
// frame, so a changed design size reaches each program before it draws.
void GlRenderer::useProgram(const Program& program) {
    if (_program == &program) return;
    _gl.UseProgram(program.id);
    _gl.Uniform2f(program.scale, 2.f / _design.width, 2.f / _design.height);
    _program = &program;
}

// Limits drawing to pixels inside the given number of nested clips; zero or less turns the test
// off.
void GlRenderer::clipContentState(int level) {
    if (level <= 0) {
        _gl.Disable(GL_STENCIL_TEST);
        return;
    }
    // Level 2 gives mask 3, so a pixel must have both the outer and the inner clip's bits set.
    // Levels past the eighth test all eight bits.
    const GLuint mask = (1u << std::min(level, kMaxClipLevels)) - 1u;
    _gl.Enable(GL_STENCIL_TEST);
    _gl.StencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
    // Content must not alter the stencil it is tested against.
    _gl.StencilMask(0);
    _gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Applies the scissor state carried by the command, whether it begins or ends a scissor.
void GlRenderer::scissorState(const DrawCommand& c) {
    if (!c.scissorOn) {
        _gl.Disable(GL_SCISSOR_TEST);
        return;
    }
    const float sx = static_cast<float>(_width) / _design.width;
    const float sy = static_cast<float>(_height) / _design.height;
    // Edges are rounded rather than the size, so rectangles sharing an edge meet without a gap. At
    // twice the design size, an edge at 10.3 becomes 20.6 and then pixel 21.
    const auto x0 = static_cast<GLint>(std::floor(c.scissor.minX() * sx + 0.5f));
    const auto y0 = static_cast<GLint>(std::floor(c.scissor.minY() * sy + 0.5f));
    const auto x1 = static_cast<GLint>(std::floor(c.scissor.maxX() * sx + 0.5f));
    const auto y1 = static_cast<GLint>(std::floor(c.scissor.maxY() * sy + 0.5f));
    _gl.Enable(GL_SCISSOR_TEST);
    // GL rejects a negative width or height, so an inside-out rectangle becomes empty.
    _gl.Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void GlRenderer::sweep() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of one means the cache holds the last reference, so nothing else can draw the
        // texture.
        if (it->second.texture->refCount() == 1) {
            if (it->second.id) _gl.DeleteTextures(1, &it->second.id);
            // Deleting a bound texture unbinds it, and a later texture could reuse the same
            // address, so the next bind must not trust the record.
            if (_bound == it->first) _boundAny = false;
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::render(const RenderQueue& queue, const Size& designSize) {
    if (!_ready) return;
    if (++_frames % kSweepFrames == 0) sweep();
    // Both sides are divisors later, so an empty design area counts as 1.
    _design = Size(designSize.width > 0.f ? designSize.width : 1.f, designSize.height > 0.f ? designSize.height : 1.f);
    _program = nullptr;
    _boundAny = false;

    _gl.Viewport(0, 0, _width, _height);
    _gl.Disable(GL_SCISSOR_TEST);
    _gl.Disable(GL_STENCIL_TEST);
    _gl.Disable(GL_DEPTH_TEST);
    // Masks and the scissor also restrict Clear. A clip in the previous frame can leave the
    // stencil mask at 0, so all are reset before clearing.
    _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _gl.StencilMask(0xFF);
    _gl.ClearColor(0.f, 0.f, 0.f, 1.f);
    _gl.ClearStencil(0);
    _gl.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    _gl.Enable(GL_BLEND);
    _gl.ActiveTexture(GL_TEXTURE0);

    const std::span<const Vertex> vertices = queue.vertices();
    const std::span<const uint16_t> indices = queue.indices();
    // An empty queue still leaves a cleared black frame.
    if (vertices.empty() || indices.empty()) return;
    _gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                   GL_STREAM_DRAW);
    _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    _gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                   GL_STREAM_DRAW);
    _gl.EnableVertexAttribArray(kPosition);
    _gl.EnableVertexAttribArray(kTexCoord);
    _gl.EnableVertexAttribArray(kColor);

    bool stencilPhase = false;  // drawing a clip's stencil
    bool skipStencil = false;   // a clip deeper than the stencil holds
    float threshold = 1.f;
    // Matches no blend mode, so the first draw sets the blend function.
    int blend = -1;
    for (const DrawCommand& c : queue.commands()) {
        switch (c.kind) {
            case DrawCommand::Kind::Triangles: {
                // A clip that is too deep did not turn colour writes off, so its stencil shapes
                // would show on screen if drawn.
                if (c.indexCount == 0 || (stencilPhase && skipStencil)) break;
                // With a threshold of 1 or more the whole shape marks the stencil, transparent
                // pixels included.
                const bool alphaTest = stencilPhase && threshold < 1.f;
                useProgram(alphaTest ? _alphaTest : _plain);
                if (alphaTest) _gl.Uniform1f(_alphaTest.threshold, threshold);
                const GpuTexture& texture = bind(c.texture);
                _gl.Uniform2f(_program->texelScale, texture.invWidth, texture.invHeight);
                if (static_cast<int>(c.blend) != blend) {
                    blend = static_cast<int>(c.blend);
                    _gl.BlendFunc(GL_ONE, c.blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                }
                // Indices count from the command's first vertex, and ES 2.0 has no base vertex for
                // draws, so the attribute pointers are moved instead: with firstVertex 100, index
                // 0 reads vertex 100. This also lets 16-bit indices serve a larger buffer.
                const size_t base = static_cast<size_t>(c.firstVertex) * sizeof(Vertex);
                _gl.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                        reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
                _gl.VertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                        reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
                // Normalised, so colour bytes 0..255 reach the shader as 0..1.
                _gl.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                        reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
                _gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint16_t)));
                break;
            }
            case DrawCommand::Kind::ClipBegin: {
                stencilPhase = true;
                threshold = c.alphaThreshold;
                skipStencil = c.clipLevel > kMaxClipLevels;
                if (skipStencil) break;
                // Levels start at 1: level 3 owns bit 4. The stencil mask confines the clear and
                // the writes below to that bit, keeping the marks of the enclosing clips.
                const GLuint bit = 1u << (c.clipLevel - 1);
                _gl.Enable(GL_STENCIL_TEST);
                _gl.StencilMask(bit);
                // An inverted clip starts with its bit set everywhere and the shapes clear it; a
                // normal one starts clear and the shapes set it.
                _gl.ClearStencil(c.inverted ? 0xFF : 0);
                _gl.Clear(GL_STENCIL_BUFFER_BIT);
                _gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                // Every stencil pixel drawn fails the test and so writes the bit.
                _gl.StencilFunc(GL_NEVER, c.inverted ? 0 : 0xFF, bit);
                _gl.StencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
                break;
            }
            case DrawCommand::Kind::ClipContent:
                stencilPhase = false;
                _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                // A clip past the eighth level leaves the stencil test as it was, so its content
                // is limited by the clips around it.
                if (!skipStencil) clipContentState(c.clipLevel);
                skipStencil = false;
                break;
            case DrawCommand::Kind::ClipEnd:
                stencilPhase = false;
                skipStencil = false;
                _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                // The level here is the number of clips still in force, and 0 ends stencil
                // testing.
                clipContentState(c.clipLevel);
                break;
            case DrawCommand::Kind::ScissorBegin:
            case DrawCommand::Kind::ScissorEnd: scissorState(c); break;
        }
    }
    _gl.Disable(GL_SCISSOR_TEST);
    _gl.Disable(GL_STENCIL_TEST);
}

// Copies the framebuffer out as RGBA with the top row first. On failure rgba is left untouched,
// though width and height may already be set.
bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!_ready) return false;
    width = _width;
    height = _height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    _gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    _gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (_gl.GetError() != GL_NO_ERROR) return false;
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first: with a height of 3, output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
    // Blending leaves varying alpha in the framebuffer; the copy is made fully opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace engine

#pragma once
// The draw commands of one frame, as the drawing pass emits them and a
// renderer backend consumes them.
//
// Geometry is triangles in world (design) space. Quads and meshes go into
// shared vertex and index arrays; consecutive ones with the same texture and
// blend are merged into one Triangles command (one draw call), and a clip or
// scissor boundary ends a batch. Indices are relative to their command's
// first vertex (16 bits, as OpenGL ES 2.0 requires), so a batch holds at most
// 65535 vertices.
//
// Texture coordinates are in texture pixels, rows from the top; the renderer
// divides by the texture's size. A null texture is plain white, so the
// vertex colour alone is drawn. Vertex colours are premultiplied by alpha.
//
// Clips: beginClip(), then the stencil's geometry, then beginClipContent(),
// then the clipped content, then endClip(). Stencil pixels with alpha above
// the threshold pass (a threshold of 1 or more: every drawn pixel), or,
// inverted, the ones that do not; clips nest, each level inside the ones
// around it. Scissors: beginScissor(world rectangle) ... endScissor(); nested
// rectangles intersect. The queue pairs them: each command carries the state
// it sets, so a renderer needs no stack of its own.
//
// The queue holds a reference to each texture its commands name, so a kept
// frame can be drawn again after its nodes are gone.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"
#include "engine/nodes/texture.h"
#include "engine/render/blend.h"

namespace engine {

struct Vertex {
    float x = 0.f, y = 0.f;   // world (design) space
    float u = 0.f, v = 0.f;   // texture pixels, rows from the top
    Color4B color;            // premultiplied
};

struct DrawCommand {
    enum class Kind : uint8_t {
        Triangles,     // texture, blend, vertex and index ranges
        ClipBegin,     // clipLevel (1 = outermost), alphaThreshold, inverted; stencil geometry follows
        ClipContent,   // clipLevel; the clipped content follows
        ClipEnd,       // clipLevel = the level that is back in force (0: none)
        ScissorBegin,  // scissor: the rectangle in force (the intersection of the open ones)
        ScissorEnd,    // scissorOn and scissor: what is back in force
    };
    Kind kind = Kind::Triangles;
    Blend blend = Blend::Normal;
    bool inverted = false;
    bool scissorOn = false;
    uint8_t clipLevel = 0;
    float alphaThreshold = 1.f;
    const Texture* texture = nullptr;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;
    Rect scissor;
};

// What a frame would draw.
struct FrameStats {
    unsigned drawCalls = 0;   // Triangles commands
    unsigned quads = 0;
    unsigned meshes = 0;
    unsigned vertices = 0;
    unsigned triangles = 0;
    unsigned clips = 0;
    unsigned scissors = 0;
};

class RenderQueue {
public:
    static constexpr uint32_t kMaxBatchVertices = 65535;

    // Starts a new frame; the arrays keep their capacity.
    void clear();

    // A quad: four vertices to fill in the order bottom-left, bottom-right,
    // top-left, top-right (two triangles). Valid until the next add.
    Vertex* addQuad(const Texture* texture, Blend blend);
    // Triangles over `vertexCount` vertices to fill; `indices` index them
    // from 0. Null when the mesh is empty or too large for one batch.
    Vertex* addMesh(const Texture* texture, Blend blend, uint32_t vertexCount, std::span<const uint16_t> indices);
    // A triangle fan around vertex 0 (convex shapes, sweeps): `vertexCount`
    // vertices to fill, at least 3.
    Vertex* addFan(const Texture* texture, Blend blend, uint32_t vertexCount);

    void beginClip(float alphaThreshold, bool inverted);
    void beginClipContent();
    void endClip();
    // `worldRect` in design space.
    void beginScissor(const Rect& worldRect);
    void endScissor();

    const std::vector<DrawCommand>& commands() const { return _commands; }
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<uint16_t>& indices() const { return _indices; }
    const FrameStats& stats() const { return _stats; }
    int clipDepth() const { return static_cast<int>(_clipDepth); }

private:
    // The batch new geometry of this kind joins, with `vertexCount` more vertices.
    DrawCommand& batchFor(const Texture* texture, Blend blend, uint32_t vertexCount);
    DrawCommand& push(DrawCommand::Kind kind);

    std::vector<DrawCommand> _commands;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    std::vector<Rect> _scissors;
    std::vector<RefPtr<Texture>> _textures;  // the ones the commands name
    FrameStats _stats;
    uint8_t _clipDepth = 0;
};

}  // namespace engine

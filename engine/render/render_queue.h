#pragma once
// The draw commands of one frame, as the drawing pass emits them and a
// renderer backend consumes them.
//
// Geometry is triangles in world (design) space, its vertices in one array
// in the order emitted. Each Triangles command is one draw call of one
// texture and blend. Geometry joins the last command when that has its
// texture and blend; otherwise it may join an earlier command of its texture
// and blend when nothing drawn since overlaps it (so the picture is the same,
// and a sheet's sprites stay one batch around an effect drawn over one of
// them). A clip or scissor boundary ends every batch.
//
// Indices are 16 bits (as OpenGL ES 2.0 requires) and count from the
// command's firstVertex, the start of a run of at most 65535 vertices; a
// frame with more vertices starts a new run, and commands never span runs.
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

// Plain data: made in bulk and filled by the caller.
struct Vertex {
    float x, y;      // world (design) space
    float u, v;      // texture pixels, rows from the top
    Color4B color;   // premultiplied
};

struct DrawCommand {
    enum class Kind : uint8_t {
        Triangles,     // texture, blend, vertex run and index range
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
    uint32_t firstVertex = 0;  // where the vertex run starts; indices count from here
    uint32_t vertexCount = 0;  // vertices the command draws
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
    static constexpr uint32_t kMaxRunVertices = 65535;

    // Starts a new frame; the arrays keep their capacity.
    void clear();

    // A quad: four vertices to fill in the order bottom-left, bottom-right,
    // top-left, top-right (two triangles). Valid until the next call.
    Vertex* addQuad(const Texture* texture, Blend blend);
    // Triangles over `vertexCount` vertices to fill; `indices` index them
    // from 0. Null when the mesh is empty or too large for one run.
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

    const std::vector<DrawCommand>& commands() const;
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<uint16_t>& indices() const;
    const FrameStats& stats() const;
    int clipDepth() const { return static_cast<int>(_clipDepth); }

private:
    enum class Shape : uint8_t { None, Quad, Fan, Mesh };
    // A batch being built: its indices and the box its geometry covers.
    struct Batch {
        std::vector<uint16_t> indices;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };

    // Room for `count` more vertices in the current run.
    Vertex* reserve(uint32_t count);
    // Puts the geometry added last into a batch (the filled vertices give its box).
    void place() const;
    DrawCommand& push(DrawCommand::Kind kind);
    // Lays the batches' indices out in command order.
    void settle() const;

    mutable std::vector<DrawCommand> _commands;
    mutable std::vector<uint32_t> _batchOf;   // per command: its batch, or UINT32_MAX
    mutable std::vector<Batch> _batches;      // a pool; the first _batchCount are in use
    mutable size_t _batchCount = 0;
    std::vector<Vertex> _vertices;
    mutable std::vector<uint16_t> _indices;
    mutable bool _settled = true;
    uint32_t _runStart = 0;
    // The geometry added last, not placed yet.
    mutable Shape _pendingShape = Shape::None;
    const Texture* _pendingTexture = nullptr;
    Blend _pendingBlend = Blend::Normal;
    uint32_t _pendingFirst = 0, _pendingCount = 0;
    std::vector<uint16_t> _pendingMesh;
    std::vector<Rect> _scissors;
    mutable std::vector<RefPtr<Texture>> _textures;  // the ones the commands name
    mutable FrameStats _stats;
    uint8_t _clipDepth = 0;
};

}  // namespace engine

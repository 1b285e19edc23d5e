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

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"
#include "engine/nodes/texture.h"
#include "engine/render/blend.h"

namespace engine {

// Plain data: made in bulk and filled by the caller.
struct Vertex {
    float x, y;     // world (design) space
    float u, v;     // texture pixels, rows from the top
    Color4B color;  // premultiplied
};

// A box in world space; empty by default.
struct WorldBox {
    static constexpr float kFar = std::numeric_limits<float>::infinity();
    float minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;

    bool empty() const { return minX > maxX; }
    bool overlaps(const WorldBox& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
    void extend(const WorldBox& o) {
        minX = std::min(minX, o.minX);
        minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX);
        maxY = std::max(maxY, o.maxY);
    }
    void extend(float x, float y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// A quad ready to draw: its vertices in world space in the order
// bottom-left, bottom-right, top-left, top-right (two triangles), and the
// box they cover.
struct WorldQuad {
    Vertex corners[4];
    WorldBox box;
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
    unsigned drawCalls = 0;  // Triangles commands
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

    // A quad covering `box`: four vertices to fill in the order bottom-left,
    // bottom-right, top-left, top-right (two triangles). Valid until the
    // next call.
    Vertex* addQuad(const Texture* texture, Blend blend, const WorldBox& box) {
        // Most often the quad goes on from the quads placed last, in their
        // batch: the one it would join, as nothing drawn since overlaps it.
        if (_vertexCount != _openEnd || texture != _openTexture || blend != _openBlend ||
            _vertexCount + 4 > _openLimit || _passedOver.overlaps(box))
            return placeQuad(texture, blend, box);
        Vertex* v = &_vertices[_vertexCount];
        _vertexCount += 4;
        _openEnd = _vertexCount;
        _settled = false;
        ++_stats.quads;
        Batch& batch = _batches[_openBatch];
        batch.box.extend(box);
        _spans[batch.tail].count += 4;
        _commands[_openBatch].vertexCount += 4;
        return v;
    }
    // A quad with its vertices made.
    void addQuad(const Texture* texture, Blend blend, const WorldQuad& quad) {
        std::memcpy(addQuad(texture, blend, quad.box), quad.corners, sizeof quad.corners);
    }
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
    std::span<const Vertex> vertices() const { return {_vertices.data(), _vertexCount}; }
    std::span<const uint16_t> indices() const;
    const FrameStats& stats() const;
    int clipDepth() const { return static_cast<int>(_clipDepth); }

private:
    enum class Shape : uint8_t { None, Quad, Fan, Mesh };
    static constexpr uint32_t kNoSpan = UINT32_MAX;
    static constexpr uint32_t kNotOpen = UINT32_MAX;
    // A stretch of one batch's geometry: `count` vertices from `first` of one
    // shape (quads drawn one after another share a span); a mesh's indices
    // are `meshCount` from `meshAt` of the mesh indices. Spans of a batch are
    // linked in the order drawn; indices are laid out from them when read.
    struct Span {
        uint32_t first = 0, count = 0;
        uint32_t meshAt = 0, meshCount = 0;
        uint32_t next = kNoSpan;
        Shape shape = Shape::None;
    };
    // Per command: for geometry, the box it covers and its spans.
    struct Batch {
        WorldBox box;
        uint32_t head = kNoSpan, tail = kNoSpan;
    };

    // A quad that does not go on from the quads placed last.
    Vertex* placeQuad(const Texture* texture, Blend blend, const WorldBox& box);
    // Room for `count` more vertices in the current run.
    Vertex* reserve(uint32_t count);
    // A new run of vertices from here on.
    void startRun();
    // The storage for vertices from `_vertexCount` on, grown to hold `count` more.
    Vertex* room(uint32_t count) {
        if (_vertexRoom - _vertexCount < count) grow(count);
        return &_vertices[_vertexCount];
    }
    void grow(uint32_t count);
    // Puts the fan or mesh added last into a batch.
    void place() const {
        if (_pendingShape != Shape::None) placePending();
    }
    void placePending() const;
    // Puts `span`, covering `box`, into a batch of the texture and blend:
    // the last one in this run with nothing since that overlaps the box,
    // within a few batches and no clip or scissor boundary; else a new one.
    void join(const Texture* texture, Blend blend, const Span& span, const WorldBox& box) const;
    DrawCommand& push(DrawCommand::Kind kind);
    // Lays the batches' indices out in command order.
    void settle() const;

    mutable std::vector<DrawCommand> _commands;
    mutable std::vector<Batch> _batches;  // one per command
    mutable std::vector<Span> _spans;
    std::vector<uint16_t> _meshIndices;
    std::vector<Vertex> _vertices;  // the first _vertexCount are the frame's; the rest is room
    uint32_t _vertexCount = 0;
    uint32_t _vertexRoom = 0;                // _vertices.size()
    mutable std::vector<uint16_t> _indices;  // the first _indexCount are the frame's; the rest is room
    mutable size_t _indexCount = 0;
    mutable bool _settled = true;
    uint32_t _runStart = 0;
    // The fan or mesh added last, not placed yet.
    mutable Shape _pendingShape = Shape::None;
    const Texture* _pendingTexture = nullptr;
    Blend _pendingBlend = Blend::Normal;
    uint32_t _pendingFirst = 0, _pendingCount = 0;
    uint32_t _pendingMeshAt = 0, _pendingMeshCount = 0;
    // The quads placed last: their batch, where they end (kNotOpen when
    // other geometry or a command came since) and the box of the batches
    // after theirs, which they were drawn over.
    mutable const Texture* _openTexture = nullptr;
    mutable Blend _openBlend = Blend::Normal;
    mutable size_t _openBatch = 0;
    mutable uint32_t _openEnd = kNotOpen;
    // Where they may go on to: the end of their run's room and of the room
    // the vertex storage has.
    mutable uint32_t _openLimit = 0;
    mutable WorldBox _passedOver;
    std::vector<Rect> _scissors;
    mutable std::vector<RefPtr<Texture>> _textures;  // the ones the commands name
    // Counted as geometry comes; the vertices and triangles are made up when read.
    mutable FrameStats _stats;
    unsigned _meshTriangles = 0;
    uint8_t _clipDepth = 0;
};

}  // namespace engine

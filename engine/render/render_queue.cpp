/*
 * Collects a frame's geometry and state changes in drawing order, and builds the index buffer only
 * when it is read. Geometry may join an earlier batch of its texture and blend if it overlaps none
 * of the batches it jumps over, which saves draw calls and keeps the picture. Meshes and fans wait
 * as pending until the next operation, because their box needs the vertices the caller writes
 * after the add call returns. Indices are 16-bit and count from the start of a run, so vertices
 * are split into runs of limited length.
 */
#include "engine/render/render_queue.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {

// How many batches back geometry may go to join one of its texture and blend.
constexpr size_t kLookBack = 8;

// Rectangles that do not meet give a zero size, never a negative one: 0..10 with 20..30 gives
// width 0.
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX());
    const float y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX());
    const float y1 = std::min(a.maxY(), b.maxY());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

}  // namespace

// The vertex and index storage keeps its size for the next frame; the counts tell how much is in
// use.
void RenderQueue::clear() {
    _commands.clear();
    _batches.clear();
    _spans.clear();
    _meshIndices.clear();
    _vertexCount = 0;
    _indexCount = 0;
    _settled = true;
    _runStart = 0;
    _pendingShape = Shape::None;
    _openEnd = kNotOpen;
    _scissors.clear();
    _textures.clear();
    _stats = {};
    _meshTriangles = 0;
    _clipDepth = 0;
}

DrawCommand& RenderQueue::push(DrawCommand::Kind kind) {
    // Pending geometry was added before this command, so it must be placed in front of it.
    place();
    _openEnd = kNotOpen;
    _settled = false;
    DrawCommand& c = _commands.emplace_back();
    // Each command has its batch at the same index, even one that draws nothing; join and settle
    // rely on this.
    _batches.emplace_back();
    c.kind = kind;
    c.firstVertex = _runStart;
    c.clipLevel = _clipDepth;
    return c;
}

// Earlier batches take no more geometry after this, since join stops at a command with another
// first vertex.
void RenderQueue::startRun() {
    _runStart = _vertexCount;
    _openEnd = kNotOpen;
}

// At least doubles the storage: 100 vertices used of 128 and 50 more wanted gives 256. Growing can
// move the vertices, so a pointer from an earlier add call must not be kept past the next one.
void RenderQueue::grow(uint32_t count) {
    _vertices.resize(std::max<size_t>(_vertexCount + size_t{count}, _vertices.size() * 2));
    _vertexRoom = static_cast<uint32_t>(_vertices.size());
}

Vertex* RenderQueue::reserve(uint32_t count) {
    // Placed before a new run can start: the pending vertices belong to the old run, and the
    // fields below would overwrite them.
    place();
    if (_vertexCount - _runStart + count > kMaxRunVertices) startRun();
    _settled = false;
    Vertex* v = room(count);
    _pendingFirst = _vertexCount;
    _pendingCount = count;
    _vertexCount += count;
    return v;
}

// The caller supplies the box, so a quad joins its batch at once, before its vertices are written.
Vertex* RenderQueue::placeQuad(const Texture* texture, Blend blend, const WorldBox& box) {
    place();
    const uint32_t first = _vertexCount;
    if (first - _runStart + 4 > kMaxRunVertices) startRun();
    _settled = false;
    Vertex* v = room(4);
    _vertexCount = first + 4;
    ++_stats.quads;
    join(texture, blend, {first, 4, 0, 0, kNoSpan, Shape::Quad}, box);
    return v;
}

Vertex* RenderQueue::addMesh(const Texture* texture, Blend blend, uint32_t vertexCount,
                             std::span<const uint16_t> indices) {
    if (vertexCount == 0 || indices.size() < 3) return nullptr;
    if (vertexCount > kMaxRunVertices) {
        log("RenderQueue: a mesh of %u vertices is too large to draw", vertexCount);
        return nullptr;
    }
    Vertex* v = reserve(vertexCount);
    _pendingShape = Shape::Mesh;
    _pendingTexture = texture;
    _pendingBlend = blend;
    // A last incomplete triangle is dropped: 7 indices give 6.
    const size_t usable = indices.size() - indices.size() % 3;
    _pendingMeshAt = static_cast<uint32_t>(_meshIndices.size());
    _pendingMeshCount = static_cast<uint32_t>(usable);
    // Indices are copied, so the caller's array may go away, and clamped to the mesh's own
    // vertices: 9 in a mesh of 4 becomes 3.
    for (size_t i = 0; i < usable; ++i)
        _meshIndices.push_back(static_cast<uint16_t>(std::min<uint32_t>(indices[i], vertexCount - 1)));
    ++_stats.meshes;
    _meshTriangles += static_cast<unsigned>(usable / 3);
    return v;
}

Vertex* RenderQueue::addFan(const Texture* texture, Blend blend, uint32_t vertexCount) {
    if (vertexCount < 3) return nullptr;
    if (vertexCount > kMaxRunVertices) {
        log("RenderQueue: a fan of %u vertices is too large to draw", vertexCount);
        return nullptr;
    }
    Vertex* v = reserve(vertexCount);
    _pendingShape = Shape::Fan;
    _pendingTexture = texture;
    _pendingBlend = blend;
    ++_stats.meshes;
    // The indices themselves are made in settle; a fan of 5 vertices makes 3 triangles.
    _meshTriangles += vertexCount - 2;
    return v;
}

// Runs once the caller has filled the vertices. For a fan the mesh fields may be left from an
// earlier mesh, but settle reads them for meshes alone.
void RenderQueue::placePending() const {
    const Shape shape = _pendingShape;
    _pendingShape = Shape::None;
    WorldBox box;
    for (uint32_t i = _pendingFirst; i < _pendingFirst + _pendingCount; ++i) box.extend(_vertices[i].x, _vertices[i].y);
    join(_pendingTexture, _pendingBlend,
         {_pendingFirst, _pendingCount, _pendingMeshAt, _pendingMeshCount, kNoSpan, shape}, box);
}

// With batches of textures A then B, new geometry of A goes into the first batch if it is clear of
// B's box, and is then drawn before B; if they overlap it needs a new batch on top.
void RenderQueue::join(const Texture* texture, Blend blend, const Span& span, const WorldBox& box) const {
    size_t target = _commands.size();
    WorldBox passed;
    for (size_t back = 0; back < kLookBack && back < _commands.size(); ++back) {
        const size_t i = _commands.size() - 1 - back;
        const DrawCommand& c = _commands[i];
        // Moving geometry across a clip or scissor command would change what cuts it, and another
        // run has another index base.
        if (c.kind != DrawCommand::Kind::Triangles || c.firstVertex != _runStart) break;
        // Tested before the overlap, since geometry may overlap its own batch: order inside a
        // batch is kept.
        if (c.texture == texture && c.blend == blend) {
            target = i;
            break;
        }
        if (_batches[i].box.overlaps(box)) break;
        passed.extend(_batches[i].box);
    }
    // Quads that follow these may go on in the same batch (see addQuad).
    _passedOver = target == _commands.size() ? WorldBox() : passed;
    _openTexture = texture;
    _openBlend = blend;
    _openBatch = target;
    _openEnd = span.shape == Shape::Quad ? span.first + span.count : kNotOpen;
    // Up to this vertex, more quads need neither a new run nor larger storage.
    _openLimit = std::min(_runStart + kMaxRunVertices, _vertexRoom);
    if (target == _commands.size()) {
        DrawCommand& c = _commands.emplace_back();
        c.kind = DrawCommand::Kind::Triangles;
        c.texture = texture;
        c.blend = blend;
        c.firstVertex = _runStart;
        c.clipLevel = _clipDepth;
        _batches.emplace_back();
        ++_stats.drawCalls;
        // The reference keeps the texture alive until the queue is cleared. Only the last one held
        // is compared, so a texture can be listed more than once.
        if (texture && (_textures.empty() || _textures.back().get() != texture))
            _textures.emplace_back(const_cast<Texture*>(texture));
    }
    _commands[target].vertexCount += span.count;
    Batch& batch = _batches[target];
    batch.box.extend(box);
    // Quads right after the batch's last quads lengthen its span.
    if (batch.tail != kNoSpan) {
        Span& tail = _spans[batch.tail];
        if (span.shape == Shape::Quad && tail.shape == Shape::Quad && tail.first + tail.count == span.first) {
            tail.count += span.count;
            return;
        }
    }
    // Spans of different batches mix in one array, so each batch links its own in the order they
    // joined.
    const auto at = static_cast<uint32_t>(_spans.size());
    _spans.push_back(span);
    if (batch.tail == kNoSpan) batch.head = at;
    else _spans[batch.tail].next = at;
    batch.tail = at;
}

// Does nothing until something has been added since the last call.
void RenderQueue::settle() const {
    place();
    if (_settled) return;
    _settled = true;
    // 3 quads and a fan of 5 vertices make 6 + 3 triangles, so 27 indices. The storage is sized
    // before the raw write pointer is taken, as a later resize could move it.
    _indexCount = (size_t{_stats.quads} * 2 + _meshTriangles) * 3;
    if (_indices.size() < _indexCount) _indices.resize(_indexCount);
    uint16_t* out = _indices.data();
    for (size_t i = 0; i < _commands.size(); ++i) {
        DrawCommand& c = _commands[i];
        c.firstIndex = static_cast<uint32_t>(out - _indices.data());
        for (uint32_t s = _batches[i].head; s != kNoSpan; s = _spans[s].next) {
            const Span& span = _spans[s];
            // Relative to the run: a span at vertex 1200 in a run from 1000 has base 200.
            const auto base = static_cast<uint16_t>(span.first - c.firstVertex);
            switch (span.shape) {
                case Shape::Quad:
                    // The two triangles of each quad: 0 1 2 and 2 1 3.
                    for (uint32_t q = 0; q < span.count; q += 4, out += 6) {
                        const auto at = static_cast<uint16_t>(base + q);
                        const auto one = static_cast<uint16_t>(at + 1), two = static_cast<uint16_t>(at + 2);
                        out[0] = at;
                        out[1] = one;
                        out[2] = two;
                        out[3] = two;
                        out[4] = one;
                        out[5] = static_cast<uint16_t>(at + 3);
                    }
                    break;
                case Shape::Fan:
                    // Five vertices give 0 1 2, 0 2 3 and 0 3 4.
                    for (uint32_t k = 1; k + 1 < span.count; ++k) {
                        *out++ = base;
                        *out++ = static_cast<uint16_t>(base + k);
                        *out++ = static_cast<uint16_t>(base + k + 1);
                    }
                    break;
                case Shape::Mesh:
                    for (uint32_t k = 0; k < span.meshCount; ++k)
                        *out++ = static_cast<uint16_t>(base + _meshIndices[span.meshAt + k]);
                    break;
                case Shape::None: break;
            }
        }
        // Clip and scissor commands have no spans and end with a count of 0.
        c.indexCount = static_cast<uint32_t>(out - _indices.data()) - c.firstIndex;
    }
}

const std::vector<DrawCommand>& RenderQueue::commands() const {
    settle();
    return _commands;
}

std::span<const uint16_t> RenderQueue::indices() const {
    settle();
    return {_indices.data(), _indexCount};
}

const FrameStats& RenderQueue::stats() const {
    // Placing can open a batch and so raise the draw calls; the indices are not needed for the
    // figures.
    place();
    _stats.vertices = _vertexCount;
    _stats.triangles = _stats.quads * 2 + _meshTriangles;
    return _stats;
}

void RenderQueue::beginClip(float alphaThreshold, bool inverted) {
    if (_clipDepth == UINT8_MAX) return;
    // Pending geometry must be recorded at the outer level, so it is placed before the depth
    // rises.
    place();
    ++_clipDepth;
    DrawCommand& c = push(DrawCommand::Kind::ClipBegin);
    c.alphaThreshold = alphaThreshold;
    c.inverted = inverted;
    ++_stats.clips;
}

// Searches back for the latest opening at this depth. Clips nested in the stencil geometry have a
// higher level and are passed over.
void RenderQueue::beginClipContent() {
    if (_clipDepth == 0) return;
    DrawCommand& c = push(DrawCommand::Kind::ClipContent);
    // The content command repeats the clip's settings for the renderer.
    for (auto it = _commands.rbegin() + 1; it != _commands.rend(); ++it)
        if (it->kind == DrawCommand::Kind::ClipBegin && it->clipLevel == _clipDepth) {
            c.alphaThreshold = it->alphaThreshold;
            c.inverted = it->inverted;
            break;
        }
}

void RenderQueue::endClip() {
    if (_clipDepth == 0) return;
    // Pending geometry still belongs inside the clip. The end command then carries the outer
    // level: closing the first clip records 0.
    place();
    --_clipDepth;
    push(DrawCommand::Kind::ClipEnd);
}

void RenderQueue::beginScissor(const Rect& worldRect) {
    // An inner scissor can only narrow the outer one: 50..150 inside 0..100 leaves 50..100.
    const Rect inForce = _scissors.empty() ? worldRect : intersection(_scissors.back(), worldRect);
    _scissors.push_back(inForce);
    DrawCommand& c = push(DrawCommand::Kind::ScissorBegin);
    c.scissorOn = true;
    c.scissor = inForce;
    ++_stats.scissors;
}

void RenderQueue::endScissor() {
    if (_scissors.empty()) return;
    _scissors.pop_back();
    DrawCommand& c = push(DrawCommand::Kind::ScissorEnd);
    // The rectangle of the enclosing scissor comes back into force, or none after the outermost.
    c.scissorOn = !_scissors.empty();
    if (c.scissorOn) c.scissor = _scissors.back();
}

}  // namespace engine

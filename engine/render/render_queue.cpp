#include "engine/render/render_queue.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
// How many batches back geometry may go to join one of its texture and blend.
constexpr size_t kLookBack = 8;
constexpr uint32_t kNoBatch = UINT32_MAX;

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX());
    const float y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX());
    const float y1 = std::min(a.maxY(), b.maxY());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

}  // namespace

void RenderQueue::clear() {
    _commands.clear();
    _batchOf.clear();
    for (size_t i = 0; i < _batchCount; ++i) _batches[i].indices.clear();
    _batchCount = 0;
    _vertices.clear();
    _indices.clear();
    _settled = true;
    _runStart = 0;
    _pendingShape = Shape::None;
    _scissors.clear();
    _textures.clear();
    _stats = {};
    _clipDepth = 0;
}

DrawCommand& RenderQueue::push(DrawCommand::Kind kind) {
    place();
    _settled = false;
    DrawCommand& c = _commands.emplace_back();
    _batchOf.push_back(kNoBatch);
    c.kind = kind;
    c.firstVertex = _runStart;
    c.clipLevel = _clipDepth;
    return c;
}

Vertex* RenderQueue::reserve(uint32_t count) {
    place();
    if (_vertices.size() - _runStart + count > kMaxRunVertices) _runStart = static_cast<uint32_t>(_vertices.size());
    _settled = false;
    const size_t at = _vertices.size();
    _vertices.resize(at + count);
    _pendingFirst = static_cast<uint32_t>(at);
    _pendingCount = count;
    return &_vertices[at];
}

Vertex* RenderQueue::addQuad(const Texture* texture, Blend blend) {
    Vertex* v = reserve(4);
    _pendingShape = Shape::Quad;
    _pendingTexture = texture;
    _pendingBlend = blend;
    ++_stats.quads;
    _stats.vertices += 4;
    _stats.triangles += 2;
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
    const size_t usable = indices.size() - indices.size() % 3;
    _pendingMesh.clear();
    for (size_t i = 0; i < usable; ++i)
        _pendingMesh.push_back(static_cast<uint16_t>(std::min<uint32_t>(indices[i], vertexCount - 1)));
    ++_stats.meshes;
    _stats.vertices += vertexCount;
    _stats.triangles += static_cast<unsigned>(usable / 3);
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
    _stats.vertices += vertexCount;
    _stats.triangles += vertexCount - 2;
    return v;
}

void RenderQueue::place() const {
    if (_pendingShape == Shape::None) return;
    const Shape shape = _pendingShape;
    _pendingShape = Shape::None;
    const Vertex* v = &_vertices[_pendingFirst];
    float minX = v[0].x, maxX = minX;
    float minY = v[0].y, maxY = minY;
    for (uint32_t i = 1; i < _pendingCount; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    // The batch it joins: the last one of its texture and blend in this run
    // with nothing since that overlaps it, within a few batches and no clip
    // or scissor boundary.
    size_t target = _commands.size();
    for (size_t back = 0; back < kLookBack && back < _commands.size(); ++back) {
        const size_t i = _commands.size() - 1 - back;
        const DrawCommand& c = _commands[i];
        if (c.kind != DrawCommand::Kind::Triangles || c.firstVertex != _runStart) break;
        if (c.texture == _pendingTexture && c.blend == _pendingBlend) {
            target = i;
            break;
        }
        const Batch& b = _batches[_batchOf[i]];
        if (minX < b.maxX && b.minX < maxX && minY < b.maxY && b.minY < maxY) break;
    }
    if (target == _commands.size()) {
        DrawCommand& c = _commands.emplace_back();
        c.kind = DrawCommand::Kind::Triangles;
        c.texture = _pendingTexture;
        c.blend = _pendingBlend;
        c.firstVertex = _runStart;
        c.clipLevel = _clipDepth;
        if (_batchCount == _batches.size()) _batches.emplace_back();
        _batchOf.push_back(static_cast<uint32_t>(_batchCount));
        Batch& fresh = _batches[_batchCount++];
        fresh.minX = minX;
        fresh.minY = minY;
        fresh.maxX = maxX;
        fresh.maxY = maxY;
        ++_stats.drawCalls;
        if (_pendingTexture && (_textures.empty() || _textures.back().get() != _pendingTexture))
            _textures.emplace_back(const_cast<Texture*>(_pendingTexture));
    }
    _commands[target].vertexCount += _pendingCount;
    Batch& batch = _batches[_batchOf[target]];
    batch.minX = std::min(batch.minX, minX);
    batch.minY = std::min(batch.minY, minY);
    batch.maxX = std::max(batch.maxX, maxX);
    batch.maxY = std::max(batch.maxY, maxY);
    const auto base = static_cast<uint16_t>(_pendingFirst - _runStart);
    std::vector<uint16_t>& out = batch.indices;
    const size_t at = out.size();
    switch (shape) {
        case Shape::Quad: {
            out.resize(at + 6);
            uint16_t* o = &out[at];
            for (int i = 0; i < 6; ++i) o[i] = static_cast<uint16_t>(base + kQuadIndices[i]);
            break;
        }
        case Shape::Fan: {
            out.resize(at + 3 * (_pendingCount - 2));
            uint16_t* o = &out[at];
            for (uint32_t i = 1; i + 1 < _pendingCount; ++i) {
                *o++ = base;
                *o++ = static_cast<uint16_t>(base + i);
                *o++ = static_cast<uint16_t>(base + i + 1);
            }
            break;
        }
        case Shape::Mesh:
            for (uint16_t i : _pendingMesh) out.push_back(static_cast<uint16_t>(base + i));
            break;
        case Shape::None:
            break;
    }
}

void RenderQueue::settle() const {
    place();
    if (_settled) return;
    _settled = true;
    _indices.clear();
    for (size_t i = 0; i < _commands.size(); ++i) {
        DrawCommand& c = _commands[i];
        if (_batchOf[i] == kNoBatch) {
            c.firstIndex = static_cast<uint32_t>(_indices.size());
            continue;
        }
        const std::vector<uint16_t>& own = _batches[_batchOf[i]].indices;
        c.firstIndex = static_cast<uint32_t>(_indices.size());
        c.indexCount = static_cast<uint32_t>(own.size());
        _indices.insert(_indices.end(), own.begin(), own.end());
    }
}

const std::vector<DrawCommand>& RenderQueue::commands() const {
    settle();
    return _commands;
}

const std::vector<uint16_t>& RenderQueue::indices() const {
    settle();
    return _indices;
}

const FrameStats& RenderQueue::stats() const {
    place();
    return _stats;
}

void RenderQueue::beginClip(float alphaThreshold, bool inverted) {
    if (_clipDepth == UINT8_MAX) return;
    place();
    ++_clipDepth;
    DrawCommand& c = push(DrawCommand::Kind::ClipBegin);
    c.alphaThreshold = alphaThreshold;
    c.inverted = inverted;
    ++_stats.clips;
}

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
    place();
    --_clipDepth;
    push(DrawCommand::Kind::ClipEnd);
}

void RenderQueue::beginScissor(const Rect& worldRect) {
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
    c.scissorOn = !_scissors.empty();
    if (c.scissorOn) c.scissor = _scissors.back();
}

}  // namespace engine

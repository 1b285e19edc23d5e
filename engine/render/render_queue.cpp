#include "engine/render/render_queue.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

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
    _vertices.clear();
    _indices.clear();
    _scissors.clear();
    _textures.clear();
    _stats = {};
    _clipDepth = 0;
}

DrawCommand& RenderQueue::push(DrawCommand::Kind kind) {
    DrawCommand& c = _commands.emplace_back();
    c.kind = kind;
    c.firstVertex = static_cast<uint32_t>(_vertices.size());
    c.firstIndex = static_cast<uint32_t>(_indices.size());
    c.clipLevel = _clipDepth;
    return c;
}

DrawCommand& RenderQueue::batchFor(const Texture* texture, Blend blend, uint32_t vertexCount) {
    if (!_commands.empty()) {
        DrawCommand& last = _commands.back();
        if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture && last.blend == blend &&
            last.vertexCount + vertexCount <= kMaxBatchVertices)
            return last;
    }
    DrawCommand& c = push(DrawCommand::Kind::Triangles);
    c.texture = texture;
    if (texture && (_textures.empty() || _textures.back().get() != texture))
        _textures.emplace_back(const_cast<Texture*>(texture));
    c.blend = blend;
    ++_stats.drawCalls;
    return c;
}

Vertex* RenderQueue::addQuad(const Texture* texture, Blend blend) {
    DrawCommand& batch = batchFor(texture, blend, 4);
    const auto base = static_cast<uint16_t>(batch.vertexCount);
    for (uint16_t i : kQuadIndices) _indices.push_back(static_cast<uint16_t>(base + i));
    batch.vertexCount += 4;
    batch.indexCount += 6;
    ++_stats.quads;
    _stats.vertices += 4;
    _stats.triangles += 2;
    const size_t at = _vertices.size();
    _vertices.resize(at + 4);
    return &_vertices[at];
}

Vertex* RenderQueue::addMesh(const Texture* texture, Blend blend, uint32_t vertexCount,
                             std::span<const uint16_t> indices) {
    if (vertexCount == 0 || indices.size() < 3) return nullptr;
    if (vertexCount > kMaxBatchVertices) {
        log("RenderQueue: a mesh of %u vertices is too large to draw", vertexCount);
        return nullptr;
    }
    DrawCommand& batch = batchFor(texture, blend, vertexCount);
    const auto base = static_cast<uint16_t>(batch.vertexCount);
    const size_t usable = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < usable; ++i)
        _indices.push_back(static_cast<uint16_t>(base + std::min<uint32_t>(indices[i], vertexCount - 1)));
    batch.vertexCount += vertexCount;
    batch.indexCount += static_cast<uint32_t>(usable);
    ++_stats.meshes;
    _stats.vertices += vertexCount;
    _stats.triangles += static_cast<unsigned>(usable / 3);
    const size_t at = _vertices.size();
    _vertices.resize(at + vertexCount);
    return &_vertices[at];
}

Vertex* RenderQueue::addFan(const Texture* texture, Blend blend, uint32_t vertexCount) {
    if (vertexCount < 3) return nullptr;
    if (vertexCount > kMaxBatchVertices) {
        log("RenderQueue: a fan of %u vertices is too large to draw", vertexCount);
        return nullptr;
    }
    DrawCommand& batch = batchFor(texture, blend, vertexCount);
    const auto base = static_cast<uint16_t>(batch.vertexCount);
    for (uint32_t i = 1; i + 1 < vertexCount; ++i) {
        _indices.push_back(base);
        _indices.push_back(static_cast<uint16_t>(base + i));
        _indices.push_back(static_cast<uint16_t>(base + i + 1));
    }
    batch.vertexCount += vertexCount;
    batch.indexCount += 3 * (vertexCount - 2);
    ++_stats.meshes;
    _stats.vertices += vertexCount;
    _stats.triangles += vertexCount - 2;
    const size_t at = _vertices.size();
    _vertices.resize(at + vertexCount);
    return &_vertices[at];
}

void RenderQueue::beginClip(float alphaThreshold, bool inverted) {
    if (_clipDepth == UINT8_MAX) return;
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
    for (auto it = _commands.rbegin(); it != _commands.rend(); ++it)
        if (it->kind == DrawCommand::Kind::ClipBegin && it->clipLevel == _clipDepth) {
            c.alphaThreshold = it->alphaThreshold;
            c.inverted = it->inverted;
            break;
        }
}

void RenderQueue::endClip() {
    if (_clipDepth == 0) return;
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

#include "engine/base/release_pool.h"

#include <vector>

#include "engine/base/ref.h"

namespace engine {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

void ReleasePool::add(Ref* object) {
    if (object) pool().push_back(object);
}

void ReleasePool::drain() {
    std::vector<Ref*> batch;
    while (!pool().empty()) {
        batch.swap(pool());
        for (Ref* object : batch) object->release();
        batch.clear();
    }
    // The emptied buffer goes back to the pool: next frame's adds need no allocation.
    if (batch.capacity() > pool().capacity()) batch.swap(pool());
}

std::size_t ReleasePool::size() { return pool().size(); }

}  // namespace engine

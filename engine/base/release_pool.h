#pragma once
// The autorelease pool: one reference per add(), dropped by drain() at the
// end of every frame.

#include <cstddef>

namespace engine {

class Ref;

class ReleasePool {
public:
    static void add(Ref* object);
    // Releases everything added so far, including what destructors add while
    // the pool drains.
    static void drain();
    static std::size_t size();
};

}  // namespace engine

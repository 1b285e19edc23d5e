/*
 * Ends an object's life together with its weak control block, which is made when a weak reference
 * first asks for it.
 */
#include "engine/base/ref.h"

#include "engine/base/release_pool.h"

namespace engine {

Ref::~Ref() {
    if (_weak) {
        _weak->alive = false;
        // Weak references that remain free the block later, through dropWeak.
        if (_weak->weakCount == 0) delete _weak;
    }
}

Ref* Ref::autorelease() {
    ReleasePool::add(this);
    return this;
}

void detail::dropWeak(WeakControl* control) {
    if (--control->weakCount == 0 && !control->alive) delete control;
}

detail::WeakControl* Ref::weakControl() const {
    if (!_weak) _weak = new detail::WeakControl();
    return _weak;
}

}  // namespace engine

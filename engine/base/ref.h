#pragma once
// Reference counting. A new object has count 1; autorelease() hands that
// reference to the release pool, which drops it at the end of the frame.

#include <cassert>
#include <new>
#include <utility>

namespace engine {

namespace detail {
// Shared by an object and its weak references; outlives the object while any
// weak reference still points at it.
struct WeakControl {
    unsigned weakCount = 0;
    bool alive = true;
};
// Drops one weak reference; frees the block once the object and its last
// weak reference are gone.
void dropWeak(WeakControl* control);
}  // namespace detail

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: every handle and every dispatch takes and drops references.
    void retain() {
        assert(_refCount > 0);
        ++_refCount;
    }
    void release() {
        assert(_refCount > 0);
        if (--_refCount == 0) delete this;
    }
    Ref* autorelease();
    unsigned refCount() const { return _refCount; }

protected:
    Ref() = default;

private:
    template <class T>
    friend class WeakRef;
    detail::WeakControl* weakControl() const;

    unsigned _refCount = 1;
    mutable detail::WeakControl* _weak = nullptr;
};

// The engine's creation idiom: T() then init(args...); on success the object
// is autoreleased and returned, on failure deleted and null is returned.
template <class T, class... Args>
T* createRef(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

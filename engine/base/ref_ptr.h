/*
 * Wraps the reference counts of Ref in two handle types. RefPtr retains on construction and
 * releases on destruction, so copies add a reference and moves pass one on. WeakRef leaves the
 * object's count alone and instead counts itself in a control block, which can outlive the object
 * and tells whether it is still alive.
 */
#pragma once
// Owning (RefPtr) and non-owning (WeakRef) handles to Ref objects.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/base/ref.h"

namespace engine {

// Holds one reference for as long as it lives.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference and does not take over the caller's: an object fresh from new goes from 1
    // to 2, and its creator still has to release or autorelease the first.
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (_p) _p->release();
    }

    // The by-value parameter already holds the new reference, and takes the old one away to
    // release it on return. Assigning a handle to itself therefore can't drop the last reference
    // midway.
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    // The pointer is cleared before the release, so a destructor that looks at this handle finds
    // it null.
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(_p, o._p); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a._p == b._p; }
    friend bool operator==(const RefPtr& a, const T* b) { return a._p == b; }

private:
    T* _p = nullptr;
};

// Observes an object without keeping it alive; get() is null once it died.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) { assign(p); }
    WeakRef(const WeakRef& o) { copyFrom(o); }
    WeakRef(WeakRef&& o) noexcept : _p(std::exchange(o._p, nullptr)), _control(std::exchange(o._control, nullptr)) {}
    ~WeakRef() { drop(); }

    WeakRef& operator=(const WeakRef& o) {
        // Without this test drop() would clear the very fields that copyFrom() is about to read.
        if (this != &o) {
            drop();
            copyFrom(o);
        }
        return *this;
    }
    WeakRef& operator=(WeakRef&& o) noexcept {
        if (this != &o) {
            drop();
            _p = std::exchange(o._p, nullptr);
            _control = std::exchange(o._control, nullptr);
        }
        return *this;
    }
    WeakRef& operator=(T* p) {
        drop();
        assign(p);
        return *this;
    }

    // The control block is read first because _p may dangle once the object has died.
    T* get() const { return (_control && _control->alive) ? _p : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // The address it was made from, alive or not: usable as a key.
    const void* address() const { return _p; }

private:
    // Expects both fields to be null already, as a null p leaves them untouched.
    void assign(T* p) {
        if (!p) return;
        _p = p;
        _control = static_cast<const Ref*>(p)->weakControl();
        ++_control->weakCount;
    }
    void copyFrom(const WeakRef& o) {
        _p = o._p;
        _control = o._control;
        if (_control) ++_control->weakCount;
    }
    void drop() {
        if (_control) detail::dropWeak(_control);
        _p = nullptr;
        _control = nullptr;
    }

    T* _p = nullptr;
    detail::WeakControl* _control = nullptr;
};

}  // namespace engine

template <class T>
struct std::hash<engine::RefPtr<T>> {
    // Hashes the address, in step with operator==, so handles to the same object find each other
    // in unordered containers.
    size_t operator()(const engine::RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};

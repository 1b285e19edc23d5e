#pragma once
// Objects of one kind made once and handed out again once given back: for
// records made and dropped every frame. The pool owns them all; take()
// returns a fresh (value-initialised) object.

#include <memory>
#include <vector>

namespace engine {

template <class T>
class SparePool {
public:
    T* take() {
        if (_spare.empty()) {
            _owned.push_back(std::make_unique<T>());
            return _owned.back().get();
        }
        T* object = _spare.back();
        _spare.pop_back();
        return object;
    }
    // The object is reset at once (what it held is destroyed now).
    void give(T* object) {
        *object = T{};
        _spare.push_back(object);
    }
    // Destroys every object, handed out or not.
    void clear() {
        _spare.clear();
        _owned.clear();
    }

private:
    std::vector<std::unique_ptr<T>> _owned;
    std::vector<T*> _spare;
};

}  // namespace engine

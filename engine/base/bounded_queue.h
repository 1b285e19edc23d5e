#pragma once
// A queue bounded by the count of its entries and by the bytes they carry in
// all (each entry's bytes are its owner's measure of what it holds). Past
// either bound an entry is refused, not kept. Not locked: its owner locks it.

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class BoundedQueue {
public:
    BoundedQueue(size_t maxCount, size_t maxBytes) : _maxCount(maxCount), _maxBytes(maxBytes) {}

    // Keeps `item` of `bytes` bytes at the end; false when that would pass a
    // bound, and then `item` is left as it was.
    bool push(T&& item, size_t bytes) {
        if (_items.size() >= _maxCount || bytes > _maxBytes - _bytes) return false;
        _items.push_back(std::move(item));
        _bytes += bytes;
        return true;
    }
    // Everything kept, in order; the queue is empty afterwards.
    std::vector<T> takeAll() {
        _bytes = 0;
        return std::exchange(_items, {});
    }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }

private:
    std::vector<T> _items;
    size_t _bytes = 0;
    size_t _maxCount;
    size_t _maxBytes;
};

}  // namespace engine

#pragma once
// A map from int keys kept as one sorted vector: for the few entries a
// sound list or a skeleton's tracks hold, walked in ascending key order and
// changed every frame. Iterators and references last until the next change.

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

template <class V>
class FlatIntMap {
public:
    using value_type = std::pair<int, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    bool empty() const { return _items.empty(); }
    size_t size() const { return _items.size(); }
    void clear() { _items.clear(); }

    iterator find(int key) {
        auto it = lowerBound(key);
        return it != _items.end() && it->first == key ? it : _items.end();
    }
    const_iterator find(int key) const {
        auto it = std::lower_bound(_items.begin(), _items.end(), key, keyBefore);
        return it != _items.end() && it->first == key ? it : _items.end();
    }
    bool contains(int key) const { return find(key) != end(); }
    // The first entry with a key above `key`.
    iterator upperBound(int key) {
        return std::upper_bound(_items.begin(), _items.end(), key,
                                [](int k, const value_type& item) { return k < item.first; });
    }

    // Sets the key's value, adding the key when new; a key above every other
    // (ids that only grow) goes on the end at once.
    V& assign(int key, V value) {
        if (_items.empty() || _items.back().first < key) return _items.emplace_back(key, std::move(value)).second;
        auto it = lowerBound(key);
        if (it != _items.end() && it->first == key) it->second = std::move(value);
        else it = _items.emplace(it, key, std::move(value));
        return it->second;
    }
    // The number of entries erased (0 or 1).
    size_t erase(int key) {
        auto it = find(key);
        if (it == _items.end()) return 0;
        _items.erase(it);
        return 1;
    }

private:
    static bool keyBefore(const value_type& item, int key) { return item.first < key; }
    iterator lowerBound(int key) { return std::lower_bound(_items.begin(), _items.end(), key, keyBefore); }

    std::vector<value_type> _items;
};

}  // namespace engine

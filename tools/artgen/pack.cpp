#include "pack.h"

#include <algorithm>
#include <numeric>

namespace artgen {

namespace {

constexpr int kBorder = 1;

struct Rect {
    int x, y, w, h;
    bool contains(const Rect& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
};

// MaxRects packing into a fixed texture: the free space is kept as the list
// of maximal free rectangles; each item goes into the free rectangle that
// leaves the shortest side over (then the longest side, then the top-left
// most). False when an item finds no room.
bool maxRects(std::vector<PackItem>& items, const std::vector<size_t>& order, int width, int height) {
    std::vector<Rect> free{{0, 0, width, height}};
    for (size_t i : order) {
        PackItem& it = items[i];
        int w = it.width + 2 * kBorder, h = it.height + 2 * kBorder;
        int bestShort = -1, bestLong = 0;
        Rect best{};
        for (const Rect& f : free) {
            if (f.w < w || f.h < h) continue;
            int shortSide = std::min(f.w - w, f.h - h), longSide = std::max(f.w - w, f.h - h);
            bool better =
                bestShort < 0 || shortSide < bestShort ||
                (shortSide == bestShort &&
                 (longSide < bestLong || (longSide == bestLong && (f.y < best.y || (f.y == best.y && f.x < best.x)))));
            if (better) {
                bestShort = shortSide;
                bestLong = longSide;
                best = {f.x, f.y, w, h};
            }
        }
        if (bestShort < 0) return false;
        it.x = best.x + kBorder;
        it.y = best.y + kBorder;
        // Split every free rectangle the item overlaps into the parts around it.
        std::vector<Rect> next;
        for (const Rect& f : free) {
            if (best.x >= f.x + f.w || best.x + best.w <= f.x || best.y >= f.y + f.h || best.y + best.h <= f.y) {
                next.push_back(f);
                continue;
            }
            if (best.x > f.x) next.push_back({f.x, f.y, best.x - f.x, f.h});
            if (best.x + best.w < f.x + f.w) next.push_back({best.x + best.w, f.y, f.x + f.w - best.x - best.w, f.h});
            if (best.y > f.y) next.push_back({f.x, f.y, f.w, best.y - f.y});
            if (best.y + best.h < f.y + f.h) next.push_back({f.x, best.y + best.h, f.w, f.y + f.h - best.y - best.h});
        }
        // Drop the free rectangles that lie inside another.
        free.clear();
        for (size_t a = 0; a < next.size(); ++a) {
            bool inside = false;
            for (size_t b = 0; b < next.size() && !inside; ++b) {
                if (a == b || !next[b].contains(next[a])) continue;
                // Of two equal rectangles keep the first.
                inside = !next[a].contains(next[b]) || b < a;
            }
            if (!inside) free.push_back(next[a]);
        }
    }
    return true;
}

}  // namespace

PackResult pack(std::vector<PackItem>& items, int maxSide) {
    using Less = bool (*)(const PackItem&, const PackItem&);
    const Less orders[] = {
        [](const PackItem& a, const PackItem& b) { return a.width * a.height > b.width * b.height; },
        [](const PackItem& a, const PackItem& b) {
            return a.height != b.height ? a.height > b.height : a.width > b.width;
        },
        [](const PackItem& a, const PackItem& b) {
            return a.width != b.width ? a.width > b.width : a.height > b.height;
        },
    };
    std::vector<std::vector<size_t>> sorted;
    for (Less less : orders) {
        std::vector<size_t> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return less(items[a], items[b]); });
        sorted.push_back(std::move(order));
    }
    // Power-of-two sizes by area, then the squarer, then the narrower.
    std::vector<std::pair<int, int>> sizes;
    for (int w = 64; w <= maxSide; w *= 2)
        for (int h = 64; h <= maxSide; h *= 2) sizes.push_back({w, h});
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        long areaA = static_cast<long>(a.first) * a.second, areaB = static_cast<long>(b.first) * b.second;
        if (areaA != areaB) return areaA < areaB;
        int sideA = std::max(a.first, a.second), sideB = std::max(b.first, b.second);
        if (sideA != sideB) return sideA < sideB;
        return a.first < b.first;
    });
    long need = 0;
    for (const PackItem& it : items) need += static_cast<long>(it.width + 2 * kBorder) * (it.height + 2 * kBorder);
    for (const auto& [w, h] : sizes) {
        if (static_cast<long>(w) * h < need) continue;
        for (const std::vector<size_t>& order : sorted)
            if (maxRects(items, order, w, h)) return {w, h};
    }
    for (PackItem& it : items) it.x = it.y = -1;
    return {};
}

}  // namespace artgen

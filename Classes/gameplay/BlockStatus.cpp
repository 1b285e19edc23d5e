/*
 * Keeps a log of mark writes so that a reader can fetch just the records touched since its last
 * look. A mark stores no pointer to its record; it subtracts its own offset, so it must live
 * inside a BlockStatus.
 */
#include "gameplay/BlockStatus.h"

#include <cstddef>
#include <type_traits>

static_assert(std::is_standard_layout_v<BlockStatus>, "a mark finds its record by its offset in it");

namespace {

// Writes kept for the walks that have not looked yet; the older half goes when full.
constexpr size_t kRecentLimit = 8192;

template <BlockMarkField Field>
size_t OffsetOf() {
    if constexpr (Field == BlockMarkField::Dead) return offsetof(BlockStatus, isDead);
    else return offsetof(BlockStatus, pendingDamage);
}

}  // namespace

template <class T, BlockMarkField Field>
const BlockStatus* BlockMark<T, Field>::Record() const {
    return reinterpret_cast<const BlockStatus*>(reinterpret_cast<const char*>(this) - OffsetOf<Field>());
}

template class BlockMark<bool, BlockMarkField::Dead>;
template class BlockMark<int, BlockMarkField::Damage>;

void BlockMarks::Note(const BlockStatus* record) {
    // Dropping 4096 entries leaves count rising, so a reader that is too far behind gets false
    // from WrittenSince.
    if (recent.size() >= kRecentLimit) recent.erase(recent.begin(), recent.begin() + kRecentLimit / 2);
    recent.push_back(record);
    ++count;
}

bool BlockMarks::WrittenSince(unsigned long from, std::vector<const BlockStatus*>& records) {
    if (from > count) return false;
    const unsigned long wanted = count - from;
    if (wanted > recent.size()) return false;
    // A record written twice appears twice. Entries stay after a record is deleted, so look a
    // pointer up before dereferencing it.
    records.insert(records.end(), recent.end() - static_cast<long>(wanted), recent.end());
    return true;
}

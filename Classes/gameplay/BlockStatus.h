#pragma once
// The record of one block, carried as user data by its body and, by value,
// by the queue of blocks waiting for their wave.

#include <vector>

#include "engine/base/types.h"
#include "gameplay/GameTypes.h"

struct BlockStatus;

// The two marks of a block's record that the frame's walk over the blocks
// acts on: whether the block was destroyed and the damage pending for it.
// They read and write as plain values; every write is noted here with its
// record, so that the walk visits the blocks written since it last ran (in
// their order in the play's list) instead of every block.
class BlockMarks {
public:
    // Writes noted so far.
    static unsigned long Count() { return count; }
    // Appends the records of writes number `from` (a Count()) onwards; false
    // when they are no longer all kept (then every block must be looked at).
    static bool WrittenSince(unsigned long from, std::vector<const BlockStatus*>& records);
    static void Note(const BlockStatus* record);

private:
    static inline unsigned long count = 0;
    // The records of the latest writes, the last one last.
    static inline std::vector<const BlockStatus*> recent;
};

enum class BlockMarkField { Dead, Damage };

template <class T, BlockMarkField Field>
class BlockMark {
public:
    BlockMark(T value = T()) : _value(value) {}
    BlockMark(const BlockMark&) = default;
    BlockMark& operator=(const BlockMark& other) { return *this = other._value; }
    BlockMark& operator=(T value) {
        _value = value;
        BlockMarks::Note(Record());
        return *this;
    }
    BlockMark& operator+=(T n) { return *this = _value + n; }
    BlockMark& operator-=(T n) { return *this = _value - n; }
    operator T() const { return _value; }

private:
    const BlockStatus* Record() const;
    T _value;
};

struct BlockStatus {
    BlockMark<bool, BlockMarkField::Dead> isDead = false;  // destroyed; the next frame removes it
    engine::Vec2 cell;                                     // origin (bottom-left) cell; rows count from the bottom
    BlockKind kind = BlockKind::None;                      // set when the record is made
    int hp = 0;
    engine::Size size;  // footprint in cells: 2 x 1, gold 1 x 1
    int colour = 0;     // colour 0..7 of a normal block
    BlockMark<int, BlockMarkField::Damage> pendingDamage =
        0;                   // written by the contact rules, applied by the next frame
    bool isBounced = false;  // the last ball hit bounced off it (combo)
    engine::Vec2 hitVector;  // direction of the last hit
    int scoreValue = 0;      // points when destroyed; doubled for one hit by a charged ball
};

#include "tools/levelgen/level_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/FileManager.h"
#include "core/MetaInfo.h"
#include "engine/platform/file_utils.h"
#include "engine/base/random.h"

namespace levelgen {

namespace {

constexpr int kFirstBossStage = 20;
constexpr int kBossStageStep = 10;
// The stage at which each obstacle kind 0..4 starts to appear: all of them
// within the first two hundred stages.
constexpr int kObstacleFirstStage[5] = {10, 40, 80, 120, 160};

// One stream of draws per file, seeded by the file's kind and number, so a
// file does not change when another one does.
class Dice {
public:
    Dice(char kind, int number) : source_(Seed(kind, number)) {}
    int Range(int lo, int hi) { return engine::random::integerFrom(source_, lo, hi); }
    bool Chance(int percent) { return Range(0, 99) < percent; }

private:
    static uint32_t Seed(char kind, int number) {
        uint32_t h = 0x811C9DC5u;
        for (uint32_t part : {static_cast<uint32_t>(kind), static_cast<uint32_t>(number)}) {
            h ^= part;
            h *= 0x01000193u;
            h ^= h >> 15;
        }
        return h;
    }
    engine::TwisterSource source_;
};

int NormalValue(int colour, int hp) { return BlockValue::Normal + colour * 100 + hp; }

// The block grid of one map while it is being laid out.
class Layout {
public:
    explicit Layout(int mapSize) : mapSize_(mapSize), side_(GridSide(mapSize)), owner_(side_ * side_, -1) {}

    int Side() const { return side_; }
    // Slots are the 2-wide places at even columns; slot i mirrors to slot Slots() - 1 - i.
    int Slots() const { return side_ / 2; }
    int MidSlot() const { return (Slots() - 1) / 2; }

    bool Fits(int x, int y, int width) const {
        if (width < 1 || x < 0 || y < 0 || y >= side_ || x + width > side_) return false;
        for (int i = 0; i < width; ++i)
            if (owner_[y * side_ + x + i] >= 0) return false;
        return true;
    }
    bool Place(int x, int y, int value) {
        int width = BlockWidth(value);
        if (!Fits(x, y, width)) return false;
        for (int i = 0; i < width; ++i) owner_[y * side_ + x + i] = static_cast<int>(blocks_.size());
        blocks_.push_back({x, y, value});
        return true;
    }
    // The block and its mirror image across the vertical centre line.
    void PlaceMirrored(int x, int y, int value) {
        Place(x, y, value);
        Place(side_ - BlockWidth(value) - x, y, value);
    }
    // Turns the block whose origin is (x, y) into another block of the same
    // width, or places the new one when its cells are free.
    void Set(int x, int y, int value) {
        int at = (x >= 0 && x < side_ && y >= 0 && y < side_) ? owner_[y * side_ + x] : -1;
        if (at >= 0) {
            Block& b = blocks_[at];
            if (b.x == x && b.y == y && BlockWidth(b.value) == BlockWidth(value)) b.value = value;
            return;
        }
        Place(x, y, value);
    }
    void SetMirrored(int x, int y, int value) {
        Set(x, y, value);
        Set(side_ - BlockWidth(value) - x, y, value);
    }
    int CountedBlocks() const {
        return static_cast<int>(
            std::count_if(blocks_.begin(), blocks_.end(), [](const Block& b) { return IsCountedBlock(b.value); }));
    }
    // Records in reading order: top row first, left to right.
    void Store(MapFileData& map, int bossKind, int bossHp) const {
        std::vector<Block> sorted = blocks_;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Block& a, const Block& b) { return a.y != b.y ? a.y > b.y : a.x < b.x; });
        map.BossKind = bossKind;
        map.BossHp = bossHp;
        map.MapSize = mapSize_;
        map.cellX.clear();
        map.cellY.clear();
        map.blockValue.clear();
        for (const Block& b : sorted) {
            map.cellX.push_back(b.x);
            map.cellY.push_back(b.y);
            map.blockValue.push_back(b.value);
        }
    }

private:
    struct Block {
        int x, y, value;
    };
    int mapSize_;
    int side_;
    std::vector<int> owner_;  // index into blocks_ of the block covering each cell
    std::vector<Block> blocks_;
};

// The rows of a boss map's grid that lie wholly clear of the obstacles the
// boss throws. The boss sways along its line from one side of the field to
// the other and throws an obstacle up to half an obstacle plus half its own
// width from its centre, anywhere along that line; the thrown obstacle's box
// reaches its half diagonal further. A block that this reaches would hold the
// obstacle inside it, so every block's top stays below all of it.
int RowsClearOfThrows(int bossKind, int side) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    const engine::Size obstacle = meta->enemySize;
    const float reach = obstacle.width / 2 + meta->bossSizes[bossKind].width / 2 +
                        std::hypot(obstacle.width / 2, obstacle.height / 2);
    const float clear = meta->bossPosition.y - reach - meta->boardOrigin.y;
    const float cell = meta->boardSize.height / static_cast<float>(side);
    int rows = 0;
    while (static_cast<float>(rows + 1) * cell < clear) ++rows;
    return rows;
}

// ---- normal maps ---------------------------------------------------------

enum class Pattern { Rows, Stripes, Pyramid, Funnel, Diamond, Checker, Columns, Frame, Chevron, Scatter, Brick };

struct Band {
    int lo, hi;  // rows, inclusive
    int Height() const { return hi - lo + 1; }
};

// Whether the pattern fills slot i of band row t (0 = the band's bottom row).
// Every rule is symmetric in i around the middle slot.
bool PatternFills(Pattern p, int i, int t, int slots, int h, int scatterDraw) {
    int mid = (slots - 1) / 2;
    int di = std::abs(i - mid);
    switch (p) {
        case Pattern::Rows: return true;
        case Pattern::Stripes: return t % 3 != 1;
        case Pattern::Pyramid: return h < 2 || di * (h - 1) <= mid * (h - 1 - t) + (h - 1) / 2;
        case Pattern::Funnel: return h < 2 || di * (h - 1) <= mid * t + (h - 1) / 2;
        case Pattern::Diamond: return h < 3 || di * (h - 1) + std::abs(2 * t - (h - 1)) * mid <= mid * (h - 1) + mid / 2;
        case Pattern::Checker: return (di + t) % 2 == 0;
        case Pattern::Columns: return di % 2 == 0;
        case Pattern::Frame: {
            bool outer = t == 0 || t == h - 1 || di == mid;
            bool inner = h >= 5 && mid >= 3 && (((t == 2 || t == h - 3) && di <= mid - 2) || (di == mid - 2 && t >= 2 && t <= h - 3));
            return outer || inner;
        }
        case Pattern::Chevron: return (t + di) % 3 != 2;
        case Pattern::Scatter: return scatterDraw != 0;
        case Pattern::Brick: return true;
    }
    return false;
}

int NormalMapSize(int number, Dice& dice) {
    if (number <= 120) return 0;
    if (number <= 330) return dice.Chance((number - 120) * 100 / 210) ? 1 : 0;
    return dice.Chance(std::min(100, (number - 330) * 100 / 180)) ? 2 : 1;
}

// The first map is the first stage: two full rows of fragile blocks in an
// 18 × 18 grid, with nothing else.
void MakeFirstMap(MapFileData& map) {
    Layout layout(0);
    for (int i = 0; i < layout.Slots(); ++i) {
        layout.Place(2 * i, 8, NormalValue(0, 1));
        layout.Place(2 * i, 9, NormalValue(1, 1));
    }
    layout.Store(map, 0, 0);
}

// Rows of invincible blocks in every third slot, at least three rows apart:
// the gaps beside them are four cells wide.
void AddInvincibleRows(Layout& layout, const Band& band, int rows, Dice& dice) {
    std::vector<int> chosen;
    for (int attempt = 0; attempt < 12 && static_cast<int>(chosen.size()) < rows; ++attempt) {
        int row = dice.Range(band.lo, band.hi);
        bool apart = std::all_of(chosen.begin(), chosen.end(), [&](int r) { return std::abs(r - row) >= 3; });
        if (apart) chosen.push_back(row);
    }
    int phase = dice.Range(0, 1);
    for (int row : chosen)
        for (int i = 0; i <= layout.MidSlot(); ++i)
            if ((layout.MidSlot() - i) % 3 == phase * 2) layout.SetMirrored(2 * i, row, BlockValue::Invincible);
}

void MakeNormalMapFrom(int number, Dice& dice, MapFileData& map) {
    Layout layout(NormalMapSize(number, dice));
    const int side = layout.Side();
    const int slots = layout.Slots();
    const int mid = layout.MidSlot();

    // Blocks keep clear of the bottom 30 % of the board and of its top row;
    // the band grows from three rows to all of that room.
    const int lowest = side * 30 / 100;
    const int highest = side - 2;
    const int room = highest - lowest + 1;
    int height = std::clamp(3 + number * (room - 3) / kNormalMapCount + dice.Range(-1, 1), 2, room);
    int top = highest - dice.Range(0, room - height);
    Band band{top - height + 1, top};

    static const Pattern early[] = {Pattern::Rows, Pattern::Stripes, Pattern::Pyramid, Pattern::Checker,
                                    Pattern::Brick};
    static const Pattern all[] = {Pattern::Rows,    Pattern::Stripes, Pattern::Pyramid, Pattern::Funnel,
                                  Pattern::Diamond, Pattern::Checker, Pattern::Columns, Pattern::Frame,
                                  Pattern::Chevron, Pattern::Scatter, Pattern::Brick};
    Pattern pattern = number < 20 ? early[dice.Range(0, 4)] : all[dice.Range(0, 10)];

    // Colours run by row or by distance from the middle; hit points rise with
    // the map number and toward the top of the band.
    const int hpMax = std::min(6, 1 + number / 95);
    const bool colourByRow = dice.Chance(60);
    const int colourBase = dice.Range(0, 7);
    const bool hpByRow = dice.Chance(50);
    const int bombPercent = number < 12 ? 0 : std::min(8, 2 + number / 80);
    const int missilePercent = number < 25 ? 0 : std::min(6, 1 + number / 100);
    const int scatterDensity = dice.Range(55, 80);

    auto blockFor = [&](int di, int t) {
        int kindDraw = dice.Range(0, 99);
        if (kindDraw < bombPercent) return static_cast<int>(BlockValue::Bomb);
        if (kindDraw < bombPercent + missilePercent) return static_cast<int>(BlockValue::Missile);
        int colour = (colourBase + (colourByRow ? t : di)) % 8;
        int hp = hpByRow ? 1 + t * hpMax / band.Height() : std::min(dice.Range(1, hpMax), dice.Range(1, hpMax));
        return NormalValue(colour, std::clamp(hp, 1, hpMax));
    };

    for (int t = 0; t < band.Height(); ++t) {
        int row = band.lo + t;
        if (pattern == Pattern::Brick && t % 2 == 1) {
            // Odd rows sit half a block to the right: origins 1, 3, … side − 3.
            for (int i = 0; 2 * i + 1 <= side - 3 - 2 * i; ++i)
                layout.PlaceMirrored(2 * i + 1, row, blockFor(std::abs(i - mid), t));
            continue;
        }
        for (int i = 0; i <= mid; ++i) {
            int scatter = pattern == Pattern::Scatter ? dice.Chance(scatterDensity) : 0;
            if (PatternFills(pattern, i, t, slots, band.Height(), scatter))
                layout.PlaceMirrored(2 * i, row, blockFor(mid - i, t));
        }
    }
    // Too sparse a pattern (a short band) gets full rows instead.
    if (layout.CountedBlocks() < 6)
        for (int t = 0; t < band.Height(); ++t)
            for (int i = 0; i <= mid; ++i) layout.PlaceMirrored(2 * i, band.lo + t, blockFor(mid - i, t));

    if (number >= 40 && dice.Chance(30)) {
        int pairs = dice.Range(1, 3);
        for (int attempt = 0; attempt < 40 && pairs > 0; ++attempt) {
            int x = dice.Range(0, side / 2 - 1);
            int y = dice.Range(band.lo, band.hi);
            if (layout.Fits(x, y, 1) && layout.Fits(side - 1 - x, y, 1)) {
                layout.PlaceMirrored(x, y, BlockValue::Gold);
                --pairs;
            }
        }
    }

    if (number >= 60 && dice.Chance(std::min(60, 20 + number / 15))) {
        Layout plain = layout;
        AddInvincibleRows(layout, band, number >= 200 && band.Height() >= 6 ? 2 : 1, dice);
        MapFileData check;
        layout.Store(check, 0, 0);
        if (!CountedBlocksReachable(check)) layout = plain;
    }
    layout.Store(map, 0, 0);
}

// ---- gold maps -----------------------------------------------------------

enum class GoldShape { Field, Diamond, Grid, Rings, Stripes };

// Distance of column x from the two middle columns (0 for both of them).
int FromMiddle(int x, int side) { return x < side / 2 ? side / 2 - 1 - x : x - side / 2; }


// ---- stages --------------------------------------------------------------

int WaveCount(int stage, Dice& dice) {
    if (stage < 5) return 1;
    int most = stage < 20 ? 2 : stage < 100 ? 3 : stage < 300 ? 4 : 5;
    int waves = dice.Range(std::max(1, most - 2), most);
    return IsBossStage(stage) ? std::max(waves, 2) : waves;
}

int ObstacleMask(int stage, bool bossWave, Dice& dice) {
    std::vector<int> unlocked;
    for (int kind = 0; kind < 5; ++kind)
        if (stage >= kObstacleFirstStage[kind]) unlocked.push_back(kind);
    if (unlocked.empty()) return 0;
    if (!bossWave && dice.Chance(15)) return 0;
    int mask = 0;
    for (int kind : unlocked)
        if (dice.Chance(50)) mask |= 1 << kind;
    if (mask == 0) mask = 1 << unlocked[dice.Range(0, static_cast<int>(unlocked.size()) - 1)];
    return mask;
}

// A threshold as a share of the clearing score, in steps of 10 points.
int Threshold(int score, int permille) { return std::max(10, score * permille / 1000 / 10 * 10); }

// The normal map a stage is built around: the first stages walk through the
// first maps one by one, the rest spread over the others.
int CentreMap(int stage) {
    constexpr int kWalk = 30;
    if (stage <= kWalk) return stage;
    return kWalk + (stage - kWalk) * (kNormalMapCount - kWalk) / (kStageCount - kWalk);
}

StageFileData MakeStage(int stage, const LevelSet& set) {
    Dice dice('S', stage);
    StageFileData data;
    const int waves = WaveCount(stage, dice);
    const int centre = CentreMap(stage);
    const int jitter = std::min(3, stage / 10);
    int score = 0;
    int previousMap = 0;
    for (int k = 0; k < waves; ++k) {
        bool bossWave = IsBossStage(stage) && k == waves - 1;
        int type = bossWave ? MapType::Boss : MapType::Normal;
        int number;
        if (bossWave) {
            number = BossMapNumber(stage);
            score += ClearScore(set.bossMaps[number - 1]);
        } else {
            number = std::clamp(centre + k + dice.Range(-jitter, jitter), 1, kNormalMapCount);
            if (number == previousMap) number = number < kNormalMapCount ? number + 1 : number - 1;
            previousMap = number;
            score += ClearScore(set.normalMaps[number - 1]);
        }
        int mask = ObstacleMask(stage, bossWave, dice);
        int obstacles = mask == 0 ? 0 : 1 + (stage - 1) * 8 / (kStageCount - 1) + dice.Range(0, 2);
        int speed = 17 + (stage - 1) * 8 / (kStageCount - 1) + (k > 0 ? dice.Range(0, 1) : 0);
        data.mapType.push_back(type);
        data.mapNumber.push_back(number);
        data.enemyMask.push_back(mask);
        data.MaxNum.push_back(obstacles);
        data.BalSped.push_back(speed);
    }
    // Clearing every wave earns the third star in the first stages; later it
    // takes up to 30 % more, from combos, items and obstacles.
    data.Star1 = Threshold(score, 400);
    data.Star2 = std::max(data.Star1 + 10, Threshold(score, 700));
    data.Star3 = std::max(data.Star2 + 10, Threshold(score, 1000 + 300 * (stage - 1) / (kStageCount - 1)));
    return data;
}

}  // namespace

// ---- numbering -----------------------------------------------------------

bool IsBossStage(int stage) {
    return stage >= kFirstBossStage && stage <= kStageCount && stage % kBossStageStep == 0;
}

int BossMapNumber(int stage) {
    return IsBossStage(stage) ? (stage - kFirstBossStage) / kBossStageStep + 1 : 0;
}

int BossMapCount() { return BossMapNumber(kStageCount / kBossStageStep * kBossStageStep); }

std::vector<int> GoldStageNumbers() {
    std::vector<int> numbers;
    for (int s = 1; s <= kStageCount; ++s)
        if (s % 40 == 16) numbers.push_back(s);
    return numbers;
}

// ---- block rules ---------------------------------------------------------

int GridSide(int mapSize) {
    switch (mapSize) {
        case 0: return 18;
        case 1: return 22;
        case 2: return 26;
        default: return 0;
    }
}

int BlockWidth(int value) {
    if (BlockValue::IsKind(value, BlockValue::Gold)) return 1;
    for (int base : {BlockValue::Normal, BlockValue::Bomb, BlockValue::Missile, BlockValue::Invincible})
        if (BlockValue::IsKind(value, base)) return 2;
    return 0;
}

bool IsCountedBlock(int value) {
    return BlockValue::IsKind(value, BlockValue::Normal) || BlockValue::IsKind(value, BlockValue::Bomb) ||
           BlockValue::IsKind(value, BlockValue::Missile);
}

int ClearScore(const MapFileData& map) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    if (map.BossHp > 0) return meta->bossScore;
    int score = 0;
    for (int v : map.blockValue) {
        if (BlockValue::IsKind(v, BlockValue::Normal)) score += meta->normalBlockScore;
        else if (BlockValue::IsKind(v, BlockValue::Bomb)) score += meta->bombBlockScore;
        else if (BlockValue::IsKind(v, BlockValue::Missile)) score += meta->missileBlockScore;
    }
    return score;
}

bool BlocksFitGrid(const MapFileData& map) {
    const int side = GridSide(map.MapSize);
    if (side == 0 || map.cellX.size() != map.blockValue.size() || map.cellY.size() != map.blockValue.size())
        return false;
    std::vector<bool> taken(side * side, false);
    for (size_t k = 0; k < map.blockValue.size(); ++k) {
        int x = map.cellX[k], y = map.cellY[k], width = BlockWidth(map.blockValue[k]);
        if (width == 0 || x < 0 || y < 0 || y >= side || x + width > side) return false;
        for (int i = 0; i < width; ++i) {
            if (taken[y * side + x + i]) return false;
            taken[y * side + x + i] = true;
        }
    }
    return true;
}

bool CountedBlocksReachable(const MapFileData& map) {
    const int side = GridSide(map.MapSize);
    if (side == 0) return false;
    std::vector<bool> wall(side * side, false);
    for (size_t k = 0; k < map.blockValue.size(); ++k)
        if (BlockValue::IsKind(map.blockValue[k], BlockValue::Invincible))
            for (int i = 0; i < 2; ++i) {
                int x = map.cellX[k] + i, y = map.cellY[k];
                if (x >= 0 && x < side && y >= 0 && y < side) wall[y * side + x] = true;
            }
    // The ball's room: a window of 2 × 2 cells with its bottom-left cell at
    // (x, y); y = −1 is half below the board, in the open field.
    const int w = side - 1;  // window origins per row: x = 0 … side − 2
    auto index = [&](int x, int y) { return (y + 1) * w + x; };
    auto open = [&](int x, int y) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                int cy = y + dy;
                if (cy >= 0 && wall[cy * side + x + dx]) return false;
            }
        return true;
    };
    std::vector<bool> reached(w * side, false);
    std::vector<std::pair<int, int>> queue;
    for (int x = 0; x < w; ++x)
        if (open(x, -1)) {
            reached[index(x, -1)] = true;
            queue.emplace_back(x, -1);
        }
    for (size_t head = 0; head < queue.size(); ++head) {
        auto [x, y] = queue[head];
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || nx >= w || ny < -1 || ny > side - 2 || reached[index(nx, ny)] || !open(nx, ny)) continue;
            reached[index(nx, ny)] = true;
            queue.emplace_back(nx, ny);
        }
    }
    // A counted block is touched when a reached window covers one of its cells.
    auto touched = [&](int cx, int cy) {
        for (int y = cy - 1; y <= cy; ++y)
            for (int x = cx - 1; x <= cx; ++x)
                if (x >= 0 && x < w && y >= -1 && y <= side - 2 && reached[index(x, y)]) return true;
        return false;
    };
    for (size_t k = 0; k < map.blockValue.size(); ++k) {
        if (!IsCountedBlock(map.blockValue[k])) continue;
        bool any = false;
        for (int i = 0; i < BlockWidth(map.blockValue[k]) && !any; ++i) any = touched(map.cellX[k] + i, map.cellY[k]);
        if (!any) return false;
    }
    return true;
}

// ---- the three kinds of map ----------------------------------------------

void MakeNormalMap(int number, MapFileData& map) {
    if (number == 1) {
        MakeFirstMap(map);
        return;
    }
    Dice dice('N', number);
    MakeNormalMapFrom(number, dice, map);
}

// A shape of gold blocks to collect and, above and below it, a few pairs of
// normal blocks that keep the stage open until they are broken.
void MakeGoldMap(int number, MapFileData& map) {
    Dice dice('G', number);
    Layout layout(number < 400 ? 0 : number < 1400 ? 1 : 2);
    const int side = layout.Side();
    const int lo = side * 30 / 100 + 1;
    const int hi = side - 4;
    const int centreRow = (lo + hi) / 2;
    const int reach = dice.Range(side / 4, side / 2 - 1);
    GoldShape shape = static_cast<GoldShape>(dice.Range(0, 4));
    for (int y = lo; y <= hi; ++y)
        for (int x = 0; x < side / 2; ++x) {
            int c = FromMiddle(x, side), r = std::abs(y - centreRow), t = y - lo;
            bool fill = false;
            switch (shape) {
                case GoldShape::Field: fill = c <= reach; break;
                case GoldShape::Diamond: fill = c + r <= reach; break;
                case GoldShape::Grid: fill = c <= reach && c % 2 == 0 && t % 2 == 0; break;
                case GoldShape::Rings: fill = c <= reach && std::max(c, r) % 2 == 0; break;
                case GoldShape::Stripes: fill = c <= reach && t % 2 == 0; break;
            }
            if (fill) layout.PlaceMirrored(x, y, BlockValue::Gold);
        }
    const int progress = (number - 1) * 100 / (kStageCount - 1);
    const int hpMax = 1 + progress / 40;
    int pairs = 2 + progress * 3 / 100;
    const int keeperRows[2] = {hi + 2, lo - 2};
    for (int attempt = 0; attempt < 60 && pairs > 0; ++attempt) {
        int i = dice.Range(0, layout.MidSlot());
        int y = keeperRows[attempt % 2];
        if (!layout.Fits(2 * i, y, 2)) continue;
        layout.PlaceMirrored(2 * i, y, NormalValue(dice.Range(0, 7), dice.Range(1, hpMax)));
        --pairs;
    }
    layout.Store(map, 0, 0);
}

// Boss map k belongs to stage 20 + 10 (k − 1): a boss whose hit points grow
// with the stage and, below it, a loose layer of blocks out of its throws' reach.
void MakeBossMap(int number, MapFileData& map) {
    Dice dice('B', number);
    const int stage = kFirstBossStage + (number - 1) * kBossStageStep;
    // The first five bosses (stages 20 to 60) are the five kinds in turn,
    // the biggest first; then smaller ones come in as the stages go on.
    const int bossKind = number <= 5 ? number - 1 : dice.Range(0, std::min(4, 1 + number / 60));
    const int equivalent = CentreMap(stage);
    Layout layout(equivalent <= 120 ? 0 : equivalent <= 330 ? 1 : 2);
    const int side = layout.Side();
    const int mid = layout.MidSlot();
    Band band{side * 20 / 100, RowsClearOfThrows(bossKind, side) - 1};
    const int hpMax = std::min(4, 1 + stage / 800);
    const int density = dice.Range(40, 65);
    for (int row = band.lo; row <= band.hi; ++row)
        for (int i = 0; i <= mid; ++i)
            if (dice.Chance(density)) {
                int value = stage >= 100 && dice.Chance(6) ? static_cast<int>(BlockValue::Bomb)
                                                           : NormalValue(dice.Range(0, 7), dice.Range(1, hpMax));
                layout.PlaceMirrored(2 * i, row, value);
            }
    if (stage >= 600 && dice.Chance(50)) {
        Layout plain = layout;
        AddInvincibleRows(layout, Band{band.hi, band.hi}, 1, dice);
        MapFileData check;
        layout.Store(check, 0, 0);
        if (!CountedBlocksReachable(check)) layout = plain;
    }
    const int bossHp = 10 + stage * 40 / kStageCount + dice.Range(0, 4);
    layout.Store(map, bossKind, bossHp);
}

// ---- the whole set -------------------------------------------------------

LevelSet BuildLevelSet() {
    LevelSet set;
    set.normalMaps.resize(kNormalMapCount);
    for (int n = 1; n <= kNormalMapCount; ++n) MakeNormalMap(n, set.normalMaps[n - 1]);
    set.bossMaps.resize(BossMapCount());
    for (int n = 1; n <= BossMapCount(); ++n) MakeBossMap(n, set.bossMaps[n - 1]);
    for (int s : GoldStageNumbers()) {
        set.goldMaps.emplace_back(s, MapFileData());
        MakeGoldMap(s, set.goldMaps.back().second);
    }
    set.stages.reserve(kStageCount);
    for (int s = 1; s <= kStageCount; ++s) set.stages.push_back(MakeStage(s, set));
    return set;
}

bool WriteLevelSet(const LevelSet& set, const std::string& outDir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(outDir) / "mapData", ec);
    if (ec) {
        if (error) *error = "cannot create " + outDir + "/mapData: " + ec.message();
        return false;
    }
    engine::FileUtils::setResourceRoot(outDir);
    FileManager* files = TemplateSingleton<FileManager>::GetInstance();
    auto fail = [&](const std::string& name) {
        if (error) *error = "cannot write " + engine::FileUtils::fullPath(name);
        return false;
    };
    // The writers take non-const records; they only read them.
    for (int n = 1; n <= static_cast<int>(set.normalMaps.size()); ++n)
        if (!files->WriteMapFile(MapType::Normal, n, const_cast<MapFileData*>(&set.normalMaps[n - 1])))
            return fail(FileManager::MapFileName(MapType::Normal, n));
    for (int n = 1; n <= static_cast<int>(set.bossMaps.size()); ++n)
        if (!files->WriteMapFile(MapType::Boss, n, const_cast<MapFileData*>(&set.bossMaps[n - 1])))
            return fail(FileManager::MapFileName(MapType::Boss, n));
    for (const auto& [n, map] : set.goldMaps)
        if (!files->WriteMapFile(MapType::Gold, n, const_cast<MapFileData*>(&map)))
            return fail(FileManager::MapFileName(MapType::Gold, n));
    for (int s = 1; s <= static_cast<int>(set.stages.size()); ++s)
        if (!files->WriteStageFile(s, const_cast<StageFileData*>(&set.stages[s - 1])))
            return fail(FileManager::StageFileName(s));
    return true;
}

}  // namespace levelgen

#include "tools/levelgen/level_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/FileManager.h"
#include "core/MetaInfo.h"
#include "engine/base/random.h"
#include "engine/platform/file_utils.h"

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
    const float reach =
        obstacle.width / 2 + meta->bossSizes[bossKind].width / 2 + std::hypot(obstacle.width / 2, obstacle.height / 2);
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
        case Pattern::Diamond:
            return h < 3 || di * (h - 1) + std::abs(2 * t - (h - 1)) * mid <= mid * (h - 1) + mid / 2;
        case Pattern::Checker: return (di + t) % 2 == 0;
        case Pattern::Columns: return di % 2 == 0;
        case Pattern::Frame: {
            bool outer = t == 0 || t == h - 1 || di == mid;
            bool inner = h >= 5 && mid >= 3 &&
                         (((t == 2 || t == h - 3) && di <= mid - 2) || (di == mid - 2 && t >= 2 && t <= h - 3));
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
// the gaps beside them are four cells wide. The rows are drawn from the band,
// bottom row first, and one phase for all of them.
struct InvincibleRows {
    std::vector<int> rows;
    int phase = 0;
    bool operator==(const InvincibleRows& other) const { return rows == other.rows && phase == other.phase; }
};

InvincibleRows DrawInvincibleRows(const Band& band, int rows, Dice& dice) {
    InvincibleRows drawn;
    std::vector<int>& chosen = drawn.rows;
    for (int attempt = 0; attempt < 12 && static_cast<int>(chosen.size()) < rows; ++attempt) {
        int row = dice.Range(band.lo, band.hi);
        bool apart = std::all_of(chosen.begin(), chosen.end(), [&](int r) { return std::abs(r - row) >= 3; });
        if (apart) chosen.push_back(row);
    }
    std::sort(chosen.begin(), chosen.end());
    drawn.phase = dice.Range(0, 1);
    return drawn;
}

void LayInvincibleRows(Layout& layout, const InvincibleRows& drawn) {
    for (int row : drawn.rows)
        for (int i = 0; i <= layout.MidSlot(); ++i)
            if ((layout.MidSlot() - i) % 3 == drawn.phase * 2) layout.SetMirrored(2 * i, row, BlockValue::Invincible);
}

MapFileData Stored(const Layout& layout) {
    MapFileData map;
    layout.Store(map, 0, 0);
    return map;
}

// Whether a ball above the layout's invincible blocks comes down past them
// again. The same blocks come back in map after map, so each arrangement is
// flown once.
bool BallsComeDown(const MapFileData& map) {
    static std::map<std::vector<int>, bool> verdicts;
    std::vector<int> key{map.MapSize};
    for (size_t k = 0; k < map.blockValue.size(); ++k)
        if (BlockValue::IsKind(map.blockValue[k], BlockValue::Invincible)) {
            key.push_back(map.cellX[k]);
            key.push_back(map.cellY[k]);
        }
    auto [at, fresh] = verdicts.try_emplace(key, false);
    if (fresh) at->second = BallsComeDownPastInvincibleBlocks(map);
    return at->second;
}

// Lays invincible rows over a normal map's layout where they keep every
// counted block within the ball's reach and let every ball above them come
// down again. The rows and their phase are drawn afresh until they do; half
// the draws later one row is tried instead of two, and the layout stays
// without rows when none of the draws does.
void AddInvincibleRows(Layout& layout, const Band& band, int rows, Dice& dice) {
    constexpr int kDraws = 16;
    std::vector<InvincibleRows> tried;
    for (int draw = 0; draw < kDraws; ++draw) {
        const InvincibleRows drawn = DrawInvincibleRows(band, draw < kDraws / 2 ? rows : 1, dice);
        if (std::find(tried.begin(), tried.end(), drawn) != tried.end()) continue;
        tried.push_back(drawn);
        Layout trial = layout;
        LayInvincibleRows(trial, drawn);
        const MapFileData check = Stored(trial);
        if (CountedBlocksReachable(check) && BallsComeDown(check)) {
            layout = trial;
            return;
        }
    }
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

    if (number >= 60 && dice.Chance(std::min(60, 20 + number / 15)))
        AddInvincibleRows(layout, band, number >= 200 && band.Height() >= 6 ? 2 : 1, dice);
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

bool IsBossStage(int stage) { return stage >= kFirstBossStage && stage <= kStageCount && stage % kBossStageStep == 0; }

int BossMapNumber(int stage) { return IsBossStage(stage) ? (stage - kFirstBossStage) / kBossStageStep + 1 : 0; }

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

namespace {

// Rows of invincible blocks can hold a ball above them for ever. Between two
// faces the ball runs the same way across for each way up and down, so its
// bounces off a row fall a fixed step apart along its loop across the field
// and back; when that step is near a whole share of the loop, the ball meets
// the row at a few places only, and the physics' step holds it on that near
// repeat. Rows in step, each mirrored about the middle, then meet it on blocks
// at both ends: a corridor between two rows that an 11.25° ball crosses in
// one run from wall to wall holds every ball that meets one of its blocks.

// A ball among the invincible blocks, the side walls and the ceiling line,
// as its centre sees them: every wall, the ceiling and each block's faces
// moved out toward it by its radius. Nothing else stands in its way: gold
// blocks let it through, and the others break.
class InvincibleRoom {
public:
    InvincibleRoom(const MapFileData& map, double radius) : r_(radius) {
        const MetaInfo* meta = MetaInfo::GetInstance();
        const int side = GridSide(map.MapSize);
        const double cellWidth = meta->boardSize.width / static_cast<double>(side);
        const double cellHeight = meta->boardSize.height / static_cast<double>(side);
        // The frame's walls stand at 0 and a pixel past the field's width,
        // the ceiling line a pixel above its top.
        left_ = r_;
        right_ = meta->fieldSize.width + 1.0 - r_;
        ceiling_ = meta->fieldSize.height + 1.0 - r_;
        for (size_t k = 0; k < map.blockValue.size(); ++k) {
            if (!BlockValue::IsKind(map.blockValue[k], BlockValue::Invincible)) continue;
            const double x = meta->boardOrigin.x + map.cellX[k] * cellWidth;
            const double y = meta->boardOrigin.y + map.cellY[k] * cellHeight;
            auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.y0 == y; });
            if (row == rows_.end()) row = rows_.insert(rows_.end(), Row{y, y + cellHeight, {}});
            row->blocks.push_back({x, x + 2 * cellWidth});
        }
        std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.y0 < b.y0; });
    }

    bool Empty() const { return rows_.empty(); }
    // The tops of the blocks, as (row, left, right) in field pixels.
    template <class F>
    void ForEachTop(F f) const {
        for (size_t k = 0; k < rows_.size(); ++k)
            for (const Span& b : rows_[k].blocks) f(static_cast<int>(k), b.x0, b.x1);
    }
    double Top(int row) const { return rows_[row].y1 + r_; }
    double Left() const { return left_; }
    double Right() const { return right_; }

    // Whether a ball leaving the top of a block of row `row` at x, along
    // (dx, dy) with dy > 0, gets below the lowest row within `bounces`
    // bounces off a block's top.
    bool ComesDown(int row, double x, double dx, double dy, int bounces) const {
        Ball ball{x, Top(row) + kEdge, dx, dy};
        int tops = 0;
        // The row whose reach the ball is in, or −1 between rows.
        int in = -1;
        // Each bounce off a top takes a few contacts; a ball caught between
        // faces closer than its size, as no generated map has, is held.
        for (long contacts = 0; tops < bounces && contacts < 1000L * bounces; ++contacts) {
            if (in < 0) {
                // Between rows only the walls turn it: fly to the next row's
                // reach, or to the ceiling, or away below the lowest row.
                const int next = NextRow(ball);
                if (next < 0 && ball.dy < 0) return true;
                const double level = next < 0      ? ceiling_
                                     : ball.dy > 0 ? rows_[next].y0 - r_ - kEdge
                                                   : rows_[next].y1 + r_ + kEdge;
                FlyTo(ball, level);
                if (next < 0) ball.dy = -ball.dy;
                else in = next;
                continue;
            }
            switch (Advance(ball, rows_[in])) {
                case Contact::Top: ++tops; break;
                case Contact::Out: in = -1; break;
                case Contact::Other: break;
            }
        }
        return false;
    }

private:
    // How far outside a row's reach the ball starts and leaves it.
    static constexpr double kEdge = 0.5;
    struct Span {
        double x0, x1;
    };
    struct Row {
        double y0, y1;
        std::vector<Span> blocks;
    };
    struct Ball {
        double x, y, dx, dy;
    };
    enum class Contact { Top, Other, Out };

    // The next row the ball reaches along its vertical heading; −1 for none.
    int NextRow(const Ball& ball) const {
        if (ball.dy > 0) {
            for (size_t k = 0; k < rows_.size(); ++k)
                if (rows_[k].y0 - r_ > ball.y) return static_cast<int>(k);
        } else {
            for (size_t k = rows_.size(); k-- > 0;)
                if (rows_[k].y1 + r_ < ball.y) return static_cast<int>(k);
        }
        return -1;
    }

    // Flies the ball straight to the height y, turning it at the side walls:
    // its way across, there and back, is a loop of twice the walls' distance.
    void FlyTo(Ball& ball, double y) const {
        const double width = right_ - left_;
        const double run = (y - ball.y) / ball.dy * std::abs(ball.dx);
        double u = ball.dx > 0 ? ball.x - left_ : 2 * width - (ball.x - left_);
        u = std::fmod(u + run, 2 * width);
        if (u < width) {
            ball.x = left_ + u;
            ball.dx = std::abs(ball.dx);
        } else {
            ball.x = left_ + 2 * width - u;
            ball.dx = -std::abs(ball.dx);
        }
        ball.y = y;
    }

    // Moves the ball, within a row's reach, to its next contact and turns it
    // there as the play does. Faces and walls turn it along their axis. At a
    // block's corner the contact rules snap the normal to the nearer axis
    // and the physics pushes the ball out along it: so the ball turns along
    // that axis and stands against the face there; a corner whose snapped
    // normal the ball does not move against lets it pass.
    Contact Advance(Ball& ball, const Row& row) const {
        constexpr double kAhead = 1e-9;
        enum class Turn { X, Y, CornerX, CornerY, None };
        double best = ((ball.dy > 0 ? row.y1 + r_ + kEdge : row.y0 - r_ - kEdge) - ball.y) / ball.dy;
        Contact met = Contact::Out;
        Turn turn = Turn::None;
        double cornerX = 0, cornerY = 0;
        auto consider = [&](double t, Contact contact, Turn how) {
            if (t <= kAhead || t >= best) return false;
            best = t;
            met = contact;
            turn = how;
            return true;
        };
        consider(((ball.dx > 0 ? right_ : left_) - ball.x) / ball.dx, Contact::Other, Turn::X);
        const bool down = ball.dy < 0;
        const double face = down ? row.y1 + r_ : row.y0 - r_;
        const double faceTime = (face - ball.y) / ball.dy;
        const double faceX = ball.x + faceTime * ball.dx;
        for (const Span& b : row.blocks) {
            if (faceX >= b.x0 && faceX <= b.x1) consider(faceTime, down ? Contact::Top : Contact::Other, Turn::Y);
            const double t = ((ball.dx > 0 ? b.x0 - r_ : b.x1 + r_) - ball.x) / ball.dx;
            const double y = ball.y + t * ball.dy;
            if (y >= row.y0 && y <= row.y1) consider(t, Contact::Other, Turn::X);
            for (double cx : {b.x0, b.x1})
                for (double cy : {row.y0, row.y1}) {
                    const double ox = ball.x - cx, oy = ball.y - cy;
                    const double along = ox * ball.dx + oy * ball.dy;
                    // Behind the ball, or its line passes wide of the corner.
                    if (along > 0 || std::abs(ox * ball.dy - oy * ball.dx) > r_) continue;
                    const double disc = along * along - (ox * ox + oy * oy - r_ * r_);
                    if (disc < 0) continue;
                    const double tc = -along - std::sqrt(disc);
                    const double hx = ball.x + tc * ball.dx, hy = ball.y + tc * ball.dy;
                    // Only the rounded part outside both faces is the corner's own.
                    if (!(cx == b.x0 ? hx < b.x0 : hx > b.x1) || !(cy == row.y0 ? hy < row.y0 : hy > row.y1)) continue;
                    const double nx = hx - cx, ny = hy - cy;
                    const bool upright = ny * ny >= nx * nx;
                    if (consider(tc, upright && ny > 0 ? Contact::Top : Contact::Other,
                                 upright ? Turn::CornerY : Turn::CornerX)) {
                        cornerX = cx;
                        cornerY = cy;
                    }
                }
        }
        ball.x += best * ball.dx;
        ball.y += best * ball.dy;
        switch (turn) {
            case Turn::X: ball.dx = -ball.dx; break;
            case Turn::Y: ball.dy = -ball.dy; break;
            case Turn::CornerX:
                if ((ball.x - cornerX) * ball.dx < 0) {
                    ball.dx = -ball.dx;
                    ball.x = cornerX + (ball.x > cornerX ? r_ : -r_);
                }
                break;
            case Turn::CornerY:
                if ((ball.y - cornerY) * ball.dy < 0) {
                    ball.dy = -ball.dy;
                    ball.y = cornerY + (ball.y > cornerY ? r_ : -r_);
                } else {
                    met = Contact::Other;
                }
                break;
            case Turn::None: break;
        }
        return met;
    }

    double r_, left_, right_, ceiling_;
    std::vector<Row> rows_;  // bottom row first
};

}  // namespace

bool BallsComeDownPastInvincibleBlocks(const MapFileData& map) {
    if (GridSide(map.MapSize) == 0) return false;
    const MetaInfo* meta = MetaInfo::GetInstance();
    // A ball that stays above the rows for ever bounces off a block's top
    // again and again, so each such path passes through a start just above
    // one. A path counts as coming down when it gets below the lowest row
    // within this many bounces off a top.
    constexpr int kTopBounces = 30;
    constexpr double kStartStep = 3;
    // The physics' contacts begin a little inside or outside the ball's own
    // radius (the shapes' skin, the depth at which a contact starts), and a
    // path that nearly repeats is held on its repeat by the physics' step:
    // so the ball is flown at a few sizes round its own.
    constexpr double kSizes[] = {-0.2, 0.1, 0.4, 0.7};
    for (int sector = 0; sector < meta->angleSectorCount / 4; ++sector) {
        const double a = (sector + 0.5) * meta->angleSectorWidth;
        for (double grow : kSizes) {
            const double r = meta->ballRadius + grow;
            const InvincibleRoom room(map, r);
            if (room.Empty()) return true;
            bool down = true;
            room.ForEachTop([&](int row, double x0, double x1) {
                for (double x = std::max(x0 - r, room.Left()); down && x <= std::min(x1 + r, room.Right());
                     x += kStartStep)
                    for (double dx : {std::cos(a), -std::cos(a)})
                        down = down && room.ComesDown(row, x, dx, std::sin(a), kTopBounces);
            });
            if (!down) return false;
        }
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
    // The boss sways across the field above the blocks and meets every path
    // there, and the wave ends when it dies: one draw of a row will do.
    if (stage >= 600 && dice.Chance(50)) {
        Layout trial = layout;
        LayInvincibleRows(trial, DrawInvincibleRows(Band{band.hi, band.hi}, 1, dice));
        if (CountedBlocksReachable(Stored(trial))) layout = trial;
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

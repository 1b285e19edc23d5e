// Stage and wave loading, the block grid and the blocks themselves.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <box2d/box2d.h>

#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MapFileData.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "core/StageFileData.h"
#include "engine/base/random.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/sprite.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/GameScene.h"
#include "gameplay/PhysicsUtil.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr float kPtm = 32.f;
constexpr int kMissileLayerTag = 7;  // the second image of a missile block
// Binary 11111, one bit for each of the five entries of enemyKinds.
constexpr int kAllEnemies = 31;      // every obstacle kind
constexpr int kUnlimitedEnemies = 65535;
constexpr int kVersusMapCount = 566;

// The grid of a map's size index; an index the editor never writes gets the smallest grid.
int GridSizeOf(int mapSize) {
    switch (mapSize) {
        case 1: return 22;
        case 2: return 26;
        default: return 18;
    }
}

// The kind a block value names; None for a value that places no block.
BlockKind KindOfValue(int v) {
    // The kinds are tried in this order and the first match wins.
    if (BlockValue::IsKind(v, BlockValue::Normal)) return BlockKind::Normal;
    if (BlockValue::IsKind(v, BlockValue::Bomb)) return BlockKind::Bomb;
    if (BlockValue::IsKind(v, BlockValue::Missile)) return BlockKind::Missile;
    if (BlockValue::IsKind(v, BlockValue::Invincible)) return BlockKind::Invincibility;
    if (BlockValue::IsKind(v, BlockValue::Gold)) return BlockKind::Gold;
    return BlockKind::None;
}

}  // namespace

// Reads the files for a mode and fills waveDatas and pendingBlocks; no block is created until
// SetWave runs. False means that the stage or map could not be read, or that a versus number lies
// outside 1 to kVersusMapCount.
bool GameScene::SetStage(GameMode mode, int number) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    FileManager* files = FileManager::GetInstance();
    gameMode = mode;
    stageNumber = number;
    if (mode != GameMode::Multi) NetworkManager::GetInstance()->SendShowBarAd();

    // Shared by the modes that consist of a single map: everything goes into wave 0, with fixed
    // star thresholds in place of those from a stage file.
    auto single = [&](int type, int mapNumber, int speed, int mask, int maxNum) {
        std::unique_ptr<MapFileData> map(files->ReadMapFile(type, mapNumber));
        if (!map) return false;
        starScores[0] = 100;
        starScores[1] = 200;
        starScores[2] = 300;
        SetWaveData(0, map.get(), static_cast<float>(speed), mask, maxNum);
        return true;
    };

    switch (mode) {
        case GameMode::Stage: {
            std::unique_ptr<StageFileData> stage(files->ReadStageFile(number));
            if (!stage) return false;
            starScores[0] = stage->Star1;
            starScores[1] = stage->Star2;
            starScores[2] = stage->Star3;
            // The five lists describe the same waves side by side, so the shortest one sets how
            // many waves are complete.
            const size_t count = std::min({stage->mapType.size(), stage->mapNumber.size(), stage->enemyMask.size(),
                                           stage->MaxNum.size(), stage->BalSped.size()});
            int wave = 0;
            for (size_t k = 0; k < count; ++k) {
                // A wave whose map is missing is dropped; the next readable one takes its place.
                std::unique_ptr<MapFileData> map(files->ReadMapFile(stage->mapType[k], stage->mapNumber[k]));
                if (!map) continue;
                // The wave number moves on only when a map was read, while speed, mask and limit
                // still come from entry k. If the second of three maps is missing, waves 0 and 1
                // hold entries 0 and 2, each with its own settings.
                SetWaveData(wave++, map.get(), static_cast<float>(stage->BalSped[k]), stage->enemyMask[k],
                            stage->MaxNum[k]);
            }
            return true;
        }
        // A mask and a limit of 0 mean that gold maps have no obstacles, and there is a single
        // life.
        case GameMode::GoldStage: lives = 1; return single(MapType::Gold, number, meta->goldStageBallSpeed, 0, 0);
        case GameMode::Infinity:
            return single(MapType::Normal, engine::random::integer(1, 30), meta->infinityBallSpeed, kAllEnemies,
                          kUnlimitedEnemies);
        case GameMode::MiniGame:
            lives = 1;
            return single(MapType::Gold, MainManager::GetInstance()->GetGoldMapRandomNum(), meta->goldStageBallSpeed, 0,
                          0);
        case GameMode::Time:
            return single(MapType::Normal, MainManager::GetInstance()->GetNormalMapRandomNum(), meta->timeModeBallSpeed,
                          kAllEnemies, kUnlimitedEnemies);
        case GameMode::Multi:
            if (number < 1 || number > kVersusMapCount) return false;
            return single(MapType::Normal, number, meta->multiBallSpeed, kAllEnemies, kUnlimitedEnemies);
    }
    return false;
}

// Turns one map into a wave entry and queued blocks. The entry must come first, because
// SetWaveData_Block refuses a wave that is not in waveDatas yet.
void GameScene::SetWaveData(int wave, MapFileData* map, float speed, int enemyMask, int maxNum) {
    if (!map) return;
    const int grid = GridSizeOf(map->MapSize);
    // A boss kind outside the five shapes means no boss.
    const bool bossKnown = map->BossKind >= 0 && map->BossKind <= 4;
    // Kind 0 is itself a valid shape, so it is the 0 hit points that stand for no boss.
    SetWaveData_Infos(wave, grid, grid, speed, enemyMask, maxNum, bossKnown ? map->BossKind : 0,
                      bossKnown ? map->BossHp : 0);
    const size_t count = std::min({map->cellX.size(), map->cellY.size(), map->blockValue.size()});
    for (size_t k = 0; k < count; ++k) {
        const int v = map->blockValue[k];
        const BlockKind kind = KindOfValue(v);
        if (kind == BlockKind::None) continue;
        int hp = 1;
        int colour = 0;
        // Blocks are two cells wide and one high; only gold blocks take a single cell. Kinds other
        // than Normal keep one hit point and colour 0.
        Size size{2, 1};
        if (kind == BlockKind::Normal) {
            // The last two digits are the hit points and the two before them the colour. A normal
            // value ending in 0304 has 4 hit points and colour 3, which is drawn with
            // block_orange_04.webp.
            hp = v % 100;
            colour = v % 10000 / 100;
        } else if (kind == BlockKind::Gold) {
            size = {1, 1};
        }
        SetWaveData_Block(wave, Vec2{static_cast<float>(map->cellX[k]), static_cast<float>(map->cellY[k])}, kind, size,
                          hp, colour);
    }
}

// Updates the wave if it exists and appends one otherwise. An appended entry lands at the end
// whatever number was passed, so new waves have to be added in order from 0, as SetStage does.
void GameScene::SetWaveData_Infos(int wave, int cols, int rows, float speed, int enemyMask, int maxNum, int bossKind,
                                  int bossHp) {
    WaveData* data = nullptr;
    if (wave >= 0 && static_cast<size_t>(wave) < waveDatas.size()) {
        data = &waveDatas[static_cast<size_t>(wave)];
    } else {
        data = &waveDatas.emplace_back();
        // The boss is set only when the entry is created; a later call for the same wave changes
        // the grid, speed and obstacles but leaves the boss alone.
        data->BossKind = bossKind;
        data->BossHp = bossHp;
    }
    data->cols = cols;
    data->rows = rows;
    data->ballSpeed = speed;
    // Bit j switches obstacle kind j: a mask of 5, binary 00101, turns on kinds 0 and 2.
    for (int j = 0; j < 5; ++j) data->enemyKinds[j] = (enemyMask >> j) & 1;
    data->MaxNum = maxNum;
}

bool GameScene::SetWaveData_Block(int wave, Vec2 cell, BlockKind kind, Size size, int hp, int colour) {
    BlockStatus status;
    status.cell = cell;
    status.kind = kind;
    status.size = size;
    status.hp = hp;
    status.colour = colour;
    return SetWaveData_Block(wave, status);
}

// Only queues a copy of the status. Whether the block fits the grid is decided later by SetBlock,
// once SetWave has made the wave's grid current.
bool GameScene::SetWaveData_Block(int wave, BlockStatus status) {
    if (wave < 0 || static_cast<size_t>(wave) >= waveDatas.size()) return false;
    pendingBlocks.emplace_back(wave, status);
    return true;
}

// Makes a wave current. Grid and cell size have to be set before the queue is walked, because
// SetBlock checks its bounds against the grid and sizes the block by the cell. A wave number
// outside waveDatas changes nothing.
void GameScene::SetWave(int wave) {
    if (wave < 0 || static_cast<size_t>(wave) >= waveDatas.size()) return;
    const WaveData& data = waveDatas[static_cast<size_t>(wave)];
    gridCols = data.cols;
    gridRows = data.rows;
    if (wave == 0) {
        ballSpeed = data.ballSpeed;
    } else {
        // A speed raised during the last wave carries over half-way.
        float s = ballSpeed + data.ballSpeed;
        // Whole speeds stay whole because an odd sum is lowered by one before halving: 13 going
        // into a wave of 10 makes 23, then 22, and gives 11, while 14 and 10 give 12.
        if (static_cast<long long>(s) % 2 != 0) s -= 1;
        ballSpeed = s * 0.5f;
    }
    std::copy(std::begin(data.enemyKinds), std::end(data.enemyKinds), std::begin(enemyKinds));
    enemyBudget = data.MaxNum;
    const Size board = MetaInfo::GetInstance()->boardSize;
    cellSize = {board.width / static_cast<float>(gridCols), board.height / static_cast<float>(gridRows)};

    // Blocks of this wave are created and stay queued; earlier ones leave the queue.
    for (size_t k = 0; k < pendingBlocks.size();) {
        const auto& [entryWave, status] = pendingBlocks[k];
        if (entryWave < wave) {
            // Erasing moves the next entry to index k, so k must not advance here. The two names
            // above refer into the queue and are no longer valid after this line.
            pendingBlocks.erase(pendingBlocks.begin() + static_cast<long>(k));
            continue;
        }
        if (entryWave == wave) SetBlock(status.cell, status.kind, status.size, status.hp, status.colour);
        ++k;
    }
}

// Creates one block from status record to body and sprite. Returns false, with nothing created,
// when any part of the block would lie outside the current grid.
bool GameScene::SetBlock(Vec2 cell, BlockKind kind, Size size, int hp, int colour) {
    // Tests the last cell covered, not the edge behind it. In 18 columns a block two cells wide
    // fits at x 16, where it ends in cell 17, but not at x 17.
    if (!(cell.x >= 0 && cell.x + size.width - 1 < gridCols && cell.y >= 0 && cell.y + size.height - 1 < gridRows))
        return false;
    const MetaInfo* meta = MetaInfo::GetInstance();
    // The full width and height in metres, not the half extents that KinematicBox takes for the
    // paddle.
    const float w = cellSize.width / kPtm * size.width;
    const float h = cellSize.height / kPtm * size.height;

    auto* status = new BlockStatus();
    status->isDead = false;
    status->cell = cell;
    status->kind = kind;
    status->hp = hp;
    status->size = size;
    status->colour = colour;
    status->pendingDamage = 0;
    status->isBounced = false;
    status->hitVector = {0, 0};
    switch (kind) {
        case BlockKind::Normal: status->scoreValue = meta->normalBlockScore; break;
        case BlockKind::Bomb: status->scoreValue = meta->bombBlockScore; break;
        case BlockKind::Missile: status->scoreValue = meta->missileBlockScore; break;
        // Gold and invincible blocks carry no score.
        default: status->scoreValue = 0; break;
    }

    // No position is given here; the block is put in place by Refresh_Block through its sprite.
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<uintptr_t>(status);
    b2Body* body = world->CreateBody(&def);
    PhysicsUtil::AddCornerBox(body, w, h, BodyGroup::Block);

    engine::BodySprite* sprite = engine::BodySprite::create();
    sprite->setBody(body);
    // Has to follow setBody, since Refresh_Block reads the status through the sprite and would
    // return early without it.
    Refresh_Block(sprite);
    blockLayer->addChild(sprite);
    blocks.push_back(sprite);
    AddBlockEntry(sprite, status);
    return true;
}

// Brings picture, size and place in line with the status, and can be repeated after the status
// changes. The anchor is the lower left corner, to match GetBlockPositionFromIndex, which returns
// the corner of a cell and not its centre.
void GameScene::Refresh_Block(engine::BodySprite* block) {
    auto* status = BodyRecord<BlockStatus>(block);
    if (!status) return;
    const Size size{cellSize.width * status->size.width, cellSize.height * status->size.height};
    block->setFrame(GetBlockSpriteStr(status));
    block->setAnchorPoint({0, 0});
    block->setContentSize(size);
    block->setPosition(GetBlockPositionFromIndex(status->cell));
    // The tag check keeps a repeated refresh from stacking a second layer on the block.
    if (status->kind == BlockKind::Missile && !block->getChildByTag(kMissileLayerTag)) {
        engine::Sprite* layer = engine::Sprite::createFromFrame("block_missle2.webp");
        layer->setContentSize(size);
        layer->setPosition(Vec2{size.width / 2, size.height / 2});
        block->addChild(layer, 0, kMissileLayerTag);
    }
}

namespace {

// Every image name a block can show, made once: the normal blocks by colour
// (0 to 7) and hit points (1 to 4), then the gold, bomb, missile and
// invincible blocks, and the empty name.
struct BlockImageNames {
    std::string normal[8][4];
    std::string gold = "block_gold.webp";
    std::string bomb = "block_bomb.webp";
    std::string missile = "block_missle.webp";
    std::string invincible = "block_invincibility.webp";
    std::string none;

    BlockImageNames() {
        // The order fixes what a colour number means, so 0 is blue and 7 is yellow. It must not
        // change without the colour digits in the maps.
        static const char* const kColours[] = {"blue", "green", "mint", "orange", "pink", "purple", "red", "yellow"};
        for (int colour = 0; colour < 8; ++colour)
            for (int hp = 1; hp <= 4; ++hp) {
                char name[40];
                // The longest result, such as block_yellow_04.webp, has 20 characters and fits the
                // buffer with room to spare.
                std::snprintf(name, sizeof name, "block_%s_%02d.webp", kColours[colour], hp);
                normal[colour][hp - 1] = name;
            }
    }
};

const BlockImageNames& BlockImages() {
    // Built on the first call and kept until the program ends, which is why GetBlockSpriteStr can
    // return references into it.
    static const BlockImageNames names;
    return names;
}

}  // namespace

const std::string& GameScene::GetBlockSpriteStr(const BlockStatus* status) const {
    const BlockImageNames& names = BlockImages();
    if (!status) return names.none;
    switch (status->kind) {
        case BlockKind::Normal: {
            // A colour outside the table shows the first one.
            const int colour = status->colour >= 0 && status->colour < 8 ? status->colour : 0;
            // Hit points beyond the pictures use the nearest one: 12 shows the image for 4, and 0
            // the image for 1.
            return names.normal[colour][std::clamp(status->hp, 1, 4) - 1];
        }
        case BlockKind::Gold: return names.gold;
        case BlockKind::Bomb: return names.bomb;
        case BlockKind::Missile: return names.missile;
        case BlockKind::Invincibility: return names.invincible;
        default: return names.none;
    }
}

// With cells of 30 by 20, cell {2, 3} lies at boardOrigin plus {60, 60}.
Vec2 GameScene::GetBlockPositionFromIndex(Vec2 cell) const {
    return MetaInfo::GetInstance()->boardOrigin + Vec2{cell.x * cellSize.width, cell.y * cellSize.height};
}

// Finds the block that covers a cell and passes the hit to the overload that takes a block.
// Returns false for a cell outside the grid or one that no block covers.
bool GameScene::HitBlock(Vec2 cell, int damage, Vec2 hitVector) {
    if (!(cell.x >= 0 && cell.x < gridCols && cell.y >= 0 && cell.y < gridRows)) return false;
    for (engine::BodySprite* block : blocks) {
        auto* status = BodyRecord<BlockStatus>(block);
        if (!status) continue;
        const Vec2 d = cell - status->cell;
        // A block covers every cell from its own up to its size: one of 2 by 1 at {4, 6} answers
        // to {4, 6} and {5, 6}. The floor tests reject positions that are not whole cells away
        // from it. Returning at the first match also means the loop never goes on after a hit, so
        // it does not matter here if the hit changes blocks.
        if (d.x >= 0 && d.x < status->size.width && d.y >= 0 && d.y < status->size.height && d.x == std::floor(d.x) &&
            d.y == std::floor(d.y))
            return HitBlock(block, damage, hitVector);
    }
    return false;
}

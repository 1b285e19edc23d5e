// The frame loop: slow motion, clocks and time limits, the marks of the last
// physics step applied, objects that left play removed, what the physics does
// not move moved, spawns and speed-ups, the end of a wave or a life, and one
// world step.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include <box2d/box2d.h>

#include "core/AudioManager.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "engine/actions/actions.h"
#include "engine/base/crt.h"
#include "engine/base/random.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/particle_emitter.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/scene/director.h"
#include "gameplay/AimAngle.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/EnemyStatus.h"
#include "gameplay/GameScene.h"
#include "gameplay/ItemStatus.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/PlayerStatus.h"
#include "gameplay/WeaponStatus.h"

using engine::Vec2;

namespace {

// Pixels per Box2D metre. Body positions are in metres while sprites and the sizes in MetaInfo are
// in pixels, so a body at x = 2 stands at pixel 64. Every body position compared with the field
// has to go through this factor.
constexpr float kPtm = 32.f;
constexpr int kMagnetTag = 5;
constexpr int kUndoTag = 10;
constexpr int kGaugeBarTag = 1;
// A point far outside the field. The trail of a held ball waits here, so the emitter keeps its
// slot in ballTrails without being seen.
const Vec2 kParked{-1000, 1000};
// The two trail colours double as a state mark: UpdateBalls compares a trail's start colour with
// them to tell whether its settings must be rewritten. They must therefore stay different from
// each other.
const engine::Color4F kPenetrateTrail{0.12f, 0.25f, 0.76f, 1.f};
const engine::Color4F kPlainTrail{0.56f, 0.56f, 0.56f, 1.f};

Vec2 BodyPixels(const b2Body* body) { return {body->GetPosition().x * kPtm, body->GetPosition().y * kPtm}; }

}  // namespace

// Returns a direction of length 1; the length of the input is lost. Callers scale the result, as
// UpdateBalls does with LaunchSpeed().
Vec2 GameScene::RevisionAngle(Vec2 direction) {
    const double a = AimAngle::Revised(direction.x, direction.y);
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

b2Vec2 GameScene::RevisionAngle(b2Vec2 direction) { return ToBox2D(RevisionAngle(Vec2{direction.x, direction.y})); }

// Runs one frame. Contacts only leave marks in the body records, because Box2D locks its world
// during a step and bodies cannot be created or destroyed then; the Update methods apply those
// marks here, before the next step. UpdateBosses must follow UpdateBlocks, since it overrides
// waveEnd on a boss wave. Actions started on the way can end play, so playState is tested again
// before the spawns, the wave end and the step.
void GameScene::update(float dt) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    engine::Scheduler& scheduler = engine::Director::instance().scheduler();

    // Outside play only the time scale goes back to 1; nothing else runs.
    if (playState != PlayState::Playing) {
        // Without this, a slow motion running when play stopped would go on slowing everything the
        // scheduler drives. The timeScale field is left alone, so the ramp resumes from its old
        // value when play does.
        scheduler.setTimeScale(1.f);
        return;
    }

    // Slow motion: down while the pay-item menu is open, back up after. The
    // ramp runs in real time: dt is already scaled.
    const float ramp = dt / meta->slowMotionRampTime / scheduler.getTimeScale();
    // Dividing by the scheduler's scale turns dt back into real time. At scale 0.5 a real frame of
    // 0.016 s arrives as 0.008; 0.008 / 0.5 is 0.016 again, so with a ramp time of 1 the scale
    // moves by 0.016.
    timeScale += isPayItemShown ? -ramp : ramp;
    // slowMotionMinScale must stay above zero: both the ramp and the play clock divide by the
    // scale.
    timeScale = std::clamp(timeScale, meta->slowMotionMinScale, 1.f);
    scheduler.setTimeScale(timeScale);

    // The play clock, which the time limits count, runs in real time.
    const float playDt = dt / timeScale;
    playTime += playDt;

    // A versus match reports its remaining blocks about once a second.
    if (gameMode == GameMode::Multi && nextReportTime < playTime) {
        // Counted from the present time, not from the missed deadline, so one long frame does not
        // cause a burst of reports. The number sent comes from the previous frame, because
        // UpdateBlocks runs further down.
        nextReportTime = playTime + 1;
        NetworkManager::GetInstance()->SendGameRemainBlock(remainBlockCount);
    }

    // The spawn and speed-up countdowns run in game time.
    enemySpawnTimer -= dt;
    speedUpTimer -= dt;

    // The time limits of the time attack and of the versus match.
    if (gameMode == GameMode::Time && playTime >= meta->timeModeLimit) {
        // Set back to the limit so that the clock never reads past it. The frame is not left here:
        // the marks are still applied and the display is still refreshed.
        playTime = meta->timeModeLimit;
        RunGameAction(GameAction::Result, 1);
    } else if (gameMode == GameMode::Multi && playTime >= meta->multiTimeLimit) {
        playTime = meta->multiTimeLimit;
        // The result is 1 only with strictly fewer blocks than the opponent: 12 against 15 gives
        // 1, 12 against 12 gives 0.
        RunGameAction(GameAction::Result, remainBlockCount < enemyRemainBlockCount ? 1 : 0);
    }

    // The blocks' marks applied, and the count of those that keep the wave
    // open (the opponent's count starts equal to it).
    bool waveEnd = true;
    int openCount = 0;
    UpdateBlocks(waveEnd, openCount);
    remainBlockCount = openCount;
    // -1 stands for a count not set yet.
    if (enemyRemainBlockCount == -1) enemyRemainBlockCount = openCount;

    // Spent bullets leave play.
    for (size_t i = 0; i < bullets.size();) {
        auto* status = BodyRecord<BulletStatus>(bullets[i]);
        if (status && status->isSpent) {
            engine::BodySprite* bullet = bullets[i];
            // After an erase the next element slides into slot i, so i is not advanced. The list
            // drops its pointer before the sprite is removed, so no list is left holding a removed
            // one. The other removal loops here follow the same pattern.
            bullets.erase(bullets.begin() + static_cast<long>(i));
            RemoveBodySprite(bullet);
            continue;
        }
        ++i;
    }

    // The balls, then the trails of balls no longer there.
    UpdateBalls(dt);
    RetireTrails(ballTrails, balls.size());

    // Items, rockets, obstacles, bosses, fragments and rocket targets.
    UpdateItems();
    UpdateRockets();
    UpdateEnemies();
    UpdateBosses(dt, waveEnd);
    UpdateFragments();
    UpdateRocketTargets();

    // The paddle, then at most one queued look change a frame, when none runs.
    UpdatePlayer(dt);
    if (player && !deferredActions.empty() && !player->getChildByTag(kUndoTag)) {
        // Taken out of the queue before it is called, so the change may itself queue further
        // changes without disturbing the function being run.
        std::function<void()> change = std::move(deferredActions.front());
        deferredActions.erase(deferredActions.begin());
        change();
    }

    // The auto wall's clock.
    if (autoWallTimer >= 0) autoWallTimer -= dt;

    // Obstacle spawns, speed-ups and the end of a wave or a life only while
    // still playing: a frame in which the time limit ended the play neither
    // clears a wave nor loses a life. The display is refreshed in that frame
    // too, and its warning beeps count the play clock.
    if (playState == PlayState::Playing) {
        if (enemySpawnTimer < 0) {
            // Adding the interval keeps the overshoot: with an interval of 10, a timer at -0.02
            // becomes 9.98, so late frames do not add up to a drift.
            enemySpawnTimer += meta->enemySpawnInterval;
            std::array<int, 5> order{0, 1, 2, 3, 4};
            std::shuffle(order.begin(), order.end(), engine::crt::RandEngine{});
            // The first enabled kind in the shuffled order is used, and the loop ends there, so at
            // most one obstacle is tried per countdown. With no kind enabled nothing spawns and
            // the full interval runs again.
            for (int kind : order) {
                if (!enemyKinds[kind]) continue;
                // Keeps one obstacle width free at both sides: with a field of 640 and a width of
                // 40, x lies between 40 and 600.
                const float x =
                    engine::random::real(meta->enemySize.width, meta->fieldSize.width - meta->enemySize.width);
                // A refused spawn is tried again after one second of game time instead of a full
                // interval.
                if (!SetEnemy(x, static_cast<EnemyKind>(kind))) enemySpawnTimer = 1;
                break;
            }
        }
        if (speedUpTimer < 0) {
            speedUpTimer += meta->speedUpInterval;
            // The cap is measured from the wave's own starting speed, not from the present one.
            // With a wave speed of 10 and a speedUpMax of 5, 14 goes to 15 and then stays there.
            // Without data for this wave the present speed serves as the base.
            const float waveSpeed = static_cast<size_t>(waveIndex) < waveDatas.size()
                                        ? waveDatas[static_cast<size_t>(waveIndex)].ballSpeed
                                        : ballSpeed;
            ballSpeed = std::min(ballSpeed + 1, waveSpeed + meta->speedUpMax);
            ChangeBallSpeed();
        }
    }
    Refresh_UI(playDt);
    if (playState == PlayState::Playing) {
        // The wave end is tested before the empty ball list, so losing the last ball during the
        // wait after a cleared wave costs no life. The timer counts only in frames where the wave
        // is over.
        if (waveEnd) {
            waveClearTimer -= dt;
            if (waveClearTimer < 0) {
                // Refilled before the action runs, so the next wave starts with its full wait and
                // a time set by the action itself is not overwritten.
                waveClearTimer = meta->waveClearWait;
                RunGameAction(GameAction::WaveClear, 0);
            }
        } else if (balls.empty()) {
            RunGameAction(GameAction::PlayerDie, 0);
        }
    }

    // One physics step; the contact rules mark what the next frame applies.
    if (playState == PlayState::Playing) {
        // Six velocity and two position iterations. dt is game time, so slow motion slows the
        // physics too.
        world->Step(dt, 6, 2);
        // The launch step is over: from now on the paddle re-aims these balls.
        for (engine::BodySprite* ball : balls)
            if (auto* status = BodyRecord<BallStatus>(ball)) status->isLaunching = false;
    }
}

// The kinds that have to be cleared; gold, for one, may be left standing. AddBlockEntry and
// RemoveBlockAt both count by this rule, so changing the kind of a listed block without correcting
// openBlockCount would make the count drift.
bool GameScene::KeepsWaveOpen(BlockKind kind) {
    return kind == BlockKind::Normal || kind == BlockKind::Bomb || kind == BlockKind::Missile;
}

// Appends the entry that stands beside the block at the same index of blocks. Serials only grow
// and are not reused, which keeps blockEntries sorted for the binary search in UpdateBlocks and
// stops an old serial from matching a newer block. A block without a record gets an entry but is
// neither looked up nor counted.
void GameScene::AddBlockEntry(engine::BodySprite* sprite, BlockStatus* record) {
    const uint64_t serial = nextBlockSerial++;
    blockEntries.push_back({sprite, record, serial});
    if (record) {
        blockSerials[record] = serial;
        openBlockCount += KeepsWaveOpen(record->kind);
    }
}

// Removes slot i from both lists, so their indices keep matching. The record is read for the map
// and the count before the sprite is removed. When the entries are too few to reach i, the
// differing sizes make the next UpdateBlocks rebuild them.
void GameScene::RemoveBlockAt(size_t i) {
    engine::BodySprite* block = blocks[i];
    blocks.erase(blocks.begin() + static_cast<long>(i));
    if (i < blockEntries.size()) {
        if (const BlockStatus* record = blockEntries[i].record) {
            blockSerials.erase(record);
            openBlockCount -= KeepsWaveOpen(record->kind);
        }
        blockEntries.erase(blockEntries.begin() + static_cast<long>(i));
    }
    RemoveBodySprite(block);
}

// Gives every block a fresh serial. Serials noted earlier then match nothing, so blocksKnown is
// cleared to force a walk over all blocks; otherwise marks waiting under old serials would be
// lost.
void GameScene::RebuildBlockEntries() {
    blockEntries.clear();
    blockSerials.clear();
    openBlockCount = 0;
    for (engine::BodySprite* block : blocks) AddBlockEntry(block, BodyRecord<BlockStatus>(block));
    blocksKnown = false;
}

// Appends the serials of this play's blocks written since the count given in from; the caller
// clears the list when it needs to. False means the writes cannot be told, and the caller must
// then look at every block. The records serve only as map keys and are not read, so one whose
// block has gone does no harm.
bool GameScene::BlockWritesSince(unsigned long from, std::vector<uint64_t>& serials) {
    std::vector<const BlockStatus*>& written = blockRecordsWritten;
    written.clear();
    if (!BlockMarks::WrittenSince(from, written)) return false;
    for (const BlockStatus* record : written) {
        auto found = blockSerials.find(record);
        if (found != blockSerials.end()) serials.push_back(found->second);  // else not one of this play's blocks
    }
    return true;
}

// Applies the waiting damage, then removes the block if it is dead. Returns true on removal, when
// i already stands for the next block. The record and the index are used again after HitBlock, so
// HitBlock must leave this block in the lists and only mark it.
bool GameScene::ApplyBlockMarks(size_t i) {
    BlockStatus* status = blockEntries[i].record;
    if (!status) return false;
    engine::BodySprite* block = blocks[i];
    if (status->pendingDamage > 0) {
        const Vec2 hitVector = status->hitVector;
        HitBlock(block, status->pendingDamage, hitVector);
        status->pendingDamage = 0;
    }
    if (!status->isDead) return false;
    if (status->kind == BlockKind::Normal) {
        // Half the size is added because the position is taken as the lower left corner: a 32 by
        // 16 block at (64, 320) asks for its item at (80, 328), its centre.
        const engine::Size size = block->getContentSize();
        SetItem(block->getPosition() + Vec2{size.width / 2, size.height / 2}, false, ItemKind::Random,
                MetaInfo::GetInstance()->itemDropChance);
        AudioManager::GetInstance()->playEffect("snd33");
    } else if (status->kind == BlockKind::Gold) {
        // Gold pays 1 in the mini game, 10 in the gold stage and nothing in other modes, though
        // the sound plays in all of them.
        if (gameMode == GameMode::MiniGame) goldEarned += 1;
        if (gameMode == GameMode::GoldStage) goldEarned += 10;
        AudioManager::GetInstance()->playEffect("snd34");
    }
    RemoveBlockAt(i);
    return true;
}

// Gives the result of a walk over all blocks in list order while visiting, when it can, only those
// whose records were written. A block marked by an earlier one is handled in the same frame, one
// marked by a later one in the next. With serials 3, 5 and 9, if 5 marks both others, 9 is handled
// now and 3 next frame. When the writes cannot be told or the lists disagree, it falls back to the
// full walk.
void GameScene::UpdateBlocks(bool& waveEnd, int& openCount) {
    // The list changed behind the entries: every block is looked at.
    if (blockEntries.size() != blocks.size()) RebuildBlockEntries();
    // The serials to look at, smallest first: a min-heap in which a serial may
    // stand more than once (taken once, with its copies).
    std::vector<uint64_t>& visit = blocksToVisit;
    // Starts with the blocks the previous walk put off, which the write count alone would no
    // longer report.
    visit.assign(blocksForNextWalk.begin(), blocksForNextWalk.end());
    std::make_heap(visit.begin(), visit.end(), std::greater<>());
    blocksForNextWalk.clear();
    auto visitLater = [&visit](uint64_t serial) {
        visit.push_back(serial);
        std::push_heap(visit.begin(), visit.end(), std::greater<>());
    };
    // Takes the smallest serial and drops its copies: a heap of 4, 4, 7 gives 4, then 7. The heap
    // must not be empty.
    auto nextToVisit = [&visit] {
        const uint64_t serial = visit.front();
        do {
            std::pop_heap(visit.begin(), visit.end(), std::greater<>());
            visit.pop_back();
        } while (!visit.empty() && visit.front() == serial);
        return serial;
    };
    std::vector<uint64_t>& written = blocksWritten;
    written.clear();
    // Notes the blocks written by a block's marks being applied: later ones
    // are looked at in this walk, the others in the next.
    auto route = [&](unsigned long before, uint64_t serial, bool later) {
        written.clear();
        // With the writes unknown, only a full walk is sure to find them. The short walk stops and
        // falls into it at once; a full walk already running leaves the flag down for the next
        // frame.
        if (!BlockWritesSince(before, written)) {
            blocksKnown = false;
            return;
        }
        for (uint64_t other : written) {
            // A block that writes to itself counts as an earlier one and waits too, so a walk
            // cannot revisit the same block over and over.
            if (other <= serial) blocksForNextWalk.push_back(other);
            else if (later) visitLater(other);
        }
    };
    if (blocksKnown && BlockWritesSince(blockMarksSeen, written)) {
        // The blocks written since the last walk, in list order.
        for (uint64_t serial : written) visitLater(serial);
        // Moved up to the present once the writes are listed, so the next walk asks only for newer
        // ones.
        blockMarksSeen = BlockMarks::Count();
        while (!visit.empty() && blocksKnown) {
            const uint64_t serial = nextToVisit();
            // Serials ascend along the list, so a binary search finds the index, which shifts
            // whenever an earlier block is removed.
            auto at = std::lower_bound(blockEntries.begin(), blockEntries.end(), serial,
                                       [](const BlockEntry& e, uint64_t s) { return e.serial < s; });
            if (at == blockEntries.end() || at->serial != serial) continue;  // gone since
            const auto i = static_cast<size_t>(at - blockEntries.begin());
            // The sizes can match although a sprite was swapped. The rebuild clears blocksKnown,
            // so the full walk below takes over.
            if (blocks[i] != at->sprite) {
                RebuildBlockEntries();
                break;
            }
            const unsigned long before = BlockMarks::Count();
            ApplyBlockMarks(i);
            // Writes made while the marks were applied are handed out by route right after this,
            // so counting them as seen keeps the next walk from listing them again.
            blockMarksSeen = BlockMarks::Count();
            if (blockMarksSeen != before) route(before, serial, true);
        }
    } else {
        blocksKnown = false;
    }
    if (!blocksKnown) {
        // Every block, in order.
        blockMarksSeen = BlockMarks::Count();
        // Set before the loop, not after it, so that a route that fails on the way can clear it
        // and the next frame walks everything again.
        blocksKnown = true;
        for (size_t i = 0; i < blocks.size();) {
            if (blockEntries[i].sprite != blocks[i]) {
                RebuildBlockEntries();
                // Starting over at 0 looks at every block, which makes the flag true again after
                // the rebuild cleared it. Blocks already handled have no damage waiting and are
                // passed over quickly.
                blocksKnown = true;
                i = 0;
                continue;
            }
            const BlockStatus* status = blockEntries[i].record;
            if (!status || (!status->isDead && !(status->pendingDamage > 0))) {
                ++i;
                continue;
            }
            const uint64_t serial = blockEntries[i].serial;
            const unsigned long before = BlockMarks::Count();
            const bool removed = ApplyBlockMarks(i);
            blockMarksSeen = BlockMarks::Count();
            if (blockMarksSeen != before) route(before, serial, false);  // later blocks come anyway
            if (!removed) ++i;
        }
    }
    // The running count saves a loop over the blocks. waveEnd is only ever lowered here, so the
    // caller has to pass it in as true.
    openCount += openBlockCount;
    if (openBlockCount > 0) waveEnd = false;
}

// Adds at most one trail per call. If index lies further past the end, the result is null: with no
// trails, index 2 creates slot 0 and returns nothing. Callers must test for it.
engine::ParticleEmitter* GameScene::TrailAt(std::vector<engine::ParticleEmitter*>& trails, size_t index) {
    if (trails.size() < index + 1) {
        engine::ParticleEmitter* trail = engine::ParticleEmitter::createSunPreset();
        addChild(trail, 2);
        trails.push_back(trail);
    }
    return index < trails.size() ? trails[index] : nullptr;
}

// Cuts from the back, since a trail belongs to a slot and not to a certain ball or rocket. The
// emitter is stopped and set to remove itself instead of being taken out here, and the list
// forgets it at once.
void GameScene::RetireTrails(std::vector<engine::ParticleEmitter*>& trails, size_t keep) {
    while (trails.size() > keep) {
        engine::ParticleEmitter* trail = trails.back();
        trail->stop();
        trail->setAutoRemove(true);
        trails.pop_back();
    }
}

// Applies each ball's marks and clears them, so each takes effect once. The sign of holdTime is
// the state: above zero held on the paddle, below zero due for release, zero free.
void GameScene::UpdateBalls(float dt) {
    const MetaInfo* meta = MetaInfo::GetInstance();
    const float fieldWidth = meta->fieldSize.width;
    const float inset = 1.5f * meta->ballRadius;
    auto* paddle = BodyRecord<PlayerStatus>(player);
    for (size_t i = 0; i < balls.size();) {
        engine::BodySprite* ball = balls[i];
        auto* status = BodyRecord<BallStatus>(ball);
        if (!status) {
            ++i;
            continue;
        }
        // Tested before the body is used. The trail in this slot passes to the next ball: if the
        // first of three is lost, trails 0 and 1 follow the two left and RetireTrails ends the
        // third.
        if (status->isLost) {
            balls.erase(balls.begin() + static_cast<long>(i));
            RemoveBodySprite(ball);
            continue;
        }
        b2Body* body = ball->body();

        // The ball's trail, made when its slot has none.
        engine::ParticleEmitter* trail = TrailAt(ballTrails, i);

        // Re-aimed to the centre of its direction sector.
        if (status->reviseAngle) {
            status->reviseAngle = false;
            // Only the direction survives; the speed is set anew from LaunchSpeed(), whatever the
            // collisions made of it.
            body->SetLinearVelocity(LaunchSpeed() * RevisionAngle(body->GetLinearVelocity()));
        }

        // Kept inside the side walls.
        const float x = body->GetPosition().x * kPtm;
        // The centre is put 1.5 radii inside the wall, 15 pixels for a radius of 10, clear of
        // touching it. Only the position is set here, not the velocity.
        if (x < 0) ball->setPositionX(inset);
        if (x > fieldWidth) ball->setPositionX(fieldWidth - inset);

        // A touch of the ceiling may drop a bonus item.
        if (status->ceilingTouched) {
            status->ceilingTouched = false;
            if (gameMode != GameMode::GoldStage && gameMode != GameMode::MiniGame) {
                const float r = engine::random::real(0.f, 1.f);
                // The bonus needs a field without bosses and few blocks left. The roll must exceed
                // bonusDropRoll, so 0.9 there means a chance of about one in ten. The chance is
                // settled here, which is why SetItem is passed 1.
                if (bosses.empty() && remainBlockCount <= meta->bonusDropBlockLimit && r > meta->bonusDropRoll) {
                    const float half = meta->itemSize.width / 2;
                    const Vec2 at = BodyPixels(body);
                    SetItem(Vec2{std::clamp(at.x, half, fieldWidth - half), at.y}, true, ItemKind::Random, 1.f);
                }
            }
        }

        // The combo ends where the contact rules said so.
        if (status->comboReset) {
            status->comboReset = false;
            combo = 0;
        }

        // Held on the paddle (and aimed), released when the hold is over, or free.
        if (status->holdTime > 0) {
            status->holdTime -= dt;
            // A countdown landing exactly on zero would read as a free ball and skip the release,
            // leaving the body static. -1 sends it to the release branch instead.
            if (status->holdTime == 0) status->holdTime = -1;
            // A static body is not moved by gravity or hits, so the ball stays where the paddle
            // carries it.
            body->SetType(b2_staticBody);
            if (player) {
                const float pw = player->getContentSize().width;
                const engine::Size ballSize = ball->getContentSize();
                // A paddle 100 wide and a ball 20 wide allow an offset of 40 either way. The floor
                // of zero keeps the clamp range valid when the ball is wider than the paddle.
                const float limit = std::max(0.f, (pw - ballSize.width) / 2);
                const float dx = std::clamp(status->paddleOffset, -limit, limit);
                // Half the paddle height plus half the ball's drawn height, scaled from sprite
                // radius to play radius. With a paddle height of 24, a sprite height of 40, a
                // sprite radius of 20 and a ball radius of 10 this is 12 + 10 = 22.
                const float dy =
                    meta->paddleSize.height / 2 + ballSize.height * meta->ballRadius / meta->ballSpriteRadius / 2;
                ball->setPosition(player->getPosition() + Vec2{dx, dy});
                // Moving the paddle turns the aim: 50 pixels to the right lower the angle by 0.3
                // before clamping. lastPosition is still the one from the previous frame, because
                // UpdatePlayer runs after this method.
                if (paddle && paddle->isAiming)
                    status->aimAngle = AimAngle::ClampAim(status->aimAngle -
                                                          (player->getPositionX() - paddle->lastPosition.x) * 0.006);
            }
            Refresh_GuideLine(ball);
            if (trail) trail->setPosition(kParked);
        } else if (status->holdTime < 0) {
            // This branch comes up again each frame until holdTime is no longer negative.
            ReleaseMagnetBall(static_cast<int>(i));
            if (trail) trail->setPosition(kParked);
        } else if (trail) {
            trail->setPosition(ball->getPosition());
        }

        // The trail's look: blue for a penetrating ball, grey for any other.
        if (trail) {
            if (status->isPenetrate) {
                if (!(trail->getStartColor() == kPenetrateTrail)) {
                    trail->setSpeed(20);
                    trail->setSpeedVar(5);
                    trail->setLife(1);
                    trail->setLifeVar(0.5f);
                    trail->setStartSize(30);
                    trail->setStartSizeVar(10);
                    // Spreads the emitter's whole particle budget over one lifetime: 250 particles
                    // with a life of 1 give 250 a second. The life must be set first, as it is
                    // read back here.
                    trail->setEmissionRate(static_cast<float>(trail->getTotalParticles()) / trail->getLife());
                    trail->setStartColor(kPenetrateTrail);
                }
            } else if (!(trail->getStartColor() == kPlainTrail)) {
                trail->setSpeed(0);
                trail->setSpeedVar(0);
                trail->setLife(0.5f);
                trail->setLifeVar(0);
                trail->setStartSize(20);
                trail->setStartSizeVar(0);
                trail->setEmissionRate(10);
                trail->setStartColor(kPlainTrail);
            }
        }

        // The impact effect where the ball hit.
        if (status->impactPoint.x != 0 || status->impactPoint.y != 0) {
            PlayEffect("block_impact", 2, "play", Vec2{status->impactPoint.x * kPtm, status->impactPoint.y * kPtm}, 2,
                       effectTag);
            AudioManager::GetInstance()->playEffect("snd30");
            status->impactPoint.SetZero();
        }
        ++i;
    }
}

void GameScene::UpdateItems() {
    for (size_t i = 0; i < items.size();) {
        engine::BodySprite* item = items[i];
        auto* status = BodyRecord<ItemStatus>(item);
        if (!status || !status->isCollected) {
            ++i;
            continue;
        }
        // Copied so that the points and the kind can be used after the sprite is removed.
        const ItemStatus collected = *status;
        items.erase(items.begin() + static_cast<long>(i));
        RemoveBodySprite(item);
        playScore += collected.points;
        // Points count twice while the auto wall runs: an item worth 50 adds 100. Obstacles and
        // bosses follow the same rule.
        if (autoWallTimer > 0) playScore += collected.points;
        // Comes last, when the item has already left the list, so an effect that changes the items
        // meets a consistent list.
        RunGameAction(GameAction::ItemEffect, static_cast<int>(collected.kind));
    }
}

void GameScene::UpdateRockets() {
    for (size_t i = 0; i < rockets.size();) {
        engine::BodySprite* rocket = rockets[i];
        auto* status = BodyRecord<RocketStatus>(rocket);
        if (!status) {
            ++i;
            continue;
        }
        if (!status->isExploded) {
            engine::ParticleEmitter* trail = i < rocketTrails.size() ? rocketTrails[i] : nullptr;
            if (!trail) {
                trail = engine::ParticleEmitter::createSunPreset();
                trail->setLife(0.2f);
                trail->setLifeVar(0.1f);
                addChild(trail, 2);
                rocketTrails.push_back(trail);
            }
            const b2Vec2 v = rocket->body()->GetLinearVelocity();
            // Turns the rocket along its flight, in degrees: a velocity of (0, 5) gives 90.
            rocket->setRotation(static_cast<float>(std::atan2(v.y, v.x) * 180 / std::numbers::pi));
            trail->setPosition(rocket->getPosition());
            ++i;
            continue;
        }
        AudioManager::GetInstance()->playEffect("snd27");
        // The effect shrinks as the grid gets finer: scale 2 for 9 columns, 1 for 18. The position
        // is read before the rocket is removed.
        PlayEffect("block_missile", 18.f / static_cast<float>(gridCols), "play", rocket->getPosition(), 2, effectTag);
        rockets.erase(rockets.begin() + static_cast<long>(i));
        RemoveRocket(rocket);
    }
    RetireTrails(rocketTrails, rockets.size());
}

void GameScene::UpdateEnemies() {
    const MetaInfo* meta = MetaInfo::GetInstance();
    for (size_t i = 0; i < enemies.size();) {
        engine::BodySprite* enemy = enemies[i];
        auto* status = BodyRecord<EnemyStatus>(enemy);
        if (!status) {
            ++i;
            continue;
        }
        if (!status->isDead) {
            // Refreshed while the obstacle lives, so the value is in place when a contact marks it
            // dead.
            status->scoreValue = meta->enemyScore;
            ++i;
            continue;
        }
        AudioManager::GetInstance()->playEffect("snd35");
        // The scale is relative to a width of 80, so a 40 pixel obstacle gets 0.5. The animation
        // names count from 1: kind 0 plays obstructionblock_01.
        PlayEffect("obstructionblock_boom", meta->enemySize.width / 80,
                   "obstructionblock_0" + std::to_string(static_cast<int>(status->kind) + 1), enemy->getPosition(), -1,
                   effectTag);
        enemy->stopAllActions();
        const int score = status->scoreValue;
        enemies.erase(enemies.begin() + static_cast<long>(i));
        RemoveBodySprite(enemy);
        playScore += score;
        if (autoWallTimer > 0) playScore += score;
    }
}

// Decides the wave end on boss waves alone; on others it returns at once and leaves the answer of
// UpdateBlocks standing. bossGauges runs parallel to bosses, so both must be erased at the same
// index.
void GameScene::UpdateBosses(float dt, bool& waveEnd) {
    if (static_cast<size_t>(waveIndex) >= waveDatas.size() || waveDatas[static_cast<size_t>(waveIndex)].BossHp <= 0)
        return;
    const MetaInfo* meta = MetaInfo::GetInstance();
    const float fieldWidth = meta->fieldSize.width;
    // Remaining blocks do not hold a boss wave open.
    waveEnd = true;
    for (size_t i = 0; i < bosses.size();) {
        // A boss found in the list holds the wave open, even one without a record. With the list
        // empty, the true set above stands.
        waveEnd = false;
        engine::BodySprite* boss = bosses[i];
        auto* status = BodyRecord<BossStatus>(boss);
        if (!status) {
            ++i;
            continue;
        }
        engine::ProgressTimer* gauge = i < bossGauges.size() ? bossGauges[i] : nullptr;
        if (!status->isDead) {
            b2Body* body = boss->body();
            status->scoreValue = meta->bossScore;
            status->guardTime -= dt;
            if (!(status->guardTime > 0)) status->guardTime = 0;
            float w = body->GetAngularVelocity();
            // The spin nears its target by 20 a second upwards and 80 a second downwards, and min
            // and max stop it from overshooting. Going from 0 to 10 takes half a second, from 10
            // to 0 an eighth.
            if (status->targetSpin > w) w = std::min(w + 20 * dt, status->targetSpin);
            else if (status->targetSpin < w) w = std::max(w - 80 * dt, status->targetSpin);
            body->SetAngularVelocity(w);
            if (status->pendingDamage > 0) {
                // isDead was tested above, so a death marked during this call is handled in the
                // next frame.
                HitBoss(boss, status->pendingDamage);
                status->pendingDamage = 0;
            }
            const float half = boss->getContentSize().width / 2;
            const float x = boss->getPositionX();
            if (x < half || x > fieldWidth - half) {
                // Placed exactly on the limit, which no longer counts as outside, so the direction
                // does not flip again next frame. The inner max keeps the range valid for a boss
                // wider than the field.
                boss->setPositionX(std::clamp(x, half, std::max(half, fieldWidth - half)));
                boss->stopAllActions();
                status->moveRight = !status->moveRight;
            }
            // Stopping the actions at the edge leaves none running, so the sway restarts here in
            // the new direction within the same frame.
            if (boss->runningActionCount() == 0) {
                const float sway = status->moveRight ? meta->bossSwaySpeed : -meta->bossSwaySpeed;
                boss->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, Vec2{sway, 0})));
            }
            if (gauge) {
                auto* bar = dynamic_cast<engine::ProgressTimer*>(gauge->getChildByTag(kGaugeBarTag));
                // A new movement starts only when the bar is idle; restarting it each frame would
                // keep it from reaching its target. The test of maxHp guards the division below.
                if (bar && bar->runningActionCount() == 0 && status->maxHp > 0) {
                    // The health as a percentage: 20 of 80 gives 25. Differences up to 0.001 are
                    // ignored, so a full match of the floats is not needed.
                    const float target = static_cast<float>(status->hp * 100 / status->maxHp);
                    const float diff = target - bar->getPercentage();
                    if (diff * diff > 0.000001f)
                        bar->runAction(engine::ProgressTo::create(meta->bossGuardTime, target));
                }
            }
            ++i;
            continue;
        }
        AudioManager::GetInstance()->playEffect("snd39");
        boss->stopAllActions();
        const int score = status->scoreValue;
        bosses.erase(bosses.begin() + static_cast<long>(i));
        if (gauge) {
            gauge->removeFromParent();
            bossGauges.erase(bossGauges.begin() + static_cast<long>(i));
        }
        RemoveBodySprite(boss);
        playScore += score;
        if (autoWallTimer > 0) playScore += score;
        waveEnd = true;
        // The countdown in update starts from this longer or shorter boss wait instead of what was
        // left in the timer.
        waveClearTimer = meta->bossClearWait;
        AudioManager::GetInstance()->stopBackgroundMusic(1.f, this);
    }
}

void GameScene::UpdateFragments() {
    // The timings beside the pieces, unless the list changed elsewhere.
    if (fragmentTimers.size() != fragments.size()) fragmentTimers.clear();
    for (size_t i = 0; i < fragments.size();) {
        engine::BodySprite* fragment = fragments[i];
        const bool* done = BodyRecord<bool>(fragment);
        if (done && *done) {
            PieceTimer timer;
            if (i < fragmentTimers.size()) {
                // The timer is taken only if it belongs to this very piece, since equal list sizes
                // do not prove equal order. Otherwise an empty one is passed on.
                if (fragmentTimers[i].piece == fragment) timer = std::move(fragmentTimers[i]);
                fragmentTimers.erase(fragmentTimers.begin() + static_cast<long>(i));
            }
            fragments.erase(fragments.begin() + static_cast<long>(i));
            RemoveBodySprite(fragment);
            KeepPieceTimer(std::move(timer));
            continue;
        }
        ++i;
    }
}

void GameScene::UpdateRocketTargets() {
    for (size_t i = 0; i < rocketTargets.size();) {
        b2Body* body = rocketTargets[i];
        auto* status = BodyRecord<RocketTargetStatus>(body);
        if (!status || !status->isHit) {
            ++i;
            continue;
        }
        // Copied out first, because the record is destroyed together with the body.
        const Vec2 cell = status->cell;
        const Vec2 push = status->pushVector;
        rocketTargets.erase(rocketTargets.begin() + static_cast<long>(i));
        DestroyBodyAndRecord(body);
        // UpdateBlocks has already run in this frame, so marks this hit leaves on blocks wait for
        // the next one.
        HitBlock(cell, 999, push);
    }
}

// Stores the paddle position only after UpdateBalls has used the old one; calling this earlier
// would make the paddle's movement read as zero and the aim would not turn.
void GameScene::UpdatePlayer(float dt) {
    auto* status = BodyRecord<PlayerStatus>(player);
    if (!player || !status) return;
    const MetaInfo* meta = MetaInfo::GetInstance();

    // Where the paddle stands now, for the next frame's aiming.
    status->lastPosition = player->getPosition();

    // The gun fires two bullets at each interval.
    if (status->isGun) {
        status->gunTimer += dt;
        if (status->gunTimer > meta->gunFireInterval) {
            // The remainder is kept: with an interval of 0.2, a timer of 0.21 goes on from 0.01.
            // At most one pair is fired per frame, even after a long one.
            status->gunTimer -= meta->gunFireInterval;
            const Vec2 at = player->getPosition();
            // The bullets start a third of the configured paddle width to each side, 30 pixels for
            // a width of 90, whatever the paddle's present width.
            const float side = meta->paddleSize.width / 3;
            const float up = meta->paddleSize.height / 2;
            SetBullet(at + Vec2{-side, up}, false, false, 1, false);
            SetBullet(at + Vec2{side, up}, false, false, 1, false);
        }
    }

    // The shadow paddles: hidden, or each following the one before it.
    if (!status->isAfterImage) {
        for (engine::BodySprite* shadow : shadowPlayers) {
            if (!shadow) continue;
            // The body is disabled along with the picture, or an unseen shadow would still take
            // part in collisions.
            shadow->body()->SetEnabled(false);
            shadow->setVisible(false);
        }
    } else {
        engine::BodySprite* leader = player;
        const float step = dt * meta->shadowFollowSpeed;
        for (engine::BodySprite* shadow : shadowPlayers) {
            if (!shadow) continue;
            shadow->body()->SetEnabled(true);
            shadow->setVisible(true);
            const float W = leader->getContentSize().width;
            const float xl = leader->getPositionX();
            float xs = shadow->getPositionX();
            const float d = xl - xs;
            // A shadow more than one leader width behind jumps to shadowMaxLag widths away;
            // otherwise it moves by one step, and within a step it snaps into place so it does not
            // jitter. With W = 100, a lag of 0.8 and the leader at 300, a shadow at 150 jumps to
            // 220, while one at 250 with a step of 10 goes to 260.
            if (d > W) xs = xl - W * meta->shadowMaxLag;
            else if (d > step) xs += step;
            else if (d < -W) xs = xl + W * meta->shadowMaxLag;
            else if (d < -step) xs -= step;
            else xs = xl;
            shadow->setPositionX(xs);
            // The next shadow follows this one's new position, which forms the chain.
            leader = shadow;
        }
    }

    // The magnet mark shows while the magnet holds.
    if (engine::Node* magnet = player->getChildByTag(kMagnetTag)) {
        magnet->setVisible(status->isMagnet);
        // The mark is placed in the paddle's own coordinates, so it is set to the anchor again
        // each frame to stay there when the paddle's width changes.
        if (status->isMagnet) magnet->setPositionX(player->anchorInPoints().x);
    }
}

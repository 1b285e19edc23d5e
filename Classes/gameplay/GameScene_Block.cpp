// Block hits: hit points, destruction and its points and combo, the flash of
// a surviving block, the coin of a gold block, the shine of an invincible
// one, the fuse, blast and chain of bombs, the rocket of a missile block, and
// the shattering of a destroyed block into fading fragments.

#include <cmath>

#include <box2d/box2d.h>

#include "core/AudioManager.h"
#include "core/MetaInfo.h"
#include "engine/actions/actions.h"
#include "engine/base/random.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "gameplay/BodyRecord.h"
#include "gameplay/GameScene.h"
#include "gameplay/PhysicsUtil.h"

using engine::Size;
using engine::Vec2;

namespace {

// HitBlock reaches a block's record through its physics body, takes off the damage and branches on
// the block's kind; a kill sets isDead on the record and leaves the sprite in place.
// PayDestruction turns the record into score and combo, while SetBlockEffect builds the flying
// pieces from its size and cell. A bomb dies late: its block and a separate scene sprite run timed
// sequences of equal length, and the second ends in BombBlast, which passes the neighbours back to
// HitBlock by cell.
constexpr float kPtm = 32.f;
constexpr int kEffectOnBlockTag = 5;  // a running flash or shine: at most one per block

Vec2 CentreOf(const engine::Node* node) {
    const Size size = node->getContentSize();
    // Right only for a node anchored at its bottom left corner, since half the size is added to
    // the position. The result is in the parent's coordinates.
    return node->getPosition() + Vec2{size.width / 2, size.height / 2};
}

}  // namespace

bool GameScene::HitBlock(engine::BodySprite* block, int damage, Vec2 hitVector) {
    BlockStatus* s = BodyRecord<BlockStatus>(block);
    if (!s || s->isDead) return false;
    const MetaInfo* meta = MetaInfo::GetInstance();
    AudioManager* audio = AudioManager::GetInstance();
    const float effectScale = 18.f / static_cast<float>(gridRows);

    switch (s->kind) {
        case BlockKind::Normal:
            s->hp -= damage;
            if (s->hp < 1) {
                s->isDead = true;
                SetBlockEffect(s, hitVector);
                PayDestruction(s);
            } else {
                audio->playEffect("snd32");
                s->scoreValue = meta->normalBlockScore;
                if (!block->getChildByTag(kEffectOnBlockTag)) {
                    engine::Sprite* flash = engine::Sprite::createFromFrame(block->frame());
                    const Size size = block->getContentSize();
                    flash->setContentSize(size);
                    flash->setBlend(engine::Blend::Additive);
                    flash->setOpacity(0);
                    flash->setPosition(Vec2{size.width / 2, size.height / 2});
                    block->addChild(flash, 2, kEffectOnBlockTag);
                    flash->runAction(engine::Sequence::create(
                        engine::FadeIn::create(0.2f), engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
                }
            }
            break;
        case BlockKind::Gold:
            s->hp -= damage;
            if (s->hp < 1) {
                s->isDead = true;
                PlayEffect("coin", effectScale, "animation", CentreOf(block) + blockLayer->getPosition(), 0, effectTag);
            }
            break;
        case BlockKind::Bomb:
            s->hp -= damage;
            if (s->hp < 1 && block->runningActionCount() == 0) {
                // The fuse: dead after it burns, blast at its end; paid at once.
                block->runAction(engine::Sequence::create(engine::Delay::create(meta->bombFuseTime),
                                                          engine::Call::create([s] { s->isDead = true; })));
                PayDestruction(s);
                engine::Sprite* flash = engine::Sprite::createFromFrame(block->frame());
                flash->setAnchorPoint(block->getAnchorPoint());
                flash->setPosition(block->getPosition() + blockLayer->getPosition());
                flash->setContentSize(block->getContentSize());
                addChild(flash, 1, effectTag);
                BlockStatus bomb;
                bomb.kind = s->kind;
                bomb.size = s->size;
                bomb.cell = s->cell;
                const float quarter = meta->bombFuseTime / 4;
                flash->runAction(engine::Sequence::create(
                    engine::Call::create([] { AudioManager::GetInstance()->playEffect("snd28"); }),
                    engine::TintTo::create(quarter, engine::Color3B::RED),
                    engine::TintTo::create(quarter, engine::Color3B::WHITE),
                    engine::TintTo::create(quarter, engine::Color3B::RED),
                    engine::TintTo::create(quarter, engine::Color3B::WHITE),
                    engine::Call::create([this, bomb, flash] { BombBlast(bomb, flash); }),
                    engine::RemoveSelf::create()));
            } else {
                s->scoreValue = meta->bombBlockScore;
            }
            break;
        case BlockKind::Missile:
            s->hp -= damage;
            if (s->hp < 1) {
                s->isDead = true;
                SetBlockEffect(s, hitVector);
                SetRocket(s->cell);
                PayDestruction(s);
            } else {
                s->scoreValue = meta->missileBlockScore;
            }
            break;
        case BlockKind::Invincibility:
            if (!block->getChildByTag(kEffectOnBlockTag)) {
                audio->playEffect("snd31");
                EffectKind& kind = EffectKindOf("invincibility_block");
                if (engine::SkeletonNode* shine = TakeEffect(kind, effectScale)) {
                    const Size size = block->getContentSize();
                    shine->setPosition(Vec2{size.width / 2, size.height / 2});
                    shine->setAnimation(0, "animation", false);
                    // Detached from the block without clean-up at its end.
                    shine->setEndListener([&kind, shine](int, const std::string&) {
                        KeepEffect(kind, shine);
                        shine->removeFromParent(false);
                    });
                    block->addChild(shine, 2, kEffectOnBlockTag);
                }
            }
            break;
        default: break;
    }
    if (!s->isDead) Refresh_Block(block);
    return true;
}

void GameScene::PayDestruction(BlockStatus* s) {
    const bool doubled = autoWallTimer > 0;
    playScore += s->scoreValue;
    // Doubling pays each amount a second time; the combo still rises by one.
    if (doubled) playScore += s->scoreValue;
    if (s->isBounced) {
        combo += 1;
        if (combo > 1) {
            // The first bounced kill earns no bonus, the second 50 * 2 + 50 = 150, the third 200.
            // A kill without isBounced leaves the combo as it is.
            const int bonus = 50 * combo + 50;
            playScore += bonus;
            if (doubled) playScore += bonus;
        }
    }
}

void GameScene::BombBlast(BlockStatus bomb, engine::Sprite* flash) {
    // Shatter from the copy: the bomb's own record may be gone by now.
    SetBlockEffect(&bomb, Vec2{0, 0});

    // The blast effect over the bomb.
    PlayEffect("dynamite", 18.f / static_cast<float>(gridRows), "play", CentreOf(flash), 2, effectTag);

    // Every block that shares a column and a row with the bomb's
    // footprint grown by one cell is hit to destruction; bombs among them
    // start their own fuse.
    const float left = bomb.cell.x - 1, right = bomb.cell.x + bomb.size.width;
    const float bottom = bomb.cell.y - 1, top = bomb.cell.y + bomb.size.height;
    const float push = MetaInfo::GetInstance()->bombPush;
    for (size_t k = 0; k < blocks.size(); ++k) {
        const BlockStatus* s = BodyRecord<BlockStatus>(blocks[k]);
        if (!s) continue;
        const bool columns = s->cell.x <= right && s->cell.x + s->size.width - 1 >= left;
        const bool rows = s->cell.y <= top && s->cell.y + s->size.height - 1 >= bottom;
        if (!columns || !rows) continue;
        const Vec2 cell = s->cell;
        Vec2 d = cell - bomb.cell;
        const float length = d.length();
        d = length > 0 ? d * (push / length) : Vec2{0, 0};
        HitBlock(cell, 999, d);
    }
}

void GameScene::SetBlockEffect(const BlockStatus* s, Vec2) {
    if (!s) return;
    const MetaInfo* meta = MetaInfo::GetInstance();
    // Every piece starts from the same push straight up, whatever hit the block.
    const Vec2 base = Vec2{0, 1} * (meta->fragmentSpeed * 0.25f);
    const float width = s->size.width, height = s->size.height;
    const int nx = static_cast<int>(2 * width);
    const int ny = static_cast<int>(2 * height);
    if (nx <= 0 || ny <= 0) return;
    const float pw = cellSize.width * width / static_cast<float>(nx);
    const float ph = cellSize.height * height / static_cast<float>(ny);
    const float w = pw / kPtm, h = ph / kPtm;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::find(GetBlockSpriteStr(s));

    for (int i = 0; i < ny; ++i) {
        for (int j = 0; j < nx; ++j) {
            // The piece's body, whose record is its done flag.
            auto* done = new bool(false);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.gravityScale = 0.5f;
            def.userData.pointer = reinterpret_cast<uintptr_t>(done);
            b2Body* body = world->CreateBody(&def);
            PhysicsUtil::AddCornerBox(body, w, h, BodyGroup::Fragment);

            // Thrown outward from the block's middle, with some scatter.
            const Vec2 d{static_cast<float>(j - nx / 2), static_cast<float>(i - ny / 2)};
            Vec2 v = base + Vec2{d.x * width / nx, d.y * height / ny} * (ballSpeed / 8);
            const float turn = engine::random::real(-meta->fragmentAngleJitter, meta->fragmentAngleJitter);
            const float scale = engine::random::real(1 - meta->fragmentSpeedJitter, 1 + meta->fragmentSpeedJitter);
            v = Vec2{v.x * std::cos(turn) - v.y * std::sin(turn), v.x * std::sin(turn) + v.y * std::cos(turn)} * scale;
            if (v.y < 0) v.y = engine::random::real(-meta->fragmentSpeed / 5, meta->fragmentSpeed / 5);
            body->SetLinearVelocity(ToBox2D(v));
            body->SetAngularVelocity(engine::random::real(-10, 10));

            // Its tile of the block's image.
            engine::BodySprite* piece = frame && frame->texture
                                            ? engine::BodySprite::createFromFrame(PieceTileOf(frame, nx, ny, j, i))
                                            : engine::BodySprite::create();

            // A quarter to a half of its tile's size, placed on its part of the
            // block, fading out over the pieces' time and then marked done.
            const float r = engine::random::real(0.25f, 0.5f);
            piece->setContentSize({pw * r, ph * r});
            piece->setAnchorPoint({0, 0});
            piece->setBody(body);
            const Vec2 at = s->cell + Vec2{2 * static_cast<float>(j / 2) * width / nx + 0.25f,
                                           2 * static_cast<float>(i / 2) * height / ny + 0.25f};
            piece->setPosition(GetBlockPositionFromIndex(at));
            PieceTimer timer = TakePieceTimer(done);
            timer.piece = piece;
            piece->runAction(timer.fade.get());
            piece->runAction(timer.sequence.get());
            addChild(piece, 0);
            fragments.push_back(piece);
            fragmentTimers.push_back(std::move(timer));
        }
    }
}

GameScene::PieceTimer GameScene::TakePieceTimer(bool* done) {
    const float seconds = MetaInfo::GetInstance()->fragmentFadeTime;
    std::function<void()> setDone = [done] { *done = true; };
    if (sparePieceTimers.empty()) {
        PieceTimer timer;
        timer.fade = engine::FadeOut::create(seconds);
        timer.delay = engine::Delay::create(seconds);
        timer.call = engine::Call::create(std::move(setDone));
        timer.sequence = engine::Sequence::create(timer.delay.get(), timer.call.get());
        return timer;
    }
    PieceTimer timer = std::move(sparePieceTimers.back());
    sparePieceTimers.pop_back();
    timer.fade->init(seconds);
    timer.delay->init(seconds);
    timer.call->init(std::move(setDone));
    return timer;
}

void GameScene::KeepPieceTimer(PieceTimer timer) {
    if (sparePieceTimers.size() >= kSparePieceTimers || !timer.fade || !timer.sequence) return;
    // Both ran to their end (the call set the done flag): neither runs any more.
    if (!timer.fade->isDone() || !timer.sequence->isDone()) return;
    timer.piece = nullptr;
    sparePieceTimers.push_back(std::move(timer));
}

engine::SpriteFrame* GameScene::PieceTileOf(engine::SpriteFrame* image, int columns, int rows, int column, int row) {
    const auto key = std::make_tuple(static_cast<const engine::SpriteFrame*>(image), columns, rows, column, row);
    auto found = pieceTiles.find(key);
    if (found != pieceTiles.end()) return found->second.tile.get();
    // Rows counted from the bottom. A frame turned in its sheet keeps its
    // upright size in its rectangle, as the tile does; its texels run the
    // image's y across and its x down.
    const Size size = image->originalSize;
    const float tw = size.width / static_cast<float>(columns), th = size.height / static_cast<float>(rows);
    const Vec2 offset = image->rotated ? Vec2{th * row, tw * column} : Vec2{tw * column, th * (rows - 1 - row)};
    const engine::Rect rect(image->rect.origin + offset, Size{tw, th});
    engine::SpriteFrame* tile = engine::SpriteFrame::create(image->texture.get(), rect, image->rotated);
    pieceTiles.emplace(
        key, PieceTile{engine::RefPtr<engine::SpriteFrame>(image), engine::RefPtr<engine::SpriteFrame>(tile)});
    return tile;
}

#include "autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "core/MetaInfo.h"
#include "engine/nodes/body_sprite.h"
#include "engine/ui/button.h"
#include "finger.h"
#include "frontend/ContinuePopup.h"
#include "frontend/GamePausePopup.h"
#include "frontend/GameResultPopup.h"
#include "frontend/MessagePopup.h"
#include "gameplay/AimAngle.h"
#include "gameplay/BlockStatus.h"
#include "gameplay/EnemyStatus.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerStatus.h"

using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr float kPtm = 32.f;
// Where a falling ball will meet the paddle moves less than this along one path.
constexpr float kSamePathPixels = 0.5f;
// Returns in a row that take no hit point off before the aim is taken as off.
constexpr int kFruitlessReturns = 3;
// With no ball coming down the paddle follows the lowest one once it is more
// than this part of the paddle's width away from under it.
constexpr float kFollowSlack = 8;
// How far inside the field's side edges the finger stays, in pixels.
constexpr float kFingerInset = 1;

template <class Record>
Record* RecordOf(const engine::BodySprite* sprite) {
    return sprite && sprite->body() ? reinterpret_cast<Record*>(sprite->body()->GetUserData().pointer) : nullptr;
}

Vec2 PixelsOf(const b2Vec2& metres) { return {metres.x * kPtm, metres.y * kPtm}; }

bool IsHeld(const engine::BodySprite* ball) {
    const BallStatus* status = RecordOf<BallStatus>(ball);
    return status && status->holdTime > 0;
}

// The paddle's box in pixels: what balls meet, whatever size its look shows.
engine::Size PaddleBox(const engine::BodySprite* paddle) {
    const b2Fixture* fixture = paddle->body()->GetFixtureList();
    if (!fixture || fixture->GetShape()->GetType() != b2Shape::e_polygon) return paddle->getContentSize();
    const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
    float w = 0, h = 0;
    for (int k = 0; k < box->m_count; ++k) {
        w = std::max(w, 2 * std::fabs(box->m_vertices[k].x));
        h = std::max(h, 2 * std::fabs(box->m_vertices[k].y));
    }
    return {w * kPtm, h * kPtm};
}

// Where a ball bounces, in pixels: off the side walls at 0 and `right` and
// the ceiling; it comes back to the paddle at `bottom` (its centre's height).
struct Field {
    float right;
    float ceiling;
    float bottom;
    float radius;
};

// The first time t in (0, tMax] at which a centre moving along p + t d
// enters the box [lo, hi]; infinity when it does not.
float BoxEntry(Vec2 lo, Vec2 hi, Vec2 p, Vec2 d, float tMax) {
    float t0 = 0, t1 = tMax;
    const float l[2] = {lo.x, lo.y}, h[2] = {hi.x, hi.y}, from[2] = {p.x, p.y}, dir[2] = {d.x, d.y};
    for (int k = 0; k < 2; ++k) {
        if (dir[k] == 0) {
            if (from[k] < l[k] || from[k] > h[k]) return std::numeric_limits<float>::infinity();
            continue;
        }
        float a = (l[k] - from[k]) / dir[k], b = (h[k] - from[k]) / dir[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return std::numeric_limits<float>::infinity();
    }
    return t0 > 0 ? t0 : std::numeric_limits<float>::infinity();
}

// The same for a circle of radius r around c (d a unit vector).
float CircleEntry(Vec2 c, float r, Vec2 p, Vec2 d, float tMax) {
    const Vec2 m = p - c;
    const float b = m.x * d.x + m.y * d.y;
    const float disc = b * b - (m.x * m.x + m.y * m.y - r * r);
    if (disc < 0) return std::numeric_limits<float>::infinity();
    const float t = -b - std::sqrt(disc);
    return t > 0 && t <= tMax ? t : std::numeric_limits<float>::infinity();
}

// When a ball of `radius` moving its centre along p + t d first touches the
// box [lo, hi]: the box grown by the radius with rounded corners.
float TouchTime(Vec2 lo, Vec2 hi, float radius, Vec2 p, Vec2 d, float tMax) {
    float t = std::min(BoxEntry({lo.x - radius, lo.y}, {hi.x + radius, hi.y}, p, d, tMax),
                       BoxEntry({lo.x, lo.y - radius}, {hi.x, hi.y + radius}, p, d, tMax));
    for (Vec2 corner : {lo, hi, Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}})
        t = std::min(t, CircleEntry(corner, radius, p, d, tMax));
    return t;
}

// A boss as the pilot aims at it: the circle every shot at which meets its
// polygon (half its circumscribed radius: no regular polygon is thinner).
bool BossCircle(const engine::BodySprite* boss, Vec2& centre, float& radius) {
    const BossStatus* status = RecordOf<BossStatus>(boss);
    if (!status || status->isDead || !boss->isVisible()) return false;
    centre = PixelsOf(boss->body()->GetPosition());
    radius = boss->getContentSize().width / 4;
    return true;
}

// What a bounce can meet, gathered once per plan in the play's order: the
// bosses as the circles the pilot aims at, and the standing blocks other than
// gold ones as their boxes in pixels, with whether they are worth aiming at.
struct Targets {
    struct Circle {
        Vec2 centre;
        float radius;
    };
    struct Box {
        Vec2 lo, hi;
        bool breaks;  // a block that keeps the wave open
    };
    std::vector<Circle> bosses;
    std::vector<Box> blocks;
};

Targets TargetsOf(const GameScene& play) {
    Targets targets;
    for (const engine::BodySprite* boss : play.bosses) {
        Targets::Circle circle;
        if (BossCircle(boss, circle.centre, circle.radius)) targets.bosses.push_back(circle);
    }
    targets.blocks.reserve(play.blocks.size());
    for (const engine::BodySprite* block : play.blocks) {
        const BlockStatus* status = RecordOf<BlockStatus>(block);
        if (!status || status->isDead || status->kind == BlockKind::Gold) continue;
        const b2Fixture* fixture = block->body()->GetFixtureList();
        if (!fixture) continue;
        b2AABB box;
        fixture->GetShape()->ComputeAABB(&box, block->body()->GetTransform(), 0);
        targets.blocks.push_back(
            {PixelsOf(box.lowerBound), PixelsOf(box.upperBound), GameScene::KeepsWaveOpen(status->kind)});
    }
    return targets;
}

// How far a ball leaving `p` along the unit vector `d` flies, off the walls
// and the ceiling, before it meets a block that breaks or a boss; infinity
// when it comes back down first or meets a block that does not (gold blocks
// let it through).
float DistanceToBreakable(const Targets& targets, const Field& field, Vec2 p, Vec2 d) {
    constexpr int kLegs = 8;
    // Past the swept box by more than float rounding: a box this far off is not touched.
    constexpr float kMargin = 1;
    const float inf = std::numeric_limits<float>::infinity();
    const float left = field.radius, right = field.right - field.radius, top = field.ceiling - field.radius;
    float travelled = 0;
    for (int leg = 0; leg < kLegs; ++leg) {
        const float tx = d.x > 0 ? (right - p.x) / d.x : d.x < 0 ? (left - p.x) / d.x : inf;
        const float ty = d.y > 0 ? (top - p.y) / d.y : d.y < 0 ? (field.bottom - p.y) / d.y : inf;
        const float tWall = std::max(0.f, std::min(tx, ty));
        // The box the ball sweeps along this leg; blocks outside it are passed by.
        const Vec2 end = p + d * tWall;
        const float reach = field.radius + kMargin;
        const Vec2 sweptLo{std::min(p.x, end.x) - reach, std::min(p.y, end.y) - reach};
        const Vec2 sweptHi{std::max(p.x, end.x) + reach, std::max(p.y, end.y) + reach};
        float tHit = inf;
        bool breaks = false;
        for (const Targets::Circle& boss : targets.bosses) {
            const float t = CircleEntry(boss.centre, boss.radius + field.radius, p, d, tWall);
            if (t < tHit) {
                tHit = t;
                breaks = true;
            }
        }
        for (const Targets::Box& block : targets.blocks) {
            // (Both tests are written so that a figure that is not a number rules nothing out.)
            if (block.hi.x < sweptLo.x || block.lo.x > sweptHi.x || block.hi.y < sweptLo.y || block.lo.y > sweptHi.y)
                continue;
            // Nor is a block touched whose box stays off the leg's line by more than the radius.
            const Vec2 centre = (block.lo + block.hi) * 0.5f, half = (block.hi - block.lo) * 0.5f;
            const float offLine = std::fabs(d.x * (centre.y - p.y) - d.y * (centre.x - p.x));
            if (offLine > std::fabs(half.x * d.y) + std::fabs(half.y * d.x) + reach) continue;
            const float t = TouchTime(block.lo, block.hi, field.radius, p, d, tWall);
            if (t < tHit) {
                tHit = t;
                breaks = block.breaks;
            }
        }
        if (tHit < inf) return breaks ? travelled + tHit : inf;
        if (d.y < 0 && ty <= tx) return inf;
        p = end;
        travelled += tWall;
        if (tx <= ty) d.x = -d.x;
        if (ty <= tx) d.y = -d.y;
    }
    return inf;
}

// x folded back into [lo, hi] as a ball bouncing between two walls goes.
float Mirror(float x, float lo, float hi) {
    const float span = hi - lo;
    if (!(span > 0)) return lo;
    float t = std::fmod(x - lo, 2 * span);
    if (t < 0) t += 2 * span;
    return lo + (t <= span ? t : 2 * span - t);
}

// The hit points still to take: of the blocks that keep the wave open and of the bosses.
long StandingHitPoints(const GameScene& play) {
    long sum = 0;
    for (const engine::BodySprite* block : play.blocks) {
        const BlockStatus* status = RecordOf<BlockStatus>(block);
        if (status && !status->isDead && GameScene::KeepsWaveOpen(status->kind)) sum += status->hp;
    }
    for (const engine::BodySprite* boss : play.bosses)
        if (const BossStatus* status = RecordOf<BossStatus>(boss)) sum += status->hp;
    return sum;
}

// A part of the paddle (1..6 of its eighths) drawn from the returns counter.
int OtherSegment(unsigned returns) { return 1 + static_cast<int>((returns >> 16) % 6); }

// The part of the paddle (1..6 of its eighths) to meet a ball coming down to
// meetX with.
int PaddleSegment(const GameScene& play, const Field& field, float meetX, float paddleWidth, unsigned returns) {
    const float fieldWidth = MetaInfo::GetInstance()->fieldSize.width;
    // The part of the paddle to meet it with: the one whose bounce sends it
    // straight into a block that breaks or a boss, soonest. The two outer
    // eighths are left alone (a near miss there loses the ball); so are parts
    // the paddle cannot bring under the ball at a wall.
    const Targets targets = TargetsOf(play);
    int segment = 0;
    float nearest = std::numeric_limits<float>::infinity();
    for (int s = 1; s <= 6; ++s) {
        const float centre = meetX - ((s + 0.5f) * paddleWidth / 8 - paddleWidth / 2);
        if (centre < paddleWidth / 2 || centre > fieldWidth - paddleWidth / 2) continue;
        const double angle = AimAngle::PaddleBounce((s + 0.5) * paddleWidth / 8, paddleWidth);
        const float distance =
            DistanceToBreakable(targets, field, Vec2{meetX, field.bottom},
                                Vec2{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))});
        if (distance < nearest) {
            nearest = distance;
            segment = s;
        }
    }
    // No bounce reaches one: another part at each return of the ball, so
    // that the bounces do not settle into a loop that misses every block.
    return segment != 0 ? segment : OtherSegment(returns);
}

}  // namespace

Autopilot::Autopilot(GameScene* play) : _play(play) {}

void Autopilot::Step() {
    GameScene* play = _play.get();
    if (!play) return;
    if (_tapping) {
        QueueFingerTouch(TouchPhase::Ended, _tapAt);
        _tapping = false;
        return;
    }
    if (AnswerPopup()) return;
    if (play->playState != PlayState::Playing || !play->player) {
        // Between lives and waves the finger leaves the screen.
        if (_down) Touch(TouchPhase::Ended, _at);
        _down = false;
        return;
    }
    const Vec2 paddle = PixelsOf(play->player->body()->GetPosition());

    // A held ball: touch the paddle where it is (the aim stays put), then lift.
    if (std::any_of(play->balls.begin(), play->balls.end(), IsHeld)) {
        if (_down) {
            Touch(TouchPhase::Ended, _at);
            _down = false;
        } else {
            Touch(TouchPhase::Began, paddle);
            _down = true;
        }
        return;
    }

    float x = 0;
    if (!PaddleTarget(x)) return;
    // The finger stays on the field, the only place where the play takes a
    // touch: a paddle wanted past a side wall goes as far as it can.
    const float fieldWidth = MetaInfo::GetInstance()->fieldSize.width;
    const Vec2 point{std::clamp(x, kFingerInset, fieldWidth - kFingerInset), paddle.y};
    if (!_down) {
        Touch(TouchPhase::Began, point);
        _down = true;
    } else if (point.x != _at.x) {
        Touch(TouchPhase::Moved, point);
    }
}

bool Autopilot::PaddleTarget(float& x) {
    const GameScene* play = _play.get();
    const MetaInfo* meta = MetaInfo::GetInstance();
    const float fieldWidth = meta->fieldSize.width;
    const Vec2 paddle = PixelsOf(play->player->body()->GetPosition());
    const engine::Size paddleBox = PaddleBox(play->player);
    const float paddleWidth = paddleBox.width;

    // The ball that reaches the paddle's top first; with none coming down,
    // the lowest, which the paddle simply stays under.
    const engine::BodySprite* next = nullptr;
    float soonest = std::numeric_limits<float>::infinity();
    float lowest = std::numeric_limits<float>::infinity();
    bool falling = false;
    float contactY = 0, radius = 0;
    for (const engine::BodySprite* ball : play->balls) {
        const b2Body* body = ball->body();
        const b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
        if (!fixture || IsHeld(ball)) continue;
        const float r = fixture->GetShape()->m_radius * kPtm;
        const float top = paddle.y + paddleBox.height / 2 + r;
        const Vec2 at = PixelsOf(body->GetPosition());
        const Vec2 v = PixelsOf(body->GetLinearVelocity());
        if (v.y < 0 && at.y >= top) {
            const float t = (at.y - top) / -v.y;
            if (!falling || t < soonest) {
                soonest = t;
                next = ball;
                contactY = top;
                radius = r;
            }
            falling = true;
        } else if (!falling && at.y < lowest) {
            lowest = at.y;
            next = ball;
            contactY = top;
            radius = r;
        }
    }
    if (!next) return false;
    // A return: a ball now comes down next that did not at the last look,
    // whether or not another one did then.
    if (falling && next != _comingDown) {
        _returns = _returns * 1103515245u + 12345u;
        const long standing = StandingHitPoints(*play);
        _fruitless = standing == _standingAtReturn ? _fruitless + 1 : 0;
        _standingAtReturn = standing;
    }
    _comingDown = falling ? next : nullptr;
    const Vec2 at = PixelsOf(next->body()->GetPosition());
    if (!falling) {
        // Near enough under it, the finger stays where it is.
        x = _down && std::fabs(at.x - _at.x) < paddleWidth / kFollowSlack ? _at.x : at.x;
        return true;
    }

    // The frame's right wall stands one pixel past the field, the ceiling one above it.
    const Field field{fieldWidth + 1, meta->fieldSize.height + 1, contactY, radius};
    const Vec2 v = PixelsOf(next->body()->GetLinearVelocity());
    const float meetX = Mirror(at.x + v.x * (at.y - contactY) / -v.y, radius, field.right - radius);

    // Planned once per path: while the same ball comes down to the same point
    // (its bounces off the side walls do not move that point) onto a paddle
    // of the same width, the part chosen for it stays.
    const bool samePath = _plan.ball == next && std::fabs(_plan.meetX - meetX) < kSamePathPixels &&
                          _plan.paddleWidth == paddleWidth && _plan.returns == _returns;
    // After a few returns in a row that took nothing off the aim is off (a bounce
    // the straight lines do not foresee): another part at each return then.
    if (!samePath)
        _plan = {next, meetX, paddleWidth, _returns,
                 _fruitless >= kFruitlessReturns ? OtherSegment(_returns)
                                                 : PaddleSegment(*play, field, meetX, paddleWidth, _returns)};
    // The point the plan was made for: the finger keeps still along the path.
    x = _plan.meetX - ((_plan.segment + 0.5f) * paddleWidth / 8 - paddleWidth / 2);
    return true;
}

namespace {

// The button that answers a popup the way the pilot does, or null.
engine::Button* AnswerOf(engine::Node* popup) {
    if (auto* board = dynamic_cast<GameResultPopup*>(popup)) return board->GetMenuButton();
    if (auto* offer = dynamic_cast<ContinuePopup*>(popup)) return offer->GetCloseButton();
    if (auto* pause = dynamic_cast<GamePausePopup*>(popup)) return pause->GetContinueButton();
    if (auto* box = dynamic_cast<MessagePopup*>(popup))
        return box->GetBtnType() == MessagePopupBtnType::Ok ? box->GetOkButton() : box->GetNoButton();
    return nullptr;
}

}  // namespace

bool Autopilot::AnswerPopup() {
    GameScene* play = _play.get();
    engine::Node* scene = play ? play->getParent() : nullptr;
    if (!scene) return false;
    // The topmost popup decides: one that answers by itself is waited for.
    const std::vector<engine::Node*>& children = scene->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (*it == play) return false;
        if (!dynamic_cast<engine::Layer*>(*it)) continue;
        engine::Button* button = AnswerOf(*it);
        if (!button) return true;
        if (_down) {
            Touch(TouchPhase::Ended, _at);
            _down = false;
            return true;
        }
        const engine::Size size = button->getContentSize();
        _tapAt = button->toWorldSpace({size.width / 2, size.height / 2});
        QueueFingerTouch(TouchPhase::Began, _tapAt);
        _tapping = true;
        return true;
    }
    return false;
}

void Autopilot::Touch(TouchPhase phase, Vec2 fieldPoint) {
    _at = fieldPoint;
    GameScene* play = _play.get();
    QueueFingerTouch(phase, play ? play->toWorldSpace(fieldPoint) : fieldPoint);
}

// The play scene as a whole: creation and destruction, the physics world
// with its five static lines, the layers, the touch field and the buttons.

#include "gameplay/GameScene.h"

#include <new>

#include <box2d/box2d.h>

#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "engine/actions/actions.h"
#include "engine/nodes/body_sprite.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/label.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "frontend/MainScene.h"
#include "gameplay/EnemyStatus.h"
#include "gameplay/ItemStatus.h"
#include "gameplay/PhysicsUtil.h"
#include "gameplay/PlayerStatus.h"
#include "gameplay/WeaponStatus.h"

using engine::Vec2;

namespace {
constexpr float kPtm = 32.f;  // pixels per metre
}

// Builds the play in a fixed order: SetStage fills the wave list, then the match text is stored,
// the display is refreshed and the Ready action starts the flow. Each failure returns the menu's
// scene, so Ready does not run without a wave.
engine::Scene* GameScene::createScene(GameMode mode, int number, std::string matchInfo) {
    engine::Scene* scene = engine::Scene::create();
    GameScene* layer = GameScene::create();
    if (!scene || !layer) return MainScene::createScene();
    scene->addChild(layer);
    // A play needs a wave: level data that gives none leads back to the menu.
    if (!layer->SetStage(mode, number) || layer->waveDatas.empty()) return MainScene::createScene();
    layer->matchInfo = std::move(matchInfo);
    layer->Refresh();
    layer->RunGameAction(GameAction::Ready, 0);
    return scene;
}

GameScene* GameScene::create() { return engine::createRef<GameScene>(); }

GameScene::GameScene() {
    effectTag = 10;
    isReviewAsked = false;
    NetworkManager::GetInstance()->PushRefreshCallback(this, [this](signed char* message) { ReceiveMessage(message); });
    scheduleUpdate();
}

// Cuts the outside calls first (messages, keys, updates), then parts the sprites from their
// bodies, and frees the records and the world last.
GameScene::~GameScene() {
    NetworkManager::GetInstance()->PopRefreshCallback(this);
    setKeyboardEnabled(false);
    unscheduleUpdate();
    // The sprites outlive the world by a moment (the scene graph releases
    // them after this): unbind them first.
    auto unbind = [](engine::BodySprite* sprite) {
        if (sprite) sprite->setBody(nullptr);
    };
    for (auto* list : {&blocks, &balls, &items, &bullets, &rockets, &enemies, &bosses, &sideGuns, &fragments})
        for (engine::BodySprite* sprite : *list) unbind(sprite);
    unbind(player);
    unbind(shadowPlayers[0]);
    unbind(shadowPlayers[1]);
    unbind(autoWall);
    unbind(touchField);
    if (world) {
        // DeleteRecord leaves the body itself in place, so GetNext still works during the walk.
        // Going through the world's list also reaches bodies that have no sprite, such as the
        // rocket targets; the bodies go with the world.
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) DeleteRecord(body);
        world.reset();
    }
}

bool GameScene::init() {
    // The base layer, and the visible area the field is centred in.
    if (!engine::Layer::init()) return false;
    setKeyboardEnabled(true);
    const MetaInfo* meta = MetaInfo::GetInstance();
    engine::Director& director = engine::Director::instance();
    const engine::Size visible = director.visibleSize();
    const Vec2 origin = director.visibleOrigin();
    const float W = meta->fieldSize.width;
    const float H = meta->fieldSize.height;
    // Centres the field across the visible width: 800 visible and a field of 720 leave 40 pixels
    // on each side.
    const float X = (visible.width - W) / 2;

    // The counters and pointers of a fresh play.
    player = nullptr;
    shadowPlayers[0] = shadowPlayers[1] = nullptr;
    autoWall = nullptr;
    playTime = nextReportTime = 0.f;
    lives = 2;
    goldEarned = playScore = combo = waveIndex = continueCount = 0;
    remainBlockCount = 0;
    enemyRemainBlockCount = -1;
    lifeItemCount = 0;
    ballSpeedFactor = 1.f;
    isPayItemShown = false;
    timeScale = 1.f;
    autoWallTimer = -1.f;

    // The action nodes and the layers, in the order of their drawing.
    itemActionNode = engine::Node::create();
    subActionNode = engine::Node::create();
    blockLayer = engine::Node::create();
    payItemLayer = engine::Node::create();
    uiLayer = engine::Node::create();
    // Layers by depth: background and touch field at -10, play objects' layers at 0, the display
    // at 20, and the pay-item menu at 30 above them.
    addChild(itemActionNode, 0);
    addChild(subActionNode, 0);
    addChild(blockLayer, 0);
    addChild(payItemLayer, 30);
    addChild(uiLayer, 20);

    // The world, its gravity and the contact rules.
    world = std::make_unique<b2World>(b2Vec2(0.f, -40.f));
    // The world keeps only the pointer. The listener is a member declared before the world, so it
    // is destroyed after it.
    world->SetContactListener(&contactListener);

    // The frame (left wall, top, right wall) rides on the touch field, which takes every touch on the field.
    const Vec2 frame[] = {{0, 0}, {0, H + 2}, {W + 1, H + 2}, {W + 1, 0}};
    b2Body* frameBody = CreateStaticLine({X, 0}, frame, 4, BodyGroup::Frame);
    touchField = engine::BodySprite::create();
    touchField->setAnchorPoint({0, 0});
    touchField->setContentSize({W, H});
    addChild(touchField, -10);
    touchField->setBody(frameBody);
    touchField->setPosition(Vec2{0, 0});
    engine::TouchListener* touch = engine::TouchListener::create();
    touch->began = [this](engine::Touch* t, engine::Event* e) { return onTouchControl_Began(t, e); };
    touch->moved = [this](engine::Touch* t, engine::Event* e) { onTouchControl_Moved(t, e); };
    touch->ended = [this](engine::Touch* t, engine::Event* e) { onTouchControl_Ended(t, e); };
    director.dispatcher().addListener(touch, touchField);

    // The ceiling line, the bullet stop above the field, the floor and the board's bottom line.
    const Vec2 across[] = {{0, 0}, {W, 0}};
    // The ceiling lies one pixel below the frame's top, so an object rising from the field meets
    // it first. With H = 1000 the ceiling is at 1001, the frame's top at 1002 and the bullet stop
    // at 1255.
    CreateStaticLine({X, H + 1}, across, 2, BodyGroup::Ceiling);
    CreateStaticLine({X, H + 260 - 5}, across, 2, BodyGroup::BulletStop);
    CreateStaticLine({X, 0}, across, 2, BodyGroup::Floor);
    CreateStaticLine({X, meta->boardOrigin.y}, across, 2, BodyGroup::BoardBottom);

    // The layer takes the safe-area scale; the background, scaled back, keeps its size.
    const Vec2 safeArea = MainManager::GetInstance()->safeareaScale;
    engine::Sprite* background = engine::Sprite::create("image/bg00.webp");
    background->setPosition(origin + Vec2{visible.width / 2, visible.height / 2});
    setScale(safeArea.x, safeArea.y);
    // The background is a child of the scaled layer, so the inverse scale cancels the safe-area
    // scale: 0.8 on the layer times 1.25 here is 1. A zero scale would divide by zero and is left
    // out.
    if (safeArea.x != 0 && safeArea.y != 0) background->setScale(1 / safeArea.x, 1 / safeArea.y);
    addChild(background, -10);

    // The two HUD frames; the top bar (tag 10) carries the pause button.
    engine::Sprite* bottomFrame = engine::Sprite::createFromFrame("menu_common2.webp");
    bottomFrame->setPosition(Vec2{360, 1201});
    uiLayer->addChild(bottomFrame, 1);
    engine::Sprite* topBar = engine::Sprite::createFromFrame("menu_common.webp");
    topBar->setPosition(Vec2{360, 1071});
    uiLayer->addChild(topBar, 1, 10);

    // The pause button, its pressed image tinted grey.
    engine::Button* pause = engine::Button::create("pause.webp", "pause.webp");
    // Both states use the same picture; the grey tint is what shows the press.
    pause->pressedImage()->setColor(engine::Color3B::GRAY);
    pause->setPosition(Vec2{667, 56});
    pause->onClick([this](engine::Ref* sender) { OnClick_Pause(sender); });
    topBar->addChild(pause);

    // The in-play display on the top bar and the HUD layer.
    BuildHud(topBar);

    // The pay-item menu, hidden until it is opened.
    payItemDim = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 0}, W, H);
    payItemLayer->addChild(payItemDim);
    // The position in this list is the index handed to OnClick_Item and used for the count labels,
    // so the order must agree with the pay-item code.
    const char* itemImages[] = {"item_bullet.webp", "item_auto.webp", "item_missile.webp"};
    for (int i = 0; i < 3; ++i) {
        engine::Button* button = engine::Button::create(itemImages[i], itemImages[i]);
        button->pressedImage()->setColor(engine::Color3B::GRAY);
        // The buttons stand at x = 190, 362 and 534.
        button->setPosition(Vec2{190.f + 172.f * i, 350});
        button->setCascadeOpacity(true);
        button->setCascadeColor(true);
        button->onClick([this, i](engine::Ref* sender) { OnClick_Item(sender, i); });
        const Vec2 badgeAt = i == 1 ? Vec2{122, 26} : Vec2{108, 18};
        engine::Sprite* badge = engine::Sprite::createFromFrame("item_num.webp");
        badge->setPosition(badgeAt);
        button->addChild(badge, 10);
        payItemCountLabels[i] = engine::Label::createSystem("", "", 20);
        payItemCountLabels[i]->setPosition(badgeAt);
        button->addChild(payItemCountLabels[i], 20);
        // The middle item gets a clock with a radial gauge. The same picture lies behind the clock
        // at depth -1 and serves as the gauge in front at depth 1; both are placed in the clock's
        // own coordinates.
        if (i == 1) {
            engine::Sprite* clock = engine::Sprite::createFromFrame("item_time0.webp");
            const engine::Size size = button->getContentSize();
            clock->setPosition(Vec2{size.width / 2, size.height / 2});
            engine::Sprite* clockBack = engine::Sprite::createFromFrame("item_time1.webp");
            clockBack->setPosition(clock->anchorInPoints());
            clock->addChild(clockBack, -1);
            autoItemGauge = engine::ProgressTimer::create(engine::Sprite::createFromFrame("item_time1.webp"));
            autoItemGauge->setType(engine::ProgressTimer::Type::Radial);
            autoItemGauge->setPosition(clock->anchorInPoints());
            clock->addChild(autoItemGauge, 1, 1);
            button->addChild(clock);
        }
        payItemLayer->addChild(button);
    }
    payItemLayer->setVisible(false);

    // 12.
    return true;
}

// Makes one static body at the origin (pixels) with count - 1 edges between neighbouring points,
// given relative to it. The world must exist already, and fewer than two points give a body
// without fixtures.
b2Body* GameScene::CreateStaticLine(Vec2 origin, const Vec2* points, int count, BodyGroup group) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(origin.x / kPtm, origin.y / kPtm);
    b2Body* body = world->CreateBody(&def);
    // Two-sided edges, one per segment: balls and items meet them from either side.
    for (int i = 0; i + 1 < count; ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(points[i].x / kPtm, points[i].y / kPtm),
                         b2Vec2(points[i + 1].x / kPtm, points[i + 1].y / kPtm));
        b2FixtureDef fixture;
        fixture.shape = &edge;
        fixture.friction = 0;
        // Box2D by default takes the larger restitution of two touching fixtures, so a bouncy
        // object still rebounds from these lines. Zero friction leaves its speed along the line
        // unchanged.
        fixture.restitution = 0;
        fixture.density = 0;
        // The group index doubles as the fixture's kind, which PhysicsUtil::GroupOf reads back in
        // contacts and ray casts.
        fixture.filter.groupIndex = static_cast<int16>(group);
        // Box2D copies the shape here, so the local edge may end with the loop pass.
        body->CreateFixture(&fixture);
    }
    return body;
}

// The body is read before the sprite lets go of it, and the sprite is not touched after it leaves
// its parent, which may free it. The object lists are not changed here; the caller takes the
// sprite out of its own list.
void GameScene::RemoveBodySprite(engine::BodySprite* sprite) {
    if (!sprite) return;
    b2Body* body = sprite->body();
    sprite->setBody(nullptr);
    sprite->removeFromParent();
    DestroyBodyAndRecord(body);
}

void GameScene::DestroyBodyAndRecord(b2Body* body) {
    if (!body || !world) return;
    // The record goes first, since its type is told by a fixture that DestroyBody frees.
    DeleteRecord(body);
    // Box2D forbids destroying bodies during a world step, so contact callbacks must leave removal
    // until the step is over.
    world->DestroyBody(body);
}

// Frees the record with the type it was made as, told by the group of the body's first fixture.
// The user data is cleared beforehand, so a second call on the same body finds nothing to delete.
void GameScene::DeleteRecord(b2Body* body) {
    const uintptr_t record = body->GetUserData().pointer;
    body->GetUserData().pointer = 0;
    const b2Fixture* fixture = body->GetFixtureList();
    if (!record || !fixture) return;
    // The user data is an untyped number, so a new group that carries a record needs a case here,
    // with exactly the type that was allocated. A fragment's record is a bare bool.
    switch (PhysicsUtil::GroupOf(fixture)) {
        case BodyGroup::Paddle: delete reinterpret_cast<PlayerStatus*>(record); break;
        case BodyGroup::Ball: delete reinterpret_cast<BallStatus*>(record); break;
        case BodyGroup::Item: delete reinterpret_cast<ItemStatus*>(record); break;
        case BodyGroup::Bullet: delete reinterpret_cast<BulletStatus*>(record); break;
        case BodyGroup::Rocket: delete reinterpret_cast<RocketStatus*>(record); break;
        case BodyGroup::RocketTarget: delete reinterpret_cast<RocketTargetStatus*>(record); break;
        case BodyGroup::Block: delete reinterpret_cast<BlockStatus*>(record); break;
        case BodyGroup::Fragment: delete reinterpret_cast<bool*>(record); break;
        case BodyGroup::Obstacle: delete reinterpret_cast<EnemyStatus*>(record); break;
        case BodyGroup::Boss: delete reinterpret_cast<BossStatus*>(record); break;
        default: break;  // lines, shadows and walls carry no record
    }
}

GameScene::EffectKind& GameScene::EffectKindOf(std::string_view name) {
    auto kind = effectKinds.find(name);
    if (kind == effectKinds.end()) {
        const std::string files = "spine/" + std::string(name);
        kind = effectKinds.emplace(std::string(name), EffectKind{files + ".json", files + ".atlas", {}}).first;
    }
    return kind->second;
}

engine::SkeletonNode* GameScene::TakeEffect(EffectKind& kind, float scale) {
    while (!kind.spares.empty()) {
        engine::SkeletonNode* node = kind.spares.back().get();
        if (node->renew(scale)) {
            // Handed out as create() hands out a new node: to the release pool.
            node->retain();
            node->autorelease();
            kind.spares.pop_back();
            return node;
        }
        kind.spares.pop_back();  // taken back into a tree meanwhile: not a spare
    }
    return engine::SkeletonNode::create(kind.jsonFile, kind.atlasFile, scale);
}

void GameScene::KeepEffect(EffectKind& kind, engine::SkeletonNode* node) {
    if (kind.spares.size() < kEffectSpares) kind.spares.emplace_back(node);
}

engine::SkeletonNode* GameScene::PlayEffect(std::string_view name, float scale, const std::string& animation,
                                            Vec2 position, int z, int tag) {
    EffectKind& kind = EffectKindOf(name);
    engine::SkeletonNode* node = TakeEffect(kind, scale);
    if (!node) return nullptr;
    node->setPosition(position);
    node->setAnimation(0, animation, false);
    node->setEndListener([&kind, node](int, const std::string&) {
        KeepEffect(kind, node);
        node->removeFromParent();
    });
    addChild(node, z, tag);
    return node;
}

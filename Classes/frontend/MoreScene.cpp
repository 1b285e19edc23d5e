#include "frontend/MoreScene.h"

#include <algorithm>
#include <vector>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/NetworkManager.h"
#include "engine/actions/actions.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "frontend/MainScene.h"

namespace {

// The tint of a pressed icon or button.
const engine::Color3B kPressedTint{125, 147, 185};

// A menu item of one image file, its pressed image the same file tinted, alone in a menu of its own.
engine::MenuItem* AddItem(engine::Node* parent, const std::string& file, engine::MenuItem::Callback callback) {
    engine::Sprite* normal = engine::Sprite::create(file);
    engine::Sprite* pressed = engine::Sprite::create(file);
    // A file that gives no sprite yields null, and the callers then leave out that one item and go
    // on.
    if (!normal || !pressed) return nullptr;
    pressed->setColor(kPressedTint);
    engine::MenuItem* item = engine::MenuItem::create(normal, pressed, nullptr, std::move(callback));
    engine::Menu* menu = item ? engine::Menu::create({item}) : nullptr;
    if (!menu) return nullptr;
    // With the menu at the parent's origin, the position a caller sets on the item counts in the
    // parent's coordinates.
    menu->setPosition(0, 0);
    parent->addChild(menu);
    return item;
}

}  // namespace

// Both layouts must give twelve cells, 2 x 6 or 4 x 3, to match kIconCount. The column grid's last
// column starts at 0.047 + 2 x 0.328 = 0.703 of the width. Any value other than TARV_SCREEN_ROW
// gets the column layout.
const MoreSceneLayout& MoreSceneLayout::For(TARV_SCREEN screen) {
    static const MoreSceneLayout row{0.03f, 0.03f, 0.25f, 0.027f, 0.159f, 0.285f, 2, 6};
    static const MoreSceneLayout column{0.047f, 0.047f, 0.164f, 0.02f, 0.328f, 0.179f, 4, 3};
    return screen == TARV_SCREEN_ROW ? row : column;
}

engine::Scene* MoreScene::CreateScene() {
    MoreScene* layer = create();
    engine::Scene* scene = layer ? engine::Scene::create() : nullptr;
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

MoreScene* MoreScene::create() { return engine::createRef<MoreScene>(); }

// The callbacks hold a bare `this`, so the dispatcher must not keep the listener beyond the
// layer's life; the destructor sees to that even if onExit did not run.
MoreScene::MoreScene() : keyListener(engine::KeyboardListener::create()) {
    if (!keyListener) return;
    keyListener->pressed = [this](engine::KeyCode code, engine::Event* event) { onKeyPressed(code, event); };
    keyListener->released = [this](engine::KeyCode code, engine::Event* event) { onKeyReleased(code, event); };
}

MoreScene::~MoreScene() {
    if (keyListener) engine::Director::instance().dispatcher().removeListener(keyListener.get());
}

bool MoreScene::init() {
    if (!engine::Layer::init() || !keyListener) return false;
    keyListener->setEnabled(true);

    MoreManager* more = MoreManager::getInstance();
    const TARV_SCREEN screen = more ? more->screen : TARV_SCREEN_COL;
    _MoreEtcImgInfo art;
    if (more) more->getIconlist(icons, art);

    const engine::Size visible = engine::Director::instance().visibleSize();
    const int w = static_cast<int>(visible.width);
    const int h = static_cast<int>(visible.height);
    const engine::Vec2 safe = MainManager::GetInstance()->safeareaScale;
    setScale(safe.x, safe.y);

    // A background that no longer loads (its file gone since the catalogue
    // was ready) fails the set-up: the screen would have nothing to show.
    engine::Sprite* background = engine::Sprite::create(art.bg);
    if (!background || !background->frame()) return false;
    background->setPosition(static_cast<float>(w / 2), static_cast<float>(h / 2));
    background->setScale(1 / safe.x, 1 / safe.y);
    addChild(background);
    // Everything else is scaled by how the art fits the screen.
    const engine::Size artSize = background->getContentSize();
    const float k = std::min(static_cast<float>(w) / artSize.width, static_cast<float>(h) / artSize.height);

    const MoreSceneLayout& layout = MoreSceneLayout::For(screen);
    for (int r = 0; r < layout.rows; ++r) {
        for (int j = 0; j < layout.columns; ++j) {
            const int i = layout.columns * r + j;
            if (i >= MoreManager::kIconCount) continue;
            const float x = static_cast<float>(w) * (layout.x0 + layout.xStep * static_cast<float>(j));
            const float y = static_cast<float>(h) * (layout.y0 + layout.yStep * static_cast<float>(r));
            engine::Sprite* frame = engine::Sprite::create(art.iconBack);
            if (!frame) continue;
            frame->setScale(k);
            const engine::Size fs = frame->getContentSize();
            frame->setPosition(x + fs.width * k / 2, y + fs.height * k / 2);
            addChild(frame);

            engine::MenuItem* item =
                AddItem(frame, icons[i].path, [this](engine::Ref* sender) { menuItemsCallback(sender); });
            if (!item) continue;
            item->setAnchorPoint({0.5f, 1.f});
            item->setPosition(fs.width / 2, fs.height);
            item->setUserData(&icons[i]);
            if (icons[i].state == 1) {
                item->normalImage()->setOpacity(75);
                if (engine::Sprite* gotIt = engine::Sprite::create(art.gotit)) {
                    gotIt->setAnchorPoint({0.5f, 0.f});
                    gotIt->setPosition(item->getContentSize().width / 2, 0);
                    item->addChild(gotIt);
                }
            }
        }
    }

    if (engine::MenuItem* close = AddItem(this, art.close, [this](engine::Ref* s) { menuStartCallback(s); })) {
        close->setAnchorPoint({1.f, 1.f});
        close->setPosition(static_cast<float>(w), static_cast<float>(h));
        close->setScale(k);
    }
    if (engine::MenuItem* moreButton = AddItem(this, art.more, [this](engine::Ref* s) { menuMoreCallback(s); })) {
        moreButton->setAnchorPoint({0.f, 0.f});
        moreButton->setPosition(static_cast<float>(w) * layout.x0, static_cast<float>(h) * layout.buttonY);
        moreButton->setScale(k);
    }
    if (engine::MenuItem* start = AddItem(this, art.start, [this](engine::Ref* s) { menuStartCallback(s); })) {
        const engine::Size ss = start->getContentSize();
        start->setPosition(static_cast<float>(w) - static_cast<float>(w) * layout.rightMargin - ss.width * k / 2,
                           static_cast<float>(h) * layout.buttonY + ss.height * k / 2);
        start->setScale(k);
        start->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.35f, 1.03f * k), engine::Delay::create(0.01f),
                                     engine::ScaleTo::create(0.35f, k))));
    }
    return true;
}

void MoreScene::onEnter() {
    engine::Layer::onEnter();
    engine::Director::instance().dispatcher().addListener(keyListener.get(), this);
}

void MoreScene::onExit() {
    engine::Director::instance().dispatcher().removeListener(keyListener.get());
    engine::Layer::onExit();
}

// A sender that is null, no menu item or without user data is ignored.
void MoreScene::menuItemsCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    const auto* icon = item ? static_cast<const _IconInfo*>(item->getUserData()) : nullptr;
    if (icon) NetworkManager::GetInstance()->SendReview(icon->package);
}

void MoreScene::menuMoreCallback(engine::Ref*) { NetworkManager::GetInstance()->SendMoreGame(); }

// The sender is not used, so the back key can pass null.
void MoreScene::menuStartCallback(engine::Ref*) {
    AudioManager::GetInstance()->playEffect("snd05");
    engine::Director::instance().replaceScene(MainScene::createScene(), engine::Transition::fade(0.2f));
}

// Empty on purpose of the key handling here: the back key is answered on release.
void MoreScene::onKeyPressed(engine::KeyCode, engine::Event*) {}

void MoreScene::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (keyListener->isEnabled() && code == engine::KeyCode::BACK) menuStartCallback(nullptr);
}

/*
 * Builds, moves and closes the frame of a slide menu; the caller keeps the returned Frame and
 * passes it back in. Build has to come first, since the slides and Silence use its nodes and
 * listeners without checking them. Each slide runs a fade on the root and a move on the container
 * side by side, so the dim layer fades in place while the panel travels. SlideOut does not stop
 * the menu from answering touches and keys; that is the separate job of Silence.
 */
#include "frontend/SlideMenu.h"

#include <utility>

#include "core/AudioManager.h"
#include "engine/actions/actions.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/layer.h"
#include "engine/ui/button.h"
#include "frontend/PopupUtil.h"

namespace SlideMenu {

namespace {

constexpr uint8_t kDimOpacity = 204;

engine::EventDispatcher& Dispatcher() { return engine::Director::instance().dispatcher(); }

engine::RefPtr<engine::TouchListener> Listen(engine::Node* node,
                                             std::function<bool(engine::Touch*, engine::Event*)> began,
                                             std::function<void(engine::Touch*, engine::Event*)> moved,
                                             std::function<void(engine::Touch*, engine::Event*)> ended) {
    engine::RefPtr<engine::TouchListener> listener(engine::TouchListener::create());
    listener->setSwallow(true);
    listener->began = std::move(began);
    listener->moved = std::move(moved);
    listener->ended = std::move(ended);
    Dispatcher().addListener(listener.get(), node);
    return listener;
}

}  // namespace

Frame Build(engine::Layer* menu, float panelX, bool mirrored, std::function<bool(engine::Touch*, engine::Event*)> began,
            std::function<void(engine::Touch*, engine::Event*)> moved,
            std::function<void(engine::Touch*, engine::Event*)> ended) {
    Frame frame;
    frame.root = engine::Node::create();
    frame.root->setCascadeOpacity(true);
    menu->addChild(frame.root, 0);

    engine::ColorLayer* dim = engine::ColorLayer::create(engine::Color4B(0, 0, 0, kDimOpacity));
    frame.root->addChild(dim, -2);
    // `began` and `moved` are copied here because the panel's listener needs them too; only that
    // later call may move them away.
    frame.dimListener = Listen(dim, began, moved, std::move(ended));

    frame.container = engine::Node::create();
    frame.container->setCascadeOpacity(true);
    frame.root->addChild(frame.container);

    frame.panel = engine::Sprite::createFromFrame("slide.webp");
    frame.panel->setPosition(panelX, kPanelY);
    frame.panel->setFlipX(mirrored);
    frame.container->addChild(frame.panel);
    frame.panelListener = Listen(frame.panel, std::move(began), std::move(moved), nullptr);
    return frame;
}

bool Claims(const engine::Touch* touch, const engine::Event* event) {
    // Build gives both listeners the same handlers, so the node to test against is taken from the
    // event. Converting to its own space allows for the container's offset and the menu's scale.
    const engine::Node* node = event ? event->node() : nullptr;
    if (!touch || !node) return false;
    const engine::Vec2 local = node->toNodeSpace(touch->location());
    const engine::Size& size = node->getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(local);
}

void SlideIn(const Frame& frame, float fromX) {
    AudioManager::GetInstance()->playEffect(kSlideSound);
    // Opacity and offset are set at once, so the menu is not drawn in its final place at full
    // strength before the actions begin.
    frame.root->setOpacity(0);
    frame.root->runAction(engine::FadeIn::create(kSlideSeconds));
    frame.container->setPosition(fromX, 0);
    frame.container->runAction(engine::MoveTo::create(kSlideSeconds, {0, 0}));
}

// `closeCallback` is captured by reference and read half a second later, so it must outlive the
// container's action, as a member of the menu does; a local would dangle. The sequence belongs to
// the container: if that is cleaned up before the slide ends, the callback does not run.
void SlideOut(engine::Layer* menu, const Frame& frame, float toX, std::function<void()>& closeCallback) {
    AudioManager::GetInstance()->playEffect(kSlideSound);
    frame.root->runAction(engine::FadeOut::create(kSlideSeconds));
    frame.container->runAction(engine::Sequence::create(
        engine::MoveTo::create(kSlideSeconds, {toX, 0}), engine::Call::create([menu, &closeCallback] {
            engine::RefPtr<engine::Layer> keep(menu);
            // Taken out first: a second slide-out under way finds nothing to run.
            std::function<void()> onClose = std::exchange(closeCallback, nullptr);
            if (onClose) onClose();
            if (menu->getParent()) menu->removeFromParent(true);
        })));
}

void Silence(engine::Layer* menu, const Frame& frame) {
    menu->setKeyboardEnabled(false);
    frame.dimListener->setEnabled(false);
    frame.panelListener->setEnabled(false);
    Dispatcher().removeListeners(menu, true);
}

engine::Button* AddButton(engine::Node* parent, std::string_view frame, engine::Vec2 at,
                          std::function<void()> handler) {
    engine::Button* button = PopupUtil::MakeButton(frame, std::move(handler));
    button->setPosition(at);
    parent->addChild(button);
    return button;
}

void SetFrame(engine::Button* button, std::string_view frame) { button->setImages(frame, frame, ""); }

std::string ByLanguage(std::string_view stem, bool korean, bool japanese) {
    const int language = PopupUtil::LanguageIndex();
    std::string name(stem);
    // LanguageIndex also gives 0 for a code outside its table, so such a player gets the "_kr"
    // image when `korean` is set; with `korean` false, index 0 gets the plain name.
    if (language == 0 && korean) name += "_kr";
    if (language == 2 && japanese) name += "_jp";
    return name + ".webp";
}

}  // namespace SlideMenu

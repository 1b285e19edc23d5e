#pragma once
// What the two slide menus of the main menu share: their frame (a root that
// fades, a dim layer over the visible area, a container that slides, and the
// panel on it), the two swallowing touch listeners, the slides in and out,
// and their buttons. The menus themselves are GameCenterPopup (from the
// left) and GameOptionPopup (from the right).

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"
#include "engine/scene/event_listener.h"

namespace engine {
class Button;
class Event;
class Layer;
class Node;
class Sprite;
class Touch;
}  // namespace engine

namespace SlideMenu {

constexpr float kSlideSeconds = 0.5f;
// How far the container starts (and ends) off its place, on the menu's side.
constexpr float kSlideDistance = 500.f;
// A drag toward the menu's side longer than this closes it.
constexpr float kCloseDrag = 100.f;
constexpr float kPanelY = 564.f;
constexpr const char* kSlideSound = "snd03";
constexpr const char* kClickSound = "snd05";

struct Frame {
    engine::Node* root = nullptr;
    engine::RefPtr<engine::TouchListener> dimListener;
    engine::RefPtr<engine::TouchListener> panelListener;
    engine::Node* container = nullptr;
    engine::Sprite* panel = nullptr;
};

// Builds the frame in `menu`: the root (z 0, cascading its opacity), the dim
// layer (black at 204, z -2) and the container holding the panel
// "slide.webp" at (panelX, 564), mirrored when asked. Both listeners swallow
// and get `began`, `moved`; only the dim layer's gets `ended`.
Frame Build(engine::Layer* menu, float panelX, bool mirrored, std::function<bool(engine::Touch*, engine::Event*)> began,
            std::function<void(engine::Touch*, engine::Event*)> moved,
            std::function<void(engine::Touch*, engine::Event*)> ended);

// Whether the touch lies on the listener's node: inside (0, 0, width, height).
bool Claims(const engine::Touch* touch, const engine::Event* event);

// "snd03"; the root fades in and the container slides from (fromX, 0) to its place.
void SlideIn(const Frame& frame, float fromX);
// "snd03"; the root fades out and the container slides to (toX, 0), then the
// close callback runs (once) and the menu leaves its parent with clean-up.
void SlideOut(engine::Layer* menu, const Frame& frame, float toX, std::function<void()>& closeCallback);
// Nothing in the menu answers any more: the back key and both touch
// listeners are off and every listener of the menu and its descendants goes.
void Silence(engine::Layer* menu, const Frame& frame);

// A button on `parent` at `at`, its pressed image the same frame tinted grey
// (no images when `frame` is empty); a click runs `handler`.
engine::Button* AddButton(engine::Node* parent, std::string_view frame, engine::Vec2 at, std::function<void()> handler);
// Sets a button's normal and pressed image to one frame.
void SetFrame(engine::Button* button, std::string_view frame);

// The image name by the language index: `stem` + "_kr" for Korean (when
// `korean`), + "_jp" for Japanese (when `japanese`), + ".webp".
std::string ByLanguage(std::string_view stem, bool korean = true, bool japanese = true);

}  // namespace SlideMenu

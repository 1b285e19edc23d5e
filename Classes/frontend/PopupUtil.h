#pragma once
// The pieces every popup of the game is built from. There is no popup base
// class: each popup derives from the engine's layer and calls these.
//
// A popup runs exactly one outcome in its life. Its closing handlers go
// through Close, which does nothing once the popup has closed, so a second
// back key, a back key beside a time-out or a tap in the frame of a time-out
// runs nothing more; the removal with clean-up also drops whatever the popup
// had queued (a deferred back key).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/types.h"
#include "engine/scene/key_code.h"

namespace engine {
class Button;
class Layer;
class NineSliceSprite;
class Node;
class Sprite;
}  // namespace engine

namespace PopupUtil {

using Callback = std::function<void()>;

// The dim layer's opacity under most popups.
constexpr uint8_t kDimOpacity = 204;
// The click of every button.
constexpr const char* kClickSound = "snd05";

// The common steps of CreateLayer before the parameters: the popup is scaled
// by the safe area and takes key events.
void Prepare(engine::Layer* popup);

// The frame's root: a node added to the popup at z 0 holding, at z -2, a
// black dim layer of the visible size at `dimOpacity` (none when 0).
engine::Node* AddRoot(engine::Node* popup, uint8_t dimOpacity);

// The message-box panel: a nine-slice of "popup.webp", 673 x 414, centred on
// the visible width at height `y`, added to `root` at z -1.
engine::NineSliceSprite* AddPanel(engine::Node* root, float y);

// A button of one frame for its normal and pressed states, no disabled
// image, the pressed image tinted grey; a click runs `handler`.
engine::Button* MakeButton(std::string_view frame, Callback handler);
// A sprite of a frame, placed in `parent` at `position` (its centre).
engine::Sprite* AddSprite(engine::Node* parent, std::string_view frame, engine::Vec2 position, int z = 0);

// The closing steps, once per life: "snd05" when `click`, the callback (an
// empty one does nothing) while the popup is still a child of its parent,
// then removal with clean-up. Returns false, doing nothing, when `closed` is
// already set. The popup stays alive until it returns.
bool Close(engine::Node* popup, bool& closed, Callback& callback, bool click = true);

// The back key runs `handler` one action step later, on the popup; other keys
// do nothing.
void DeferBackKey(engine::Node* popup, engine::KeyCode code, Callback handler);

// The language the images follow: the player's language index, or the first
// language when the index is outside the table (as the texts do).
int LanguageIndex();
// `base` + "_kr" (Korean), "_jp" (Japanese) or nothing, + ".webp".
std::string LanguageFrame(std::string_view base);

// The light behind a prize at `position` in `parent`: a spot that pulses and
// a 288 x 288 shine at opacity 50 that fades to 100 and back and turns 45
// degrees a second, both forever. Tags and z as given.
void AddShines(engine::Node* parent, engine::Vec2 position, int z, int spotTag = -1, int shineTag = -1);

// The wave-progress row on `row`: `count` steps 80 pixels apart centred on
// the row node at height `y`, the current one turning, cleared ones ticked,
// boss waves marked, the arrow blinking on the current wave, and dots
// between the steps; `period` paces the turning and the blinking.
void AddWaveRow(engine::Node* row, int count, int current, int bossWaveMask, float y, float period);

}  // namespace PopupUtil

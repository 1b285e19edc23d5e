#pragma once
// Stand-in behaviour of the shop and its buy box until the front end draws
// them: a popup shows nothing and answers by itself. One action step
// after it first enters a running scene it runs the callback that `choose`
// picks at that moment, while still a child of its parent, and then removes
// itself with clean-up. It answers once per life, and not at all when it is
// removed before then (the clean-up drops the queued answer).

#include <functional>

#include "engine/scene/node.h"

namespace PopupPlaceholder {

using Callback = std::function<void()>;

// Call from the popup's onEnter, after the base's; `queued` is the popup's
// own flag, so entering again never queues a second answer.
void AnswerOnEnter(engine::Node* popup, bool& queued, std::function<Callback*()> choose);

}  // namespace PopupPlaceholder

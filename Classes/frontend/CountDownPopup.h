#pragma once
// The count-down before a timed or versus play.
// Placeholder until the front end draws it: it is done one action step after
// it is shown instead of after its four numbers (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"

class CountDownPopup : public engine::Layer {
public:
    static CountDownPopup* create();
    static CountDownPopup* CreateLayer(std::function<void()>&& onDone);

    void onEnter() override;

private:
    std::function<void()> doneCallback;
    bool answerQueued = false;
};

#pragma once
// The daily attendance card: today's stamp lands on the seven-day run.
// Placeholder until the main-menu notices are drawn: it closes by itself,
// with OK, one action step after it is shown (see PopupPlaceholder.h).

#include <functional>

#include "engine/scene/layer.h"

class EveryDayEventPopup : public engine::Layer {
public:
    static EveryDayEventPopup* create();
    static EveryDayEventPopup* CreateLayer(int dayIndex, std::function<void()>&& onOk);

    int GetDayIndex() const { return dayIndex; }
    void onEnter() override;

private:
    std::function<void()> okCallback;
    int dayIndex = 0;  // the day's place in the seven-day run, 0 to 6
    bool answerQueued = false;
};

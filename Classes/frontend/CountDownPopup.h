#pragma once
// The count-down before a timed or versus play: "3", "2", "1" and "0" zoom
// in, hold and fade, one second each, then the done callback runs. It cannot
// be cancelled: the back key and touches change nothing.

#include <functional>
#include <vector>

#include "engine/scene/layer.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

class CountDownPopup : public engine::Layer {
public:
    static CountDownPopup* create();
    static CountDownPopup* CreateLayer(std::function<void()>&& onDone);

    // Starts the first number; the engine holds it until the popup is shown.
    bool init() override;

    void OnSetNodes();
    // Shows number `index`, or ends the popup past the last one.
    void ShowImageAnimation(int index);

    const std::vector<engine::Label*>& GetNumbers() const { return numbers; }

private:
    std::function<void()> doneCallback;
    engine::Node* root = nullptr;
    std::vector<engine::Label*> numbers;
    bool closed = false;
};

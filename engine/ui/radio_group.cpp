/*
 * Keeps one button marked among those added. Both select overloads and selectWithoutEvent go
 * through mark, which checks the index and updates every button; select then runs the handler.
 */
#include "engine/ui/radio_group.h"

#include "engine/base/log.h"
#include "engine/ui/radio_button.h"

namespace engine {

RadioGroup* RadioGroup::create() { return createRef<RadioGroup>(); }

RadioGroup::~RadioGroup() {
    // Buttons can outlive the group, and a cleared link lets them join another one.
    for (auto& button : _buttons) button->_group = WeakRef<RadioGroup>();
}

void RadioGroup::add(RadioButton* button) {
    if (!button || button->group()) {
        log("RadioGroup::add: %s", button ? "the button is in a group already" : "null button");
        return;
    }
    button->_group = WeakRef<RadioGroup>(this);
    _buttons.emplace_back(button);
    // Only an empty selection triggers this, so later buttons leave the current choice alone.
    if (_selected < 0) mark(count() - 1);
}

RadioButton* RadioGroup::button(int index) const {
    return index >= 0 && index < count() ? _buttons[index].get() : nullptr;
}

bool RadioGroup::mark(int index) {
    if (index < 0 || index >= count()) return false;
    _selected = index;
    for (int k = 0; k < count(); ++k) _buttons[k]->mark(k == index);
    return true;
}

void RadioGroup::select(int index) {
    if (!mark(index)) return;
    if (!_onChange) return;
    // The handler may cause the button to be released, so it is held for the call.
    RefPtr<RadioButton> keep(_buttons[index].get());
    ChangeHandler handler = _onChange;  // the handler may replace itself
    handler(keep.get(), index);
}

// A null or foreign button gives index -1, which mark rejects.
void RadioGroup::select(RadioButton* button) { select(indexOf(button)); }

void RadioGroup::selectWithoutEvent(int index) { mark(index); }

int RadioGroup::indexOf(const RadioButton* button) const {
    for (int k = 0; k < count(); ++k)
        if (_buttons[k].get() == button) return k;
    return -1;
}

}  // namespace engine

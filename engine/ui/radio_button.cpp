/*
 * Sends a click to the button's group while that group exists, and otherwise just marks the
 * button.
 */
#include "engine/ui/radio_button.h"

#include "engine/ui/radio_group.h"

namespace engine {

RadioButton* RadioButton::create(std::string_view background, std::string_view pressedBackground, std::string_view mark,
                                 Res res) {
    return createRef<RadioButton>(background, pressedBackground, mark, res);
}

void RadioButton::clicked() {
    if (RadioGroup* group = _group.get()) {
        // select can run a change handler that releases the group, so this reference holds it
        // until the call returns.
        RefPtr<RadioGroup> keep(group);
        group->select(this);
    } else {
        mark(true);
    }
}

}  // namespace engine

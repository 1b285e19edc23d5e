/*
 * Adds the toggle to CheckButton: a finished click flips the mark first, so the handler receives
 * the new state and isSelected() already agrees.
 */
#include "engine/ui/check_box.h"

namespace engine {

CheckBox* CheckBox::create(std::string_view background, std::string_view pressedBackground, std::string_view mark,
                           Res res) {
    return createRef<CheckBox>(background, pressedBackground, mark, res);
}

void CheckBox::clicked() {
    mark(!isSelected());
    if (!_onChange) return;
    ChangeHandler handler = _onChange;  // the handler may replace itself
    handler(this, isSelected());
}

}  // namespace engine

#pragma once
// A check box: a click toggles it and calls the change handler with the new
// state; setSelected changes it without any event.

#include <functional>
#include <string_view>

#include "engine/ui/check_button.h"

namespace engine {

class CheckBox : public CheckButton {
public:
    using ChangeHandler = std::function<void(CheckBox* box, bool selected)>;

    static CheckBox* create(std::string_view background, std::string_view pressedBackground, std::string_view mark,
                            Res res = Res::Frame);

    void setSelected(bool selected) { mark(selected); }
    void onChange(ChangeHandler handler) { _onChange = std::move(handler); }

protected:
    void clicked() override;

private:
    ChangeHandler _onChange;
};

}  // namespace engine

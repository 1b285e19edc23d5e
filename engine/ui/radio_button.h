#pragma once
// A button of a radio group (see RadioGroup): clicking it selects it in its
// group, which runs the group's change handler, even when it was selected
// already. Outside a group a click only marks it.

#include <string_view>

#include "engine/base/ref_ptr.h"
#include "engine/ui/check_button.h"

namespace engine {

class RadioGroup;

class RadioButton : public CheckButton {
public:
    static RadioButton* create(std::string_view background, std::string_view pressedBackground, std::string_view mark,
                               Res res = Res::Frame);

    RadioGroup* group() const { return _group.get(); }

protected:
    void clicked() override;

private:
    friend class RadioGroup;
    WeakRef<RadioGroup> _group;
};

}  // namespace engine

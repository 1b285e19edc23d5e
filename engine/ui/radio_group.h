#pragma once
// A radio group: a node in the tree (it draws nothing) that retains its
// buttons, which live wherever their owner placed them.
//
// A button's index is its place in the order of adding. The first button
// added to a group without a selection is selected silently. A click or
// select(i) marks that button alone and runs the change handler with it and
// its index, also when it was selected already; selectWithoutEvent(i) only
// marks. An index out of range does nothing and runs no handler. A hidden
// button takes no clicks, and the group keeps its selection.

#include <functional>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

namespace engine {

class RadioButton;

class RadioGroup : public Node {
public:
    using ChangeHandler = std::function<void(RadioButton* button, int index)>;

    static RadioGroup* create();
    ~RadioGroup() override;

    // Refuses null and a button already in a group.
    void add(RadioButton* button);
    int count() const { return static_cast<int>(_buttons.size()); }
    RadioButton* button(int index) const;
    // -1 while none is selected.
    int selectedIndex() const { return _selected; }
    void select(int index);
    void select(RadioButton* button);
    void selectWithoutEvent(int index);
    void onChange(ChangeHandler handler) { _onChange = std::move(handler); }

private:
    bool mark(int index);
    int indexOf(const RadioButton* button) const;

    std::vector<RefPtr<RadioButton>> _buttons;
    int _selected = -1;
    ChangeHandler _onChange;
};

}  // namespace engine

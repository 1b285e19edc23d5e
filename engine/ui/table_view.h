#pragma once
// A vertical scroll view of cells that a data source makes on demand.
//
// The source tells how many cells there are, how tall each is and gives the
// cell of an index; only the cells that intersect the view are in the
// container, each asked for as it comes into view (on reload and while
// scrolling). Bottom-up, cell 0 is the lowest and each next cell lies on the
// previous one; top-down, cell 0 is at the top. A cell that leaves the view
// is detached without clean-up and queued; the source takes it back with
// reusableCell(), its tree intact, and refills it. reload() queues every
// cell, measures the cells again and refills the view; the first reload
// (made by create) shows the top. The source and the delegate are not
// retained: whoever owns them keeps them alive while the table can call them.

#include <deque>
#include <map>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/ui/scroll_view.h"

namespace engine {

class TableView;

// A cell: a plain node that the table places by its lower-left corner.
class TableCell : public Node {
public:
    static TableCell* create();
    // The index it shows; -1 while queued or never shown.
    long index() const { return _index; }

private:
    friend class TableView;
    long _index = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Only the height counts: the table is vertical.
    virtual Size cellSize(TableView* table, long index) = 0;
    // A cell for the index: reusableCell() refilled, or a new one.
    virtual TableCell* cellAt(TableView* table, long index) = 0;
    virtual long cellCount(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A touch ended on the cell without scrolling the table.
    virtual void cellTouched(TableView* /*table*/, TableCell* /*cell*/) {}
};

class TableView : public ScrollView {
public:
    enum class FillOrder { TopDown, BottomUp };

    static TableView* create(TableViewDataSource* source, const Size& viewSize);
    bool init(TableViewDataSource* source, const Size& viewSize);

    // Not retained; null empties the table.
    void setDataSource(TableViewDataSource* source);
    TableViewDataSource* dataSource() const { return _source; }
    // A change reloads.
    void setFillOrder(FillOrder order);
    FillOrder fillOrder() const { return _order; }

    void reload();
    // A queued cell, or null; the caller adds it back by returning it.
    TableCell* reusableCell();
    // The cell shown for the index, or null.
    TableCell* cellAtIndex(long index) const;
    // The cells shown, by index.
    std::vector<TableCell*> shownCells() const;
    // Where the cell of the index lies in the container (its lower-left corner).
    Vec2 cellOrigin(long index) const;
    long cellCount() const { return static_cast<long>(_starts.size()) - 1; }

protected:
    void offsetChanged() override;
    void touchFinished(Touch* touch, bool scrolled) override;

private:
    void measure();
    // The cells [first, last] that intersect the view; false when none does.
    bool shownRange(long& first, long& last) const;
    void queue(TableCell* cell);
    void queueAll();
    void fill();

    TableViewDataSource* _source = nullptr;
    FillOrder _order = FillOrder::TopDown;
    // Cell i spans [_starts[i], _starts[i + 1]) counted from the first cell's edge.
    std::vector<float> _starts{0.f};
    std::map<long, TableCell*> _shown;  // children of the container
    std::deque<RefPtr<TableCell>> _queued;
    bool _reloaded = false;
    bool _filling = false;
};

}  // namespace engine

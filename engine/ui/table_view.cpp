/*
 * Shows a long list with only the cells in view. measure turns the source's heights into running
 * sums in _starts, from which cellOrigin places cells and shownRange finds the visible ones.
 * reload and every change of offset reach fill through offsetChanged; it queues the cells that
 * left and asks the source for those that came in. _shown maps each index to a child of the
 * container, while _queued retains detached cells for reuse.
 */
#include "engine/ui/table_view.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/event.h"

namespace engine {

TableCell* TableCell::create() { return createRef<TableCell>(); }

TableView* TableView::create(TableViewDataSource* source, const Size& viewSize) {
    return createRef<TableView>(source, viewSize);
}

bool TableView::init(TableViewDataSource* source, const Size& viewSize) {
    if (!ScrollView::init(viewSize, nullptr)) return false;
    setDirection(Direction::Vertical);
    _source = source;
    // The source is called from here, before create returns, so it must be ready to answer by
    // then.
    reload();
    return true;
}

void TableView::setDataSource(TableViewDataSource* source) {
    _source = source;
    reload();
}

void TableView::setFillOrder(FillOrder order) {
    if (order == _order) return;
    _order = order;
    reload();
}

// Heights 40, 60 and 50 give _starts of 0, 40, 100, 150 and a container 150 high. Negative heights
// count as zero, which keeps the sums in ascending order for the binary searches in shownRange.
void TableView::measure() {
    const long count = _source ? std::max(0L, _source->cellCount(this)) : 0;
    _starts.assign(1, 0.f);
    _starts.reserve(static_cast<size_t>(count) + 1);
    for (long i = 0; i < count; ++i)
        _starts.push_back(_starts.back() + std::max(0.f, _source->cellSize(this, i).height));
    // The container is sized directly because the view's setContentSize would also clamp the
    // offset and could run fill before reload has chosen its target.
    container()->setContentSize({viewSize().width, _starts.back()});
}

void TableView::reload() {
    queueAll();
    measure();
    // The first reload shows the top; later ones keep the place where they can.
    const Vec2 target = _reloaded ? clamped(offset()) : clamped(minOffset());
    _reloaded = true;
    // Forced because the cells were all queued above: with an unchanged offset, fill would not run
    // and the view would stay empty.
    moveContainer(target, true);
}

// With heights 40, 60 and 50, cell 1 lies at 40 bottom-up, and at 150 - 100 = 50 top-down.
Vec2 TableView::cellOrigin(long index) const {
    if (index < 0 || index >= cellCount()) return Vec2::ZERO;
    const size_t i = static_cast<size_t>(index);
    if (_order == FillOrder::BottomUp) return {0.f, _starts[i]};
    return {0.f, _starts.back() - _starts[i + 1]};
}

bool TableView::shownRange(long& first, long& last) const {
    if (cellCount() <= 0) return false;
    const float lo = -offset().y, hi = lo + viewSize().height;
    // Along the fill: from cell 0's edge.
    const float total = _starts.back();
    // Top-down distances are measured from the top, so the ends swap. With heights 40, 60 and 50,
    // a view 60 high and an offset of -90, lo is 90 and hi is 150, which gives a = 0 and b = 60:
    // cells 0 and 1 are shown.
    const float a = _order == FillOrder::BottomUp ? lo : total - hi;
    const float b = _order == FillOrder::BottomUp ? hi : total - lo;
    // Cell i is shown when _starts[i + 1] > a and _starts[i] < b.
    first = static_cast<long>(std::upper_bound(_starts.begin() + 1, _starts.end(), a) - (_starts.begin() + 1));
    last = static_cast<long>(std::lower_bound(_starts.begin(), _starts.end() - 1, b) - _starts.begin()) - 1;
    return first <= last;
}

void TableView::queue(TableCell* cell) {
    // The queue takes its reference before removeChild drops the container's, or the cell could be
    // destroyed in between.
    _queued.emplace_back(cell);
    cell->_index = -1;
    container()->removeChild(cell, false);
}

void TableView::queueAll() {
    std::map<long, TableCell*> shown;
    // The map is emptied before any cell is detached, so code run by the removal finds no stale
    // entries and cannot disturb the loop.
    shown.swap(_shown);
    for (auto& [index, cell] : shown) queue(cell);
}

// Cells come back oldest first. The extra reference is taken before the pop, which releases the
// queue's own.
TableCell* TableView::reusableCell() {
    if (_queued.empty()) return nullptr;
    TableCell* cell = _queued.front().get();
    // The caller's until the frame ends, unless it adds the cell back.
    cell->retain();
    cell->autorelease();
    _queued.pop_front();
    return cell;
}

TableCell* TableView::cellAtIndex(long index) const {
    auto it = _shown.find(index);
    return it == _shown.end() ? nullptr : it->second;
}

std::vector<TableCell*> TableView::shownCells() const {
    std::vector<TableCell*> cells;
    for (const auto& [index, cell] : _shown) cells.push_back(cell);
    return cells;
}

void TableView::offsetChanged() { fill(); }

void TableView::fill() {
    // A source that scrolls or reloads while it fills a cell finds the
    // table as it is; the outer fill finishes the work.
    if (_filling) return;
    _filling = true;
    long first = 0, last = -1;
    const bool any = shownRange(first, last);
    // Cells that left are queued before new ones are requested, so cellAt can reuse them at once:
    // when the range moves from 0-3 to 1-4, the cell of index 0 can serve index 4.
    for (auto it = _shown.begin(); it != _shown.end();) {
        if (any && it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        TableCell* cell = it->second;
        it = _shown.erase(it);
        queue(cell);
    }
    // The source is tested on every round because cellAt may replace it with null.
    for (long i = first; any && _source && i <= last; ++i) {
        if (_shown.count(i)) continue;
        TableCell* cell = _source->cellAt(this, i);
        // A skipped index is not recorded in _shown, so the next fill asks for it again.
        if (!cell) continue;
        if (cell->getParent()) {
            log("TableView: the cell for %ld is already in a tree", i);
            continue;
        }
        // Index and position are set before the cell enters the tree, so code that runs on
        // entering already sees them.
        cell->_index = i;
        cell->setPosition(cellOrigin(i));
        container()->addChild(cell);
        _shown[i] = cell;
    }
    _filling = false;
}

void TableView::touchFinished(Touch* touch, bool scrolled) {
    // A delegate that is only a ScrollViewDelegate hears of scrolling but gets no cell touches.
    auto* listener = dynamic_cast<TableViewDelegate*>(delegate());
    if (scrolled || !listener) return;
    const Vec2 at = container()->toNodeSpace(touch->location());
    for (const auto& [index, cell] : _shown) {
        const Vec2 origin = cellOrigin(index);
        const float height = _starts[static_cast<size_t>(index) + 1] - _starts[static_cast<size_t>(index)];
        // The target is the full view width and the measured height, whatever size the cell node
        // has. On an edge shared by two cells the lower index wins.
        if (Rect(origin, {viewSize().width, height}).containsPoint(at)) {
            listener->cellTouched(this, cell);
            // The loop must end here, since the listener may have reloaded the table and changed
            // _shown.
            return;
        }
    }
}

}  // namespace engine

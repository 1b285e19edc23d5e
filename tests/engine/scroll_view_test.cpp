// Scroll and table views: offsets and their bounds, drags with and without
// bounce, the cells a table shows, fills and reuses while it scrolls.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nodes/sprite.h"
#include "engine/render/render_queue.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/table_view.h"
#include "kernel_fixture.h"

namespace engine {
namespace {

class ScrollViewTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        // Under everything: a claimer that records what reaches it.
        auto* floor = add(scene, -5);
        auto* listener = TouchListener::create();
        listener->began = [this](Touch*, Event*) {
            trace.push_back("floor");
            return true;
        };
        director().dispatcher().addListener(listener, floor);
    }
    void drag(Vec2 from, std::vector<Vec2> path) {
        h.touchDown(from.x, from.y);
        h.step();
        for (Vec2 p : path) {
            h.touchMove(p.x, p.y);
            h.step();
        }
        const Vec2 end = path.empty() ? from : path.back();
        h.touchUp(end.x, end.y);
        h.step();
    }
    std::vector<std::string> take() { return std::exchange(trace, {}); }
};

struct CountingDelegate : TableViewDelegate {
    void didScroll(ScrollView* view) override { offsets.push_back(view->offset()); }
    void cellTouched(TableView*, TableCell* cell) override { touched.push_back(cell->index()); }
    std::vector<Vec2> offsets;
    std::vector<long> touched;
};

TEST_F(ScrollViewTest, OffsetStaysWithinItsBoundsAndSlidesInGameTime) {
    auto* view = ScrollView::create({200, 100});
    view->setPosition(50, 60);
    scene->addChild(view);
    // A widget's anchor, ignored for placing: the position is the view's lower-left corner.
    EXPECT_EQ(view->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(view->boundingBox().origin, Vec2(50, 60));
    EXPECT_EQ(view->viewSize(), Size(200, 100));
    view->setContentSize({300, 400});
    EXPECT_EQ(view->viewSize(), Size(200, 100));  // the container took the size
    EXPECT_EQ(view->container()->getContentSize(), Size(300, 400));
    EXPECT_EQ(view->minOffset(), Vec2(-100, -300));
    EXPECT_EQ(view->maxOffset(), Vec2::ZERO);

    const struct {
        Vec2 asked, kept;
    } cases[] = {
        {{-40, -120}, {-40, -120}}, {{10, 10}, {0, 0}}, {{-500, -900}, {-100, -300}}, {{-100, -300}, {-100, -300}}};
    for (const auto& c : cases) {
        view->setOffset(c.asked);
        EXPECT_EQ(view->offset(), c.kept);
        EXPECT_EQ(view->container()->getPosition(), c.kept);
    }

    CountingDelegate delegate;
    view->setDelegate(&delegate);
    view->setOffsetAnimated({-100, -200}, 0.f);  // at once, one change
    EXPECT_EQ(view->offset(), Vec2(-100, -200));
    EXPECT_EQ(delegate.offsets.size(), 1u);
    view->setOffset(view->offset());  // no change, no notice
    EXPECT_EQ(delegate.offsets.size(), 1u);

    delegate.offsets.clear();
    view->setOffsetAnimated({-100, 0}, 0.1f);
    EXPECT_EQ(view->offset(), Vec2(-100, -200));  // nothing before the next tick
    h.stepFrames(3);
    EXPECT_TRUE(view->isSliding());
    EXPECT_NEAR(view->offset().y, -100.f, 0.01f);  // half way after 0.05 s
    h.stepFrames(4);
    EXPECT_FALSE(view->isSliding());
    EXPECT_EQ(view->offset(), Vec2(-100, 0));
    // Every change was told, and the slide ended at the target.
    ASSERT_GE(delegate.offsets.size(), 6u);
    for (size_t i = 1; i < delegate.offsets.size(); ++i) EXPECT_GT(delegate.offsets[i].y, delegate.offsets[i - 1].y);
    EXPECT_EQ(delegate.offsets.back(), Vec2(-100, 0));
    const size_t told = delegate.offsets.size();
    h.stepFrames(2);
    EXPECT_EQ(delegate.offsets.size(), told);

    // Content smaller than the view: its top edge sits at the view's top.
    view->setContentSize({100, 40});
    EXPECT_EQ(view->offset(), Vec2(100, 60));
    view->setOffset({0, 0});
    EXPECT_EQ(view->offset(), Vec2(100, 60));
}

TEST_F(ScrollViewTest, DragsInsideTheViewScrollAndSwallowWithOrWithoutBounce) {
    auto* view = ScrollView::create({200, 100});
    view->setPosition(50, 60);  // the view spans x 50..250, y 60..160
    view->setContentSize({200, 400});
    scene->addChild(view);
    view->setOffset({0, -150});

    // Vertical: the sideways part of a drag is dropped.
    drag({100, 100}, {{130, 120}, {160, 150}});
    EXPECT_EQ(view->offset(), Vec2(0, -100));
    EXPECT_TRUE(take().empty());  // swallowed
    drag({251, 100}, {{251, 150}});
    EXPECT_EQ(take(), (std::vector<std::string>{"floor"}));
    EXPECT_EQ(view->offset(), Vec2(0, -100));

    // Without bounce the drag stops at the bounds.
    view->setBounce(false);
    drag({100, 60}, {{100, 160}, {100, 260}});
    EXPECT_EQ(view->offset(), Vec2(0, 0));
    EXPECT_FALSE(view->isSliding());

    // With bounce it goes past them and slides back once the finger lifts.
    view->setBounce(true);
    h.touchDown(100, 100);
    h.step();
    h.touchMove(100, 180);
    h.step();
    EXPECT_EQ(view->offset(), Vec2(0, 80));
    EXPECT_TRUE(view->isDragging());
    h.touchUp(100, 180);
    h.step();
    EXPECT_TRUE(view->isSliding());
    h.advance(ScrollView::kBounceSeconds + 0.02);
    EXPECT_EQ(view->offset(), Vec2(0, 0));
    EXPECT_FALSE(view->isSliding());

    // A new touch stops a slide where it is.
    drag({100, 100}, {{100, 20}});
    EXPECT_EQ(view->offset(), Vec2(0, -80));
    view->setOffsetAnimated({0, -300}, 1.f);
    h.stepFrames(6);
    h.touchDown(100, 100);
    h.step();
    const Vec2 held = view->offset();
    h.stepFrames(10);
    EXPECT_EQ(view->offset(), held);
    EXPECT_FALSE(view->isSliding());
    h.touchUp(100, 100);
    h.step();

    // Through a scaled parent the drag is measured in the view's space.
    auto* parent = add(scene, 1);
    parent->setScale(2.f);
    auto* inner = ScrollView::create({100, 100});
    inner->setContentSize({100, 300});
    parent->addChild(inner);  // the world spans 0..200 both ways
    inner->setOffset({0, -200});
    drag({100, 100}, {{100, 140}});
    EXPECT_EQ(inner->offset(), Vec2(0, -180));
    EXPECT_EQ(view->offset(), held);  // the one above took it
    EXPECT_TRUE(take().empty());
}

// A source of cells of the given heights; a new cell gets one child (tag 7),
// and the source notes which index it filled each cell for.
class Source : public TableViewDataSource {
public:
    explicit Source(std::vector<float> heights) : heights(std::move(heights)) {}
    Size cellSize(TableView*, long index) override { return {100, heights[static_cast<size_t>(index)]}; }
    long cellCount(TableView*) override { return static_cast<long>(heights.size()); }
    TableCell* cellAt(TableView* table, long index) override {
        asked.push_back(index);
        TableCell* cell = table->reusableCell();
        if (!cell) {
            cell = TableCell::create();
            cell->addChild(Node::create(), 0, 7);
            ++built;
        }
        filledFor[cell] = index;
        return cell;
    }
    std::vector<float> heights;
    std::vector<long> asked;
    std::map<TableCell*, long> filledFor;
    int built = 0;
};

std::vector<long> Indices(const TableView* table) {
    std::vector<long> out;
    for (TableCell* cell : table->shownCells()) out.push_back(cell->index());
    return out;
}

TEST_F(ScrollViewTest, TableShowsOnlyTheCellsInViewInEitherFillOrder) {
    Source source(std::vector<float>(10, 50.f));  // 500 high, the view 120
    auto* table = TableView::create(&source, {100, 120});
    scene->addChild(table);
    EXPECT_EQ(table->contentSize(), Size(100, 500));
    EXPECT_EQ(table->fillOrder(), TableView::FillOrder::TopDown);
    // The first reload shows the top: cells 0, 1 and 2 (y 450..500, 400..450, 350..400).
    EXPECT_EQ(table->offset(), Vec2(0, -380));
    EXPECT_EQ(Indices(table), (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 450));

    table->setFillOrder(TableView::FillOrder::BottomUp);
    EXPECT_EQ(Indices(table), (std::vector<long>{7, 8, 9}));
    EXPECT_EQ(table->cellAtIndex(9)->getPosition(), Vec2(0, 450));
    const struct {
        float offsetY;
        std::vector<long> shown;
    } cases[] = {
        {0, {0, 1, 2}},     // y 0..120
        {-30, {0, 1, 2}},   // 30..150
        {-80, {1, 2, 3}},   // 80..200: cell 0 ends at 50
        {-100, {2, 3, 4}},  // 100..220: cell 1 only touches the edge
        {-380, {7, 8, 9}},
    };
    for (const auto& c : cases) {
        table->setOffset({0, c.offsetY});
        EXPECT_EQ(Indices(table), c.shown) << c.offsetY;
        for (TableCell* cell : table->shownCells()) {
            EXPECT_EQ(cell->getPosition(), Vec2(0, 50.f * cell->index())) << c.offsetY;
            EXPECT_EQ(cell->getParent(), table->container());
            EXPECT_EQ(source.filledFor[cell], cell->index());
        }
    }

    // Cells of their own heights lie one on the other.
    Source uneven({10, 200, 30});
    auto* tall = TableView::create(&uneven, {100, 100});
    tall->setFillOrder(TableView::FillOrder::BottomUp);
    scene->addChild(tall);
    EXPECT_EQ(tall->cellOrigin(2), Vec2(0, 210));
    tall->setOffset({0, 0});
    EXPECT_EQ(Indices(tall), (std::vector<long>{0, 1}));
}

TEST_F(ScrollViewTest, ScrollingReusesLeavingCellsWithTheirTreesAndReloadRefillsEverything) {
    Source source(std::vector<float>(100, 50.f));
    auto* table = TableView::create(&source, {100, 120});
    table->setFillOrder(TableView::FillOrder::BottomUp);
    table->setBounce(false);
    scene->addChild(table);
    table->setOffset({0, 0});
    const int builtAtStart = source.built;
    std::vector<TableCell*> first = table->shownCells();
    Node* firstChild = first[0]->getChildByTag(7);

    // A drag of one cell: cell 0 leaves, cell 3 comes, in the leaver's tree.
    source.asked.clear();
    drag({50, 100}, {{50, 75}, {50, 50}});
    EXPECT_EQ(table->offset(), Vec2(0, -50));
    EXPECT_EQ(source.asked, (std::vector<long>{3}));
    EXPECT_EQ(Indices(table), (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(table->cellAtIndex(3), first[0]);
    EXPECT_EQ(first[0]->getChildByTag(7), firstChild);
    EXPECT_EQ(first[0]->getPosition(), Vec2(0, 150));
    EXPECT_EQ(source.built, builtAtStart);

    // Scrolling the whole list one cell at a time never builds another cell.
    for (int step = 2; step <= 97; ++step) table->setOffset({0, -50.f * step});
    EXPECT_EQ(Indices(table), (std::vector<long>{97, 98, 99}));
    EXPECT_EQ(source.built, builtAtStart);
    // A long jump refills every cell, still from the queue.
    source.asked.clear();
    table->setOffset({0, 0});
    EXPECT_EQ(source.asked, (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(source.built, builtAtStart);

    // Reload asks again for every shown cell, and keeps the place.
    table->setOffset({0, -1000});
    source.asked.clear();
    table->reload();
    EXPECT_EQ(source.asked, (std::vector<long>{20, 21, 22}));
    EXPECT_EQ(table->offset(), Vec2(0, -1000));
    // Fewer cells: the place is kept within the new bounds.
    source.heights.resize(5);
    table->reload();
    EXPECT_EQ(table->contentSize(), Size(100, 250));
    EXPECT_EQ(table->offset(), Vec2(0, -130));
    EXPECT_EQ(Indices(table), (std::vector<long>{2, 3, 4}));
    // Two cells fit the view: its top shows them, the third cell is queued,
    // out of the tree, detached without clean-up.
    source.heights.resize(2);
    table->reload();
    EXPECT_EQ(table->offset(), Vec2(0, 20));
    EXPECT_EQ(Indices(table), (std::vector<long>{0, 1}));
    int queued = 0;
    while (TableCell* cell = table->reusableCell()) {
        EXPECT_EQ(cell->getParent(), nullptr);
        EXPECT_EQ(cell->index(), -1);
        EXPECT_NE(cell->getChildByTag(7), nullptr);
        ++queued;
    }
    EXPECT_EQ(queued, 1);
    h.step();  // the handed-out cell dies with the frame, the shown ones stay
    EXPECT_EQ(Indices(table), (std::vector<long>{0, 1}));

    // No source: nothing is shown and nothing is asked.
    table->setDataSource(nullptr);
    EXPECT_TRUE(table->shownCells().empty());
    EXPECT_EQ(table->contentSize(), Size(100, 0));
    drag({50, 100}, {{50, 50}});
}

TEST_F(ScrollViewTest, ATouchThatEndsOnACellWithoutScrollingTouchesIt) {
    Source source(std::vector<float>(10, 50.f));
    auto* table = TableView::create(&source, {100, 120});
    table->setFillOrder(TableView::FillOrder::BottomUp);
    table->setPosition(0, 100);
    scene->addChild(table);
    table->setOffset({0, -25});  // cell 0 shows y 25..50 of itself at the view's bottom
    CountingDelegate delegate;
    table->setDelegate(&delegate);

    drag({50, 110}, {});           // container y 35: cell 0
    drag({50, 180}, {});           // 105: cell 2
    drag({50, 130}, {{50, 140}});  // scrolled: no cell
    EXPECT_EQ(delegate.touched, (std::vector<long>{0, 2}));
    EXPECT_EQ(delegate.offsets.size(), 1u);
    // A drag stopped at the bounds does not scroll; it touches.
    table->setBounce(false);
    table->setOffset({0, 0});
    delegate.touched.clear();
    drag({50, 110}, {{50, 155}});
    EXPECT_EQ(delegate.touched, (std::vector<long>{1}));
}

// Drawn, the view shows its content only inside its own rectangle: what the
// container holds lies between a scissor's begin and end, what follows the
// view does not.
TEST(ScrollViewDrawing, TheContentIsScissoredToTheViewInTheWorld) {
    testing::HarnessOptions options;
    options.drawing = true;
    testing::Harness h(options);
    Scene* scene = Scene::create();
    Director::instance().runFirstScene(scene);
    auto* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.f);
    scene->addChild(parent);
    auto* view = ScrollView::create({100, 60});
    view->setPosition(10, 20);  // the world: x 120..320, y 90..210
    view->setContentSize({100, 300});
    view->container()->addChild(Sprite::createSolid({100, 300}));
    parent->addChild(view);
    scene->addChild(Sprite::createSolid({10, 10}));  // after the view, unclipped
    h.step();

    using Kind = DrawCommand::Kind;
    std::vector<Kind> kinds;
    for (const DrawCommand& c : h.lastFrame().commands()) kinds.push_back(c.kind);
    ASSERT_EQ(kinds, (std::vector<Kind>{Kind::ScissorBegin, Kind::Triangles, Kind::ScissorEnd, Kind::Triangles}));
    const DrawCommand& begin = h.lastFrame().commands()[0];
    EXPECT_TRUE(begin.scissorOn);
    EXPECT_EQ(begin.scissor, Rect(120, 90, 200, 120));
    EXPECT_FALSE(h.lastFrame().commands()[2].scissorOn);
    // Hidden, it draws nothing, not even its scissor.
    view->setVisible(false);
    h.step();
    EXPECT_EQ(h.lastFrame().stats().scissors, 0u);
}

}  // namespace
}  // namespace engine

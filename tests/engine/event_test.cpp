/*
 * Feeds touches and keys to the director's event dispatcher and compares the calls listeners
 * receive with an expected list. The helpers register listeners whose callbacks append
 * "name:phase" to the shared trace. A test sets up nodes, puts input in through the harness h or
 * straight into the dispatcher's queue, and runs h.step() before it reads the trace. Tests that go
 * through several rounds clear the trace between them, and the table-driven ones also detach their
 * nodes, so that listeners of one case are not asked in the next.
 */
#include <gtest/gtest.h>

#include "engine/scene/event_dispatcher.h"
#include "engine/scene/event_listener.h"
#include "engine/scene/layer.h"
#include "kernel_fixture.h"

namespace engine {
namespace {

class Events : public KernelTest {
protected:
    EventDispatcher& dispatcher() { return director().dispatcher(); }

    // A touch listener on `node` that records its calls as "name:phase".
    TouchListener* touch(Node* node, const std::string& name, bool claims = true, bool swallow = false) {
        // The callbacks capture the name by value, because they run long after this call has
        // returned, and the fixture by pointer, because they write to its trace.
        auto* l = TouchListener::create();
        l->setSwallow(swallow);
        // The result is the claim. With claims false a listener records began and gets nothing
        // more of that touch, so a tap on it leaves one entry instead of two.
        l->began = [this, name, claims](Touch*, Event*) {
            trace.push_back(name + ":began");
            return claims;
        };
        l->moved = [this, name](Touch*, Event*) { trace.push_back(name + ":moved"); };
        l->ended = [this, name](Touch*, Event*) { trace.push_back(name + ":ended"); };
        l->cancelled = [this, name](Touch*, Event*) { trace.push_back(name + ":cancelled"); };
        dispatcher().addListener(l, node);
        return l;
    }
    KeyboardListener* keys(Node* node, const std::string& name) {
        auto* l = KeyboardListener::create();
        l->pressed = [this, name](KeyCode, Event*) { trace.push_back(name + ":pressed"); };
        l->released = [this, name](KeyCode, Event*) { trace.push_back(name + ":released"); };
        dispatcher().addListener(l, node);
        return l;
    }
    // Down and up both go in before the single step, so one frame has to deliver began and ended
    // in that order.
    void tap() {
        h.touchDown(10, 10);
        h.touchUp(10, 10);
        h.step();
    }
};

// Children with a negative z are drawn before their parent, the others after it, siblings of equal
// z in the order added. That draws c, root, a1, a, a2, b, d, and touches are offered in the
// reverse of it.
TEST_F(Events, ListenersAreAskedInReverseDrawingOrder) {
    // z:  root(0) ─┬─ a(0)  ─┬─ a1(-1)
    //              │         └─ a2(2)
    //              ├─ b(0)        (added after a)
    //              ├─ c(-5)
    //              └─ d(3)
    Node* root = add();
    Node* a = add(root, 0);
    Node* a1 = add(a, -1);
    Node* a2 = add(a, 2);
    Node* b = add(root, 0);
    Node* c = add(root, -5);
    Node* d = add(root, 3);
    // Nobody claims, so the touch is offered to every listener and the trace shows the whole
    // order. Registration runs root first, unlike the expected result, so it cannot produce that
    // result by accident.
    for (auto [node, name] : {std::pair{root, "root"}, {a, "a"}, {a1, "a1"}, {a2, "a2"}, {b, "b"}, {c, "c"}, {d, "d"}})
        touch(node, name, false);
    // Two listeners on one node are not reversed: the one added first, "a", is asked before
    // "a-second".
    touch(a, "a-second", false);
    tap();
    EXPECT_EQ(trace, (std::vector<std::string>{"d:began", "b:began", "a2:began", "a:began", "a-second:began",
                                               "a1:began", "root:began", "c:began"}));
}

TEST_F(Events, ClaimersGetTheRestAndASwallowerStopsTheTouch) {
    struct Case {
        const char* name;
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // Swallowing takes effect only together with a claim. In the last case top is set to swallow
    // but declines, so the touch still reaches under, which then gets the move and the end alone.
    const Case cases[] = {
        {"swallowing claimer", true, true, {"top:began", "top:moved", "top:ended"}},
        {"claimer that lets it through",
         true,
         false,
         {"top:began", "under:began", "top:moved", "under:moved", "top:ended", "under:ended"}},
        {"no claim", false, true, {"top:began", "under:began", "under:moved", "under:ended"}},
    };
    for (const Case& c : cases) {
        trace.clear();
        Node* under = add();
        Node* top = add(nullptr, 1);
        touch(top, "top", c.topClaims, c.topSwallows);
        touch(under, "under", true, false);
        h.touchDown(5, 5);
        h.touchMove(6, 6);
        h.touchUp(7, 7);
        h.step();
        EXPECT_EQ(trace, c.expected) << c.name;
        // Both nodes leave the scene before the next round; otherwise their listeners would be
        // asked again and add entries to its trace.
        top->removeFromParent();
        under->removeFromParent();
    }
}

TEST_F(Events, LocationsFollowTheTouch) {
    Node* n = add();
    auto* l = TouchListener::create();
    std::vector<Vec2> seen;
    l->began = [&](Touch* t, Event* e) {
        EXPECT_EQ(e->node(), n);
        seen.push_back(t->location());
        return true;
    };
    // No moved callback is set, yet the move still updates the touch: at the end the previous
    // location is (110, 220), the place of the move, and not the start (100, 200).
    l->ended = [&](Touch* t, Event*) {
        seen.push_back(t->location());
        seen.push_back(t->previousLocation());
        seen.push_back(t->startLocation());
    };
    dispatcher().addListener(l, n);
    h.touchDown(100, 200);
    h.touchMove(110, 220);
    h.touchUp(130, 260);
    h.step();
    EXPECT_EQ(seen, (std::vector<Vec2>{{100, 200}, {130, 260}, {110, 220}, {100, 200}}));
}

TEST_F(Events, OnlyEligibleListenersTakePart) {
    struct Case {
        const char* name;
        std::function<void(Node* parent, Node* node, EventListener* l)> change;
        bool touches;
        bool keys;
    };
    // Visibility matters to touches alone: a hidden node, or one under a hidden ancestor, still
    // gets keys. Disabling, pausing, leaving the scene and removal stop both kinds. The flag of
    // pauseListeners extends the pause from the node to its descendants.
    const Case cases[] = {
        {"as is", [](Node*, Node*, EventListener*) {}, true, true},
        {"hidden", [](Node*, Node* n, EventListener*) { n->setVisible(false); }, false, true},
        {"hidden ancestor", [](Node* p, Node*, EventListener*) { p->setVisible(false); }, false, true},
        {"disabled", [](Node*, Node*, EventListener* l) { l->setEnabled(false); }, false, false},
        {"paused", [](Node*, Node* n, EventListener*) { Director::instance().dispatcher().pauseListeners(n, false); },
         false, false},
        {"paused ancestor, recursively",
         [](Node* p, Node*, EventListener*) { Director::instance().dispatcher().pauseListeners(p, true); }, false,
         false},
        {"not running", [](Node* p, Node*, EventListener*) { p->removeFromParent(false); }, false, false},
        {"removed", [](Node*, Node*, EventListener* l) { Director::instance().dispatcher().removeListener(l); }, false,
         false},
    };
    for (const Case& c : cases) {
        trace.clear();
        // The "not running" case takes the parent out of the scene, so the test holds its own
        // reference to go on using it. The listeners are held for the same reason in the "removed"
        // case.
        RefPtr<Node> parent(add());
        Node* n = add(parent.get());
        RefPtr<TouchListener> t(touch(n, "t"));
        RefPtr<KeyboardListener> k(keys(n, "k"));
        // Each change runs once per listener, so those that act on a node run twice. Hiding,
        // pausing and detaching must therefore tolerate being repeated.
        c.change(parent.get(), n, t.get());
        c.change(parent.get(), n, k.get());
        tap();
        h.keyPress(KeyCode::BACK);
        h.step();
        std::vector<std::string> expected;
        if (c.touches) expected = {"t:began", "t:ended"};
        if (c.keys) {
            expected.push_back("k:pressed");
            expected.push_back("k:released");
        }
        EXPECT_EQ(trace, expected) << c.name;
        parent->removeFromParent();
    }
}

// All three nodes have the same z and nobody swallows, so each listener claims the touch, the last
// added first: r, o, n. Each then loses its eligibility in a different way while the touch is
// down.
TEST_F(Events, AClaimerThatStopsBeingEligibleGetsNothingMore) {
    Node* n = add();
    TouchListener* l = touch(n, "n");
    Node* other = add();
    TouchListener* o = touch(other, "o");
    Node* third = add();
    RefPtr<TouchListener> r(touch(third, "r"));
    h.touchDown(1, 1);
    h.step();
    l->setEnabled(false);
    other->setVisible(false);
    dispatcher().removeListener(r.get());
    dispatcher().addListener(r.get(), third);  // a new registration, not the claimer
    // The move arrives while none of the three claims holds any more, so the trace gets no moved
    // entry. Being eligible again before the touch goes up does not bring the claim back.
    h.touchMove(2, 2);
    h.step();
    l->setEnabled(true);  // too late for this touch
    other->setVisible(true);
    h.touchUp(3, 3);
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"r:began", "o:began", "n:began"}));
    (void)o;
}

TEST_F(Events, ChangesDuringDispatchFollowTheRules) {
    Node* top = add(nullptr, 2);
    Node* middle = add(nullptr, 1);
    Node* bottom = add();
    TouchListener* m = touch(middle, "middle", false);
    touch(bottom, "bottom", true);
    Node* low = add(nullptr, -1);
    RefPtr<TouchListener> r(touch(low, "readded", false));
    auto* t = TouchListener::create();
    // Runs in the middle of a dispatch and changes the very set of listeners being walked. Its
    // last change detaches the node it is registered on, so this also covers a callback that
    // returns after its own node has gone.
    t->began = [&](Touch*, Event*) {
        trace.push_back("top:began");
        touch(add(nullptr, 3), "added", false);  // joins from the next event
        dispatcher().removeListener(r.get());    // added again: joins from the next event too
        dispatcher().addListener(r.get(), low);
        dispatcher().removeListener(m);  // acts at once
        top->removeFromParent();         // the caller itself, with cleanup
        return false;
    };
    dispatcher().addListener(t, top);
    tap();
    // Middle was registered when the touch began but is missing, since removal counts immediately.
    // The added and readded listeners are missing because they joined during this event; the
    // second tap finds both, each at the place its z gives it.
    EXPECT_EQ(trace, (std::vector<std::string>{"top:began", "bottom:began", "bottom:ended"}));
    trace.clear();
    tap();
    EXPECT_EQ(trace, (std::vector<std::string>{"added:began", "bottom:began", "readded:began", "bottom:ended"}));
}

TEST_F(Events, ARecursivePauseCoversCurrentDescendantsAndSurvivesReentry) {
    RefPtr<Node> layer(add());
    Node* child = add(layer.get());
    touch(child, "child");
    keys(layer.get(), "layer");
    // The layer's key listener and the child's touch listener are both paused here. The pause is
    // applied to the nodes present now and is not looked up through the parent later on.
    dispatcher().pauseListeners(layer.get(), true);
    Node* later = add(layer.get());  // added after the pause: not covered
    touch(later, "later", false);

    // Leaving without cleanup keeps the listeners and their paused state, so coming back into the
    // scene must not wake them. The RefPtr keeps the layer alive in between.
    layer->removeFromParent(false);
    scene->addChild(layer.get());
    tap();
    h.keyPress(KeyCode::BACK);
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"later:began"}));
    trace.clear();

    // Child and layer answer again. Later was never paused and stays ahead of child, since it was
    // added after it at the same z.
    dispatcher().resumeListeners(layer.get(), true);
    tap();
    h.keyPress(KeyCode::A);
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"later:began", "child:began", "child:ended", "layer:pressed",
                                               "layer:released"}));
}

TEST_F(Events, ListenersCanBeRetainedRemovedAndAddedAgain) {
    Node* a = add();
    Node* b = add();
    RefPtr<TouchListener> l(touch(a, "l", false));
    dispatcher().addListener(l.get(), b);  // refused: still registered
    EXPECT_EQ(l->node(), a);
    dispatcher().removeListener(l.get());
    // Once removed, the same listener may be registered on another node. The single began entry
    // after the tap also shows that the refused call above left no second registration behind.
    dispatcher().addListener(l.get(), b);
    tap();
    EXPECT_EQ(l->node(), b);
    EXPECT_EQ(trace, (std::vector<std::string>{"l:began"}));
}

TEST_F(Events, OneTouchAtATime) {
    touch(add(), "n");
    auto& d = dispatcher();
    // The second argument tells the fingers apart. Finger 2 is ignored from its began on, so its
    // move and end are dropped too, and eight queued events give five calls.
    d.queueTouch(TouchPhase::Began, 1, {1, 1});
    d.queueTouch(TouchPhase::Began, 2, {5, 5});  // a second finger: ignored
    d.queueTouch(TouchPhase::Moved, 2, {6, 6});
    d.queueTouch(TouchPhase::Ended, 2, {6, 6});
    d.queueTouch(TouchPhase::Moved, 1, {2, 2});
    d.queueTouch(TouchPhase::Cancelled, 1, {2, 2});
    d.queueTouch(TouchPhase::Began, 2, {7, 7});  // the first is up: this one counts
    d.queueTouch(TouchPhase::Ended, 2, {7, 7});
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"n:began", "n:moved", "n:cancelled", "n:began", "n:ended"}));
}

// Keys are not claimed: each listener gets both the press and the release, the front node first.
TEST_F(Events, KeysReachEveryListenerInOrderWithoutRepeats) {
    Node* back = add();
    Node* front = add(nullptr, 1);
    keys(back, "back");
    keys(front, "front");
    h.keyDown(KeyCode::BACK);
    h.keyDown(KeyCode::BACK);  // held: an auto-repeat
    // A was not down before, so only the flag passed here can mark this press as a repeat and keep
    // it out of the trace.
    dispatcher().queueKey(KeyCode::A, true, true);
    h.keyUp(KeyCode::BACK);
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"front:pressed", "back:pressed", "front:released", "back:released"}));
}

TEST_F(Events, AFocusedInputTakesEveryKey) {
    keys(add(), "listener");
    struct Input : KeyFocusReceiver {
        std::vector<std::pair<KeyCode, bool>> got;
        void focusedKey(KeyCode code, bool pressed) override { got.emplace_back(code, pressed); }
    };
    {
        // The receiver goes out of scope while it still has the focus. The dispatcher must forget
        // it by then, or the next key would go to a destroyed object.
        Input input;
        dispatcher().setKeyFocus(&input);
        h.keyPress(KeyCode::ESCAPE);
        h.step();
        // ESCAPE arrives as BACK, so the key is translated before the focused receiver sees it.
        EXPECT_EQ(input.got, (std::vector<std::pair<KeyCode, bool>>{{KeyCode::BACK, true}, {KeyCode::BACK, false}}));
        EXPECT_TRUE(trace.empty());
    }
    EXPECT_EQ(dispatcher().keyFocus(), nullptr);  // gone with the input
    h.keyPress(KeyCode::ENTER);
    h.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"listener:pressed", "listener:released"}));
}

// Records releases only, so one full key press adds one entry.
class KeyLayer : public Layer {
public:
    static KeyLayer* create() { return createRef<KeyLayer>(); }
    void onKeyReleased(KeyCode code, Event*) override { released.push_back(code); }
    std::vector<KeyCode> released;
};

// Of the three presses the second falls while the keyboard is off, which leaves two releases in
// the end.
TEST_F(Events, ALayerWithTheKeyboardEnabledGetsItsKeyHandlersCalled) {
    KeyLayer* layer = KeyLayer::create();
    layer->setKeyboardEnabled(true);  // before it runs, as constructors do
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), (Size{720, 1280}));
    h.keyPress(KeyCode::BACK);
    h.step();
    layer->setKeyboardEnabled(false);
    h.keyPress(KeyCode::BACK);
    h.step();
    EXPECT_EQ(layer->released, (std::vector<KeyCode>{KeyCode::BACK}));
    layer->setKeyboardEnabled(true);
    layer->cleanup();  // drops the listener behind the layer's back
    // The layer has to notice that its listener is gone. If it still took itself for enabled, the
    // next call could pass as no change, and the last release would not arrive.
    EXPECT_FALSE(layer->isKeyboardEnabled());
    layer->setKeyboardEnabled(true);
    h.keyPress(KeyCode::BACK);
    h.step();
    EXPECT_EQ(layer->released.size(), 2u);
}

}  // namespace
}  // namespace engine

#pragma once
// A running scene on the headless driver, frames of 1/60 s, with no sprite
// frame registered by an earlier test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/harness.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

// A node (or scene) that records its life-cycle calls as "name.call".
template <class Base>
class Traced : public Base {
public:
    static Traced* create(std::string name, std::vector<std::string>* trace) {
        auto* t = createRef<Traced>();
        t->name = std::move(name);
        t->trace = trace;
        return t;
    }
    ~Traced() override { trace->push_back(name + ".dtor"); }
    void onEnter() override {
        trace->push_back(name + ".enter");
        Base::onEnter();
    }
    void onEnterTransitionEnd() override {
        trace->push_back(name + ".enterEnd");
        Base::onEnterTransitionEnd();
    }
    void onExitTransitionStart() override {
        trace->push_back(name + ".exitStart");
        Base::onExitTransitionStart();
    }
    void onExit() override {
        Base::onExit();
        trace->push_back(name + ".exit");
    }
    void cleanup() override {
        trace->push_back(name + ".cleanup");
        Base::cleanup();
    }
    std::string name;
    std::vector<std::string>* trace = nullptr;
};

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteFrameCache::clear();
        scene = Scene::create();
        director().runFirstScene(scene);
        h.step();
        ASSERT_EQ(director().runningScene(), scene);
    }

    void TearDown() override { SpriteFrameCache::clear(); }

    static Director& director() { return Director::instance(); }
    static uint64_t frame() { return Director::instance().frameCount(); }

    // A node added to `parent` (the scene by default).
    Node* add(Node* parent = nullptr, int z = 0, int tag = -1) {
        Node* n = Node::create();
        (parent ? parent : scene)->addChild(n, z, tag);
        return n;
    }

    std::vector<std::string> trace;  // outlives the harness, which releases what traces
    testing::Harness h;
    Scene* scene = nullptr;
};

}  // namespace engine

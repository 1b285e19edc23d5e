#pragma once
// A running scene on the headless driver, frames of 1/60 s.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/headless/harness.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace engine {

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        director().runFirstScene(scene);
        h.step();
        ASSERT_EQ(director().runningScene(), scene);
    }

    static Director& director() { return Director::instance(); }
    static uint64_t frame() { return Director::instance().frameCount(); }

    // A node added to `parent` (the scene by default).
    Node* add(Node* parent = nullptr, int z = 0, int tag = -1) {
        Node* n = Node::create();
        (parent ? parent : scene)->addChild(n, z, tag);
        return n;
    }

    testing::Harness h;
    Scene* scene = nullptr;
    std::vector<std::string> trace;
};

}  // namespace engine

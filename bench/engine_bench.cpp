// One frame of the engine: a scene of 2,000 nodes, each running a sequence.

#include <benchmark/benchmark.h>

#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

void FrameWith2000Sequences(benchmark::State& state) {
    Director& director = Director::instance();
    director.reset();
    Scene* scene = Scene::create();
    int calls = 0;
    for (int i = 0; i < 2000; ++i) {
        Node* n = Node::create();
        // Node 1999 lands at (559, 999); the z orders 0 to 6 repeat, so children are not added in
        // drawing order.
        n->setPosition({static_cast<float>(i % 720), static_cast<float>(i / 2)});
        scene->addChild(n, i % 7);
        // One round lasts 1.5 s, about 90 frames, and its two moves cancel out, so nodes do not
        // drift however long the run.
        n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), Delay::create(0.25f),
                                                            FadeTo::create(0.25f, 128), MoveBy::create(0.5f, {-10, 0}),
                                                            Call::create([&calls] { ++calls; }))));
    }
    director.runFirstScene(scene);
    // The first frame of the new scene stays untimed.
    director.frame(1.f / 60);
    for (auto _ : state) director.frame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * 2000);
    benchmark::DoNotOptimize(calls);
    // The callbacks refer to the local `calls`, so this scene must not run after the return.
    director.reset();
}
BENCHMARK(FrameWith2000Sequences);

}  // namespace

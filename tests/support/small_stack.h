#pragma once
// Runs a function on a thread of its own with a small stack, as an Android
// app's threads have (1 MiB), so that a reader that recurses by the depth of
// its input crashes the test instead of passing on a large main stack.

#include <pthread.h>

#include <functional>

#include <gtest/gtest.h>

namespace testsupport {

inline void OnSmallStack(size_t stackBytes, std::function<void()> fn) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    auto run = [](void* task) -> void* {
        (*static_cast<std::function<void()>*>(task))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &fn), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

constexpr size_t kAndroidThreadStack = 1024 * 1024;

}  // namespace testsupport

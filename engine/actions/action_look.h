#pragma once
// Actions on a node's opacity and tint. Each reads its start value when it
// starts and sets the exact end value when it finishes.

#include <cstdint>

#include "engine/actions/action.h"
#include "engine/base/types.h"

namespace engine {

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    uint8_t _end = 255;
    uint8_t _start = 255;
};

// To full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
};

// To zero opacity.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
};

class TintTo : public IntervalAction {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, Color3B{r, g, b});
    }
    bool init(float duration, const Color3B& color);
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    Color3B _end;
    Color3B _start;
};

}  // namespace engine

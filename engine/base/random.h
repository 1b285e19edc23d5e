#pragma once
// The game's random draws: a 32-bit Mersenne twister behind a seam, with a
// mapping of our own so that every platform draws the same sequence.

#include <cstdint>
#include <random>

namespace engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t next() = 0;   // uniform on [0, 2^32)
};

namespace random {

// Uniform on [lo, hi], both ends included; lo when hi < lo.
int integer(int lo, int hi);
// Uniform on [lo, hi); never returns hi (lo when hi <= lo).
float real(float lo, float hi);
// Reseeds the built-in generator.
void seed(uint32_t value);
// Not owned; null restores the built-in generator.
void setSource(RandomSource* source);

// The same mapping over any source, for generators of their own.
int integerFrom(RandomSource& source, int lo, int hi);
float realFrom(RandomSource& source, float lo, float hi);

}  // namespace random

// A Mersenne twister as a source, for the engine's own draws and for tests.
class TwisterSource : public RandomSource {
public:
    explicit TwisterSource(uint32_t seed);
    uint32_t next() override;
    void seed(uint32_t value);

private:
    std::mt19937 _engine;
};

}  // namespace engine

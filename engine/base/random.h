#pragma once
// The game's random draws: a 32-bit Mersenne twister behind a seam, with a
// mapping of our own so that every platform draws the same sequence.

#include <cstdint>
#include <random>

namespace engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t next() = 0;  // uniform on [0, 2^32)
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
    // std::mt19937's parameters on 32-bit words: the same sequence in half
    // the state of the library's type (whose words are 64 bits wide here).
    using Engine = std::mersenne_twister_engine<uint32_t, 32, 624, 397, 31, 0x9908b0dfu, 11, 0xffffffffu, 7,
                                                0x9d2c5680u, 15, 0xefc60000u, 18, 1812433253u>;
    Engine _engine;
};

}  // namespace engine

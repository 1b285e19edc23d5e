/*
 * Draws integers and reals from the injected source, or from a built-in twister seeded by the
 * clock on first use.
 */
#include "engine/base/random.h"

#include <cmath>

#include "engine/base/clock.h"

namespace engine {

TwisterSource::TwisterSource(uint32_t value) : _engine(value) {}
void TwisterSource::seed(uint32_t value) { _engine.seed(value); }
uint32_t TwisterSource::next() { return static_cast<uint32_t>(_engine()); }

namespace random {

namespace {
TwisterSource& builtIn() {
    static TwisterSource generator(static_cast<uint32_t>(Clock::unixMicros()));
    return generator;
}
RandomSource* injected = nullptr;
RandomSource& current() { return injected ? *injected : builtIn(); }
}  // namespace

int integerFrom(RandomSource& source, int lo, int hi) {
    if (hi <= lo) return lo;
    // Needs 64 bits, as the full int range spans 2^32 values.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
    // Scales the draw instead of taking a remainder: for 1 to 6 the span is 6, and a draw of 2^31
    // gives offset 3, so the result is 4.
    uint64_t offset = (static_cast<uint64_t>(source.next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(offset));
}

float realFrom(RandomSource& source, float lo, float hi) {
    if (!(hi > lo)) return lo;
    // The top 24 bits fit a float exactly, which keeps unit below 1.
    float unit = static_cast<float>(source.next() >> 8) / 16777216.0f;
    float value = lo + (hi - lo) * unit;
    // Rounding in the sum can still reach hi; the nearest float below it is returned then.
    return value < hi ? value : std::nextafter(hi, lo);
}

int integer(int lo, int hi) { return integerFrom(current(), lo, hi); }
float real(float lo, float hi) { return realFrom(current(), lo, hi); }
void seed(uint32_t value) { builtIn().seed(value); }
void setSource(RandomSource* source) { injected = source; }

}  // namespace random
}  // namespace engine

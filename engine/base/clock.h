#pragma once
// Wall and monotonic clocks, behind a seam that tests replace.

#include <cstdint>

namespace engine {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual int64_t unixMicros() = 0;  // microseconds since 1970
    virtual double monotonic() = 0;    // seconds from an arbitrary start
};

// A clock that moves only when told to; unix time and monotonic time advance together.
class ManualClock : public ClockSource {
public:
    explicit ManualClock(int64_t unixMicros = 1'700'000'000'000'000LL) : _micros(unixMicros) {}
    int64_t unixMicros() override { return _micros; }
    double monotonic() override { return _monotonic; }
    void setUnixSeconds(int64_t seconds) { _micros = seconds * 1'000'000; }
    void setUnixMicros(int64_t micros) { _micros = micros; }
    void advance(double seconds) {
        _micros += static_cast<int64_t>(seconds * 1e6);
        _monotonic += seconds;
    }

private:
    int64_t _micros;
    double _monotonic = 0.0;
};

class Clock {
public:
    static int64_t unixSeconds();
    static int64_t unixMicros();
    static double monotonic();
    // Not owned; null restores the system clock.
    static void setSource(ClockSource* source);
};

}  // namespace engine

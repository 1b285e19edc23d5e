/*
 * Answers the time queries from one shared source, the system's clocks unless setSource has put
 * another in place; an installed source must stay alive until it is replaced.
 */
#include "engine/base/clock.h"

#include <chrono>

namespace engine {

namespace {

class SystemClock : public ClockSource {
public:
    int64_t unixMicros() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    double monotonic() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

SystemClock systemClock;
ClockSource* source = &systemClock;

}  // namespace

int64_t Clock::unixSeconds() {
    int64_t micros = source->unixMicros();
    // Rounds down before 1970 too, where plain division would round towards zero: -1 microsecond
    // gives second -1, and -1,500,000 gives -2.
    return micros >= 0 ? micros / 1'000'000 : -((-micros + 999'999) / 1'000'000);
}
int64_t Clock::unixMicros() { return source->unixMicros(); }
double Clock::monotonic() { return source->monotonic(); }
void Clock::setSource(ClockSource* s) { source = s ? s : &systemClock; }

}  // namespace engine

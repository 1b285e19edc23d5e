/*
 * Builds the identifier from the wall clock, which fills the first three groups, and from a small
 * generator, which fills the clock sequence and the last six bytes. The generator's state is a
 * single global, so a reseed by one function also moves the sequence that _rand continues from.
 */
#include "core/UUIDGenerator.h"

#include <cstdint>
#include <cstdio>

#include "engine/base/clock.h"

namespace {

uint32_t randState = 0;

// Microseconds since 1970, split the way the wall clock reports them.
void wallClock(int64_t* seconds, int64_t* micros) {
    int64_t now = engine::Clock::unixMicros();
    *seconds = now / 1'000'000;
    *micros = now % 1'000'000;
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1
    // becomes second -1 and 999999 microseconds.
    if (*micros < 0) {
        *micros += 1'000'000;
        *seconds -= 1;
    }
}

void seedWithTime() {
    int64_t seconds, micros;
    wallClock(&seconds, &micros);
    randState = static_cast<uint32_t>(seconds);
}

}  // namespace

int _rand() {
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on; from state 0 the first
    // draw is 2531011 >> 16 = 38.
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void get_system_time(unsigned long long* t) {
    int64_t seconds, micros;
    wallClock(&seconds, &micros);
    *t = static_cast<unsigned long long>(seconds) * 10'000'000ull + static_cast<unsigned long long>(micros) * 10ull +
         0x01B21DD213814000ull;
}

void get_random(char* out) {
    seedWithTime();
    for (int i = 0; i < 7; ++i) {
        int v = _rand();
        out[2 * i] = static_cast<char>(v & 0xFF);
        out[2 * i + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
}

int M_Create_UUID(char* out) {
    unsigned long long t = 0;
    get_system_time(&t);
    char seed[16] = {};
    get_random(seed);
    seed[0] = static_cast<char>(seed[0] | 0x01);

    seedWithTime();
    int clockSeq = _rand();

    unsigned timeLow = static_cast<unsigned>(t & 0xFFFFFFFFull);
    unsigned timeMid = static_cast<unsigned>((t >> 32) & 0xFFFF);
    unsigned timeHiAndVersion = static_cast<unsigned>((t >> 48) & 0xFFFF) | 0x1000u;
    unsigned clockSeqHi = ((static_cast<unsigned>(clockSeq) & 0x3F00u) >> 8) | 0x80u;
    unsigned clockSeqLow = static_cast<unsigned>(clockSeq) & 0xFFu;

    std::snprintf(out, 25, "%8.8X-%4.4X-%4.4X-%2.2X%2.2X-", timeLow, timeMid, timeHiAndVersion, clockSeqHi,
                  clockSeqLow);
    // Each pair starts on the previous terminating zero, the first at offset 24, and writes a new
    // one after itself.
    for (int i = 0; i < 6; ++i)
        std::snprintf(out + 24 + 2 * i, 3, "%2.2X", static_cast<unsigned>(static_cast<unsigned char>(seed[i])));
    return 1;
}

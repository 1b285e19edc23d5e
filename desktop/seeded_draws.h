#pragma once
// A play's draws from a seed given on the command line instead of the clock:
// the engine's random functions are seeded with it, and every seeding of the
// C library's generators (the start-up one and the cross-promotion's, which
// take the time) takes it in place of the value asked for. Everything else
// goes to the C library as usual.

#include <cstdint>

#include "engine/base/crt.h"

class SeededDraws : public engine::CrtSource {
public:
    // Seeds the engine's draws and puts itself behind the C library's seam
    // for as long as it lives.
    explicit SeededDraws(uint32_t seed);
    ~SeededDraws() override;
    SeededDraws(const SeededDraws&) = delete;
    SeededDraws& operator=(const SeededDraws&) = delete;

    void srand(unsigned seed) override;
    int rand() override;
    void srand48(long seed) override;
    long lrand48() override;
    std::time_t time() override;

private:
    uint32_t _seed;
};

/*
 * Draws C library randomness from a fixed seed: each srand or srand48 call restarts its sequence
 * from the beginning, while time() still reads the real clock.
 */
#include "seeded_draws.h"

#include <cstdlib>
#include <ctime>

#include "engine/base/random.h"

SeededDraws::SeededDraws(uint32_t seed) : _seed(seed) {
    engine::random::seed(seed);
    engine::crt::setSource(this);
}

SeededDraws::~SeededDraws() { engine::crt::setSource(nullptr); }

void SeededDraws::srand(unsigned) { std::srand(_seed); }
int SeededDraws::rand() { return std::rand(); }
void SeededDraws::srand48(long) { ::srand48(static_cast<long>(_seed)); }
long SeededDraws::lrand48() { return ::lrand48(); }
std::time_t SeededDraws::time() { return std::time(nullptr); }

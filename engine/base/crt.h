#pragma once
// The C library's random generators and time, behind a seam. By default every
// call forwards to the C library.

#include <cstdlib>
#include <ctime>

namespace engine {

class CrtSource {
public:
    virtual ~CrtSource() = default;
    virtual void srand(unsigned seed) = 0;
    virtual int rand() = 0;
    virtual void srand48(long seed) = 0;
    virtual long lrand48() = 0;
    virtual std::time_t time() = 0;
};

namespace crt {

void srand(unsigned seed);
int rand();
void srand48(long seed);
long lrand48();
std::time_t time();
// Not owned; null restores the C library.
void setSource(CrtSource* source);

// Adapts crt::rand() to the standard library's shuffle.
struct RandEngine {
    using result_type = unsigned;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return RAND_MAX; }
    result_type operator()() const { return static_cast<result_type>(crt::rand()); }
};

}  // namespace crt
}  // namespace engine

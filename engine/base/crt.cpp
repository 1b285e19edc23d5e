/*
 * Forwards the crt functions to one shared source, which is the C library until setSource installs
 * another; an installed source must stay alive until it is replaced.
 */
#include "engine/base/crt.h"

#include <cstdlib>

namespace engine {

namespace {

class CLibrary : public CrtSource {
public:
    // The qualified name matters: a bare srand here would find this member and call itself without
    // end.
    void srand(unsigned seed) override { std::srand(seed); }
    int rand() override { return std::rand(); }
    void srand48(long seed) override { ::srand48(seed); }
    long lrand48() override { return ::lrand48(); }
    std::time_t time() override { return std::time(nullptr); }
};

CLibrary cLibrary;
CrtSource* source = &cLibrary;

}  // namespace

namespace crt {

void srand(unsigned seed) { source->srand(seed); }
int rand() { return source->rand(); }
void srand48(long seed) { source->srand48(seed); }
long lrand48() { return source->lrand48(); }
std::time_t time() { return source->time(); }
void setSource(CrtSource* s) { source = s ? s : &cLibrary; }

}  // namespace crt
}  // namespace engine

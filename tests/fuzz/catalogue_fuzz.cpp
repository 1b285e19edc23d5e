// libFuzzer target over the cross-promotion catalogue and the images it
// names, as the game fetches them; catalogue_driver.h tells the input and
// what a run reaches.

#include <cstddef>
#include <cstdint>

#include "catalogue_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcatalogue::Run(data, size);
    return 0;
}

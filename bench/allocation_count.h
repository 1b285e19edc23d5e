#pragma once
// The allocations made through operator new (every replaceable form: plain,
// array, aligned, nothrow) since the benchmark binary started, counted by the
// binary's own global operator new; malloc called directly is not counted.

#include <cstdint>

namespace bench {

uint64_t AllocationCount();

}  // namespace bench

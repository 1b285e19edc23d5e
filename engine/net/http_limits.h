#pragma once
// The limits every transfer runs under.

#include <cstddef>

namespace engine {

struct HttpLimits {
    long connectTimeoutMs = 10'000;
    long transferTimeoutMs = 30'000;
    // A body larger than this ends the transfer as a failure.
    size_t maxBodyBytes = size_t{16} << 20;
    long maxConnections = 8;
    long maxRedirects = 10;
};

}  // namespace engine

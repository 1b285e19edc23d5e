#pragma once
// Makes writes fail on purpose, also for root: under a file-size limit a write
// past `limit` bytes fails (SIGXFSZ is ignored so the write returns an error).

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

template <class F>
auto withFileSizeLimit(rlim_t limit, F fn) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    tiny.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &tiny);
    auto result = fn();
    setrlimit(RLIMIT_FSIZE, &saved);
    return result;
}

}  // namespace testsupport

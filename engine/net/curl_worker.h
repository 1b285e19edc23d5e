#pragma once
// The HTTP client's worker thread: runs GETs on one libcurl multi handle and
// queues each outcome, in completion order, for the main thread to collect.
// Nothing here touches engine objects; jobs and outcomes are plain values
// passed through a locked queue.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

#include "engine/net/http_limits.h"
#include "engine/platform/file_utils.h"

namespace engine {

struct HttpOutcome {
    uint64_t id = 0;
    bool completed = false;
    long status = 0;
    Bytes body;
    std::string error;
};

class CurlWorker {
public:
    explicit CurlWorker(const HttpLimits& limits);
    // Stops the thread; transfers still running are abandoned unreported.
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // Any thread; returns at once.
    void submit(uint64_t id, std::string url);
    // The outcomes queued since the last call, in completion order.
    std::vector<HttpOutcome> collect();

    // One running GET; the worker thread's own.
    struct Transfer;

private:
    struct Job {
        uint64_t id;
        std::string url;
    };

    // The transfers under way, by their handle.
    using Running = std::unordered_map<CURL*, std::unique_ptr<Transfer>>;

    void run();
    void start(Job job, Running& running);
    void finish(Transfer& transfer, CURLcode code);
    void publish(HttpOutcome outcome);

    const HttpLimits _limits;
    CURLM* _multi = nullptr;  // used by the worker thread only (and woken from any)
    std::mutex _mutex;
    std::vector<Job> _jobs;
    std::vector<HttpOutcome> _outcomes;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace engine

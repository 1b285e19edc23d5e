/*
 * Runs HTTP GETs on one background thread that drives a libcurl multi handle. submit() queues a
 * job and wakes the thread; run() takes the queue over, gives each job an easy handle with a
 * Transfer behind it, and lets libcurl work until the handle is done; finish() then turns the
 * Transfer into an outcome that waits for collect(). The mutex guards the two queues and the stop
 * flag, and is released before any libcurl call.
 */
#include "engine/net/curl_worker.h"

#include <mutex>
#include <utility>

namespace engine {

namespace {

constexpr int kIdleWaitMs = 1000;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Lives on the heap because libcurl holds raw pointers to it and to its error buffer; moving the
// owning unique_ptr into the map leaves the address unchanged.
struct CurlWorker::Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    Bytes body;
    size_t maxBody = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

// libcurl may hand over a body in many pieces, so each is checked against the room left. With a
// limit of 1000 bytes and 900 stored, a piece of 100 is kept and one of 101 ends the transfer. The
// subtraction can't wrap, as the stored size never passes the limit.
size_t keepBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<CurlWorker::Transfer*>(user);
    const size_t n = size * count;
    if (n > transfer->maxBody - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;  // not n: the transfer ends as a write error
    }
    transfer->body.insert(transfer->body.end(), data, data + n);
    return n;
}

}  // namespace

CurlWorker::CurlWorker(const HttpLimits& limits) : _limits(limits) {
    initCurlOnce();
    _multi = curl_multi_init();
    if (!_multi) return;
    curl_multi_setopt(_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, _limits.maxConnections);
    // Started last, since run() uses _multi at once. After a failed curl_multi_init there is no
    // thread, and submit() answers each job with an error itself.
    _thread = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    // Cuts short a poll that could otherwise last up to kIdleWaitMs. The handle is cleaned up only
    // after the join, as the worker uses it until run() returns.
    if (_multi) curl_multi_wakeup(_multi);
    if (_thread.joinable()) _thread.join();
    if (_multi) curl_multi_cleanup(_multi);
}

void CurlWorker::submit(uint64_t id, std::string url) {
    if (!_multi) {
        publish({id, false, 0, {}, "the HTTP client could not start"});
        return;
    }
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        wake = _jobs.empty();  // else the job that made the queue non-empty has woken the worker
        _jobs.push_back({id, std::move(url)});
    }
    if (wake) curl_multi_wakeup(_multi);
}

std::vector<HttpOutcome> CurlWorker::collect() {
    std::vector<HttpOutcome> taken;
    std::lock_guard<std::mutex> lock(_mutex);
    taken.swap(_outcomes);
    return taken;
}

void CurlWorker::publish(HttpOutcome outcome) {
    std::lock_guard<std::mutex> lock(_mutex);
    _outcomes.push_back(std::move(outcome));
}

void CurlWorker::run() {
    Running running;
    std::vector<Job> jobs;
    std::vector<std::pair<CURL*, CURLcode>> finished;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Tested before the jobs are taken, so jobs still queued at the stop are never
            // started.
            if (_stopping) break;
            jobs.swap(_jobs);
        }
        for (Job& job : jobs) start(std::move(job), running);
        jobs.clear();

        int active = 0;
        curl_multi_perform(_multi, &active);
        // Every message is taken before a handle is removed: the removal
        // looks through the messages still queued (and a message dies with
        // its handle).
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
            if (message->msg == CURLMSG_DONE) finished.emplace_back(message->easy_handle, message->data.result);
        }
        for (const auto& [easy, code] : finished) {
            auto it = running.find(easy);
            curl_multi_remove_handle(_multi, easy);
            if (it != running.end()) {
                finish(*it->second, code);
                running.erase(it);
            }
            curl_easy_cleanup(easy);
        }
        finished.clear();
        // Sleeps until a socket is ready, a libcurl timeout is due or a wakeup comes. A wakeup
        // sent while the thread was busy isn't lost: it makes this poll return at once.
        curl_multi_poll(_multi, nullptr, 0, kIdleWaitMs, nullptr);
    }
    for (const auto& [easy, transfer] : running) {
        curl_multi_remove_handle(_multi, easy);
        curl_easy_cleanup(easy);
    }
}

void CurlWorker::start(Job job, Running& running) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = job.id;
    transfer->maxBody = _limits.maxBodyBytes;
    CURL* easy = curl_easy_init();
    if (!easy) {
        publish({job.id, false, 0, {}, "no transfer handle"});
        return;
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Only the web: no local files or other schemes, also not by redirection.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, _limits.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, _limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, _limits.transferTimeoutMs);
    // Refuses a body whose announced size is too big before reading it; keepBody() catches those
    // that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        publish({job.id, false, 0, {}, "the transfer could not start"});
        return;
    }
    running.emplace(easy, std::move(transfer));
}

void CurlWorker::finish(Transfer& transfer, CURLcode code) {
    HttpOutcome outcome;
    outcome.id = transfer.id;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &outcome.status);
    // CURLE_OK means the exchange ran to its end, so a 404 also counts as completed and keeps its
    // body.
    if (code == CURLE_OK) {
        outcome.completed = true;
        outcome.body = std::move(transfer.body);
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        outcome.error = "the body is larger than " + std::to_string(_limits.maxBodyBytes) + " bytes";
    } else {
        outcome.error = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
    }
    publish(std::move(outcome));
}

}  // namespace engine

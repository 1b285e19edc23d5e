/*
 * Keeps each sent request alive under a number until its outcome comes back from the worker, then
 * runs its callback on the thread that calls deliverReplies(). _pending and _onItsWay change
 * together, so a request is in both or in neither. The worker is created by the first send, and
 * again by the first one after a shutdown.
 */
#include "engine/net/http_client.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/net/curl_worker.h"

namespace engine {

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("HttpClient: a null request is refused");
        return;
    }
    if (!_onItsWay.insert(request).second) {
        log("HttpClient: %s is already on its way", request->url().c_str());
        return;
    }
    if (!_worker) _worker = std::make_unique<CurlWorker>(_limits);
    const uint64_t id = ++_lastId;
    _pending.emplace(id, RefPtr<HttpRequest>(request));
    _worker->submit(id, request->url());
}

void HttpClient::deliverReplies() {
    if (!_worker) return;
    const uint64_t generation = _generation;
    // collect() returns a vector of its own, so the loop survives a callback that destroys the
    // worker through shutdown().
    for (HttpOutcome& outcome : _worker->collect()) {
        if (_generation != generation) return;  // shut down by a callback
        auto it = _pending.find(outcome.id);
        if (it == _pending.end()) continue;
        RefPtr<HttpRequest> request = std::move(it->second);
        _pending.erase(it);
        // Both entries go before the callback runs, so the callback may send the same request
        // again.
        _onItsWay.erase(request.get());
        if (!outcome.completed) log("HttpClient: GET %s failed: %s", request->url().c_str(), outcome.error.c_str());
        if (!request->ownerAlive() || !request->callback()) continue;
        const HttpResponse response(request.get(), outcome.completed, outcome.status, std::move(outcome.body),
                                    std::move(outcome.error));
        request->callback()(response);
    }
}

void HttpClient::shutdown() {
    ++_generation;
    _worker.reset();
    _onItsWay.clear();
    // Released last: what the callbacks hold may run code as it dies.
    std::unordered_map<uint64_t, RefPtr<HttpRequest>> dropped;
    dropped.swap(_pending);
}

}  // namespace engine

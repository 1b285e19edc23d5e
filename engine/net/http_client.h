#pragma once
// Asynchronous HTTP GETs. Transfers run on a worker thread (libcurl multi,
// at most 8 connections, any number of requests in flight); every reply is
// delivered on the main thread, in the input phase of a later frame, in
// completion order. A malformed address fails the same way, never inside
// send(). Redirects are followed; only http and https are spoken.
//
//   HttpClient::instance().send(HttpRequest::create(url, [](const HttpResponse& r) { ... }));

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/ref_ptr.h"
#include "engine/net/http_limits.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"

namespace engine {

class CurlWorker;

class HttpClient {
public:
    static HttpClient& instance();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Returns at once and keeps the request until its reply is delivered.
    // A null request, or one already on its way, is refused.
    void send(HttpRequest* request);

    // Hands the replies that arrived to their callbacks, each with its request
    // retained; replies whose owner has died are dropped. The director calls
    // this in the input phase of every frame.
    void deliverReplies();

    // Requests sent whose reply has not been delivered or dropped yet.
    size_t pendingCount() const { return _pending.size(); }

    // Drops every pending request without a reply and stops the worker; the
    // next send starts a new one. The director does this when the app ends or
    // is reset.
    void shutdown();

    // Applies to workers started afterwards (tests shorten the timeouts).
    void setLimits(const HttpLimits& limits) { _limits = limits; }
    const HttpLimits& limits() const { return _limits; }

private:
    HttpClient();

    HttpLimits _limits;
    std::unique_ptr<CurlWorker> _worker;
    std::unordered_map<uint64_t, RefPtr<HttpRequest>> _pending;
    std::unordered_set<const HttpRequest*> _onItsWay;  // the requests of _pending, for refusing a second send
    uint64_t _lastId = 0;
    uint64_t _generation = 0;  // raised by shutdown(), which ends a delivery under way
};

}  // namespace engine

#pragma once
// The reply to one request, handed to its callback on the main thread.
// succeeded() means the transfer completed, whatever the status; status() is
// the HTTP status of the last response (after redirects), 0 without one.

#include <string>

#include "engine/net/http_request.h"
#include "engine/platform/file_utils.h"

namespace engine {

class HttpResponse {
public:
    HttpResponse(HttpRequest* request, bool succeeded, long status, Bytes body, std::string error)
        : _request(request), _succeeded(succeeded), _status(status), _body(std::move(body)), _error(std::move(error)) {}

    HttpRequest* request() const { return _request; }
    // The address the request was sent to, for matching replies.
    const std::string& url() const { return _request->url(); }
    bool succeeded() const { return _succeeded; }
    long status() const { return _status; }
    // Every byte received, zero bytes included; empty for a failure.
    const Bytes& body() const { return _body; }
    // Why the transfer failed; empty when it succeeded.
    const std::string& error() const { return _error; }

private:
    HttpRequest* _request;
    bool _succeeded;
    long _status;
    Bytes _body;
    std::string _error;
};

}  // namespace engine

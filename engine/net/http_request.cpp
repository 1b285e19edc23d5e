/*
 * Builds a request from its address and callback and notes its owner.
 */
#include "engine/net/http_request.h"

#include <utility>

namespace engine {

HttpRequest* HttpRequest::create(std::string url, Callback callback) {
    return createRef<HttpRequest>(std::move(url), std::move(callback));
}

bool HttpRequest::init(std::string url, Callback callback) {
    _url = std::move(url);
    _callback = std::move(callback);
    return true;
}

void HttpRequest::setOwner(Ref* owner) {
    _owner = owner;
    // Tells a request that never had an owner from one whose owner died; the weak reference is
    // null in both.
    _hasOwner = owner != nullptr;
}

}  // namespace engine

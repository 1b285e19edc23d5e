#pragma once
// One HTTP GET: the address and the function its reply goes to. The client
// retains a sent request until its reply is delivered (or dropped).

#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class HttpResponse;

class HttpRequest : public Ref {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpRequest* create(std::string url, Callback callback);
    bool init(std::string url, Callback callback);

    const std::string& url() const { return _url; }
    const Callback& callback() const { return _callback; }

    // Held weakly: once the owner has died the reply is dropped. A request
    // without an owner always gets its reply.
    void setOwner(Ref* owner);
    bool hasOwner() const { return _hasOwner; }
    bool ownerAlive() const { return !_hasOwner || _owner.get() != nullptr; }

private:
    std::string _url;
    Callback _callback;
    WeakRef<Ref> _owner;
    bool _hasOwner = false;
};

}  // namespace engine

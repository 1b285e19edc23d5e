// The HTTP client against a server of the test's own on 127.0.0.1: replies on
// the main thread in the input phase, many requests in flight, failures of
// every kind reported as failures in a later frame, the body cap, timeouts,
// weakly held owners and the drop of pending requests at shutdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/scene/director.h"
#include "kernel_fixture.h"
#include "support/loopback_http_server.h"

namespace engine {
namespace {

using testsupport::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// Callbacks copy what they need of the response into this, so a test can look at it after the
// frame that delivered it. The status starts at -1, which no HTTP reply carries, so a Got that was
// never filled stands out.
struct Got {
    bool succeeded = false;
    long status = -1;
    std::string body;
    std::string url;
    std::string error;
};

// Adds a server to the running scene of the base fixture. As a member of the derived class it is
// built after the harness and destroyed before it.
class HttpClientTest : public KernelTest {
protected:
    static HttpClient& client() { return HttpClient::instance(); }

    // Sends a GET whose reply is kept in `slot`.
    HttpRequest* get(const std::string& url, std::optional<Got>& slot) {
        // The callback writes through a reference to `slot`, so the slot must stay alive until the
        // reply has been delivered.
        HttpRequest* request = HttpRequest::create(url, [&slot](const HttpResponse& r) {
            slot = Got{r.succeeded(), r.status(), std::string(r.body().begin(), r.body().end()), r.url(), r.error()};
        });
        client().send(request);
        return request;
    }

    // Runs one request to its end: it sends, checks that nothing was delivered yet, then lets the
    // harness run until the client has nothing left to wait for.
    Got fetch(const std::string& url) {
        std::optional<Got> got;
        get(url, got);
        // Delivery belongs to a later frame, so even an address that fails at once must leave the
        // slot empty here.
        EXPECT_FALSE(got) << "a reply inside send()";
        EXPECT_TRUE(h.waitForHttp(20)) << url;
        // If no reply came, the caller gets a default Got, whose status and address fail the
        // caller's own checks, instead of reading an empty optional.
        return got.value_or(Got{});
    }

    LoopbackHttpServer server;
};

TEST_F(HttpClientTest, ManyRequestsInFlightAnswerOnTheMainThreadInTheInputPhase) {
    ASSERT_TRUE(server.running());
    // The length is given because the text holds zero bytes; without it the string would end after
    // the "a".
    const std::string bytes("a\0b\xff\0", 5);
    constexpr int kRequests = 20;  // more than the 8 connections: the rest wait their turn
    for (int i = 0; i < kRequests; ++i)
        server.route("/item" + std::to_string(i), Reply(bytes + std::to_string(i)).delayed(0.1));

    const std::thread::id mainThread = std::this_thread::get_id();
    // Hides the fixture's member of the same name; input, replies and updates all append here, so
    // their order within a frame can be read back.
    std::vector<std::string> trace;
    std::vector<Got> replies;
    const int handler = director().addInputHandler([&] { trace.push_back("input"); });
    director().scheduler().scheduleUpdate(scene, 0, [&](float) { trace.push_back("update"); });
    for (int i = 0; i < kRequests; ++i) {
        client().send(HttpRequest::create(server.url("/item" + std::to_string(i)), [&](const HttpResponse& r) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            trace.push_back("reply");
            replies.push_back({r.succeeded(), r.status(), std::string(r.body().begin(), r.body().end()), r.url(), {}});
        }));
    }
    // No frame has run yet, so all twenty count as pending, including those still without a
    // connection.
    EXPECT_EQ(client().pendingCount(), size_t{kRequests});
    ASSERT_TRUE(h.waitForHttp(20));
    // The handler holds a reference to the local trace, so it is taken off once the replies are
    // in.
    director().removeInputHandler(handler);

    ASSERT_EQ(replies.size(), size_t{kRequests});
    std::vector<bool> seen(kRequests, false);
    for (const Got& got : replies) {
        // Replies may arrive in any order, so the index is read from the address: "/item17" gives
        // 17, as "/item" is five characters long.
        const int i = std::stoi(got.url.substr(got.url.find("/item") + 5));
        seen[i] = true;
        EXPECT_TRUE(got.succeeded);
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(got.body, bytes + std::to_string(i)) << "every byte, zeros included";
    }
    // Twenty replies and twenty different indices together mean that each request was answered
    // exactly once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kRequests);
    // Within a frame, replies come after the input handlers and before the updates.
    for (size_t i = 0; i < trace.size(); ++i) {
        // A reply may follow another reply, which gets the same check itself, so every run of
        // replies leads back to an "input". "input, reply, reply, update" passes; "update, reply"
        // does not.
        if (trace[i] == "reply") {
            ASSERT_GT(i, 0u);
            EXPECT_TRUE(trace[i - 1] == "input" || trace[i - 1] == "reply") << "reply after " << trace[i - 1];
        }
    }
}

TEST_F(HttpClientTest, OutcomesOfEveryKind) {
    ASSERT_TRUE(server.running());
    server.route("/new", Reply("moved here"));
    server.route("/old", Reply("", 302).redirectTo(server.url("/new")));
    const size_t cap = HttpLimits{}.maxBodyBytes;
    // 16 << 20 is 16777216 bytes. The routes below send exactly that many and one more, to pin
    // down the edge.
    ASSERT_EQ(cap, size_t{16} << 20);
    server.route("/cap", Reply(std::string(cap, 'x')).unsized());
    server.route("/over-streamed", Reply(std::string(cap + 1, 'x')).unsized());
    server.route("/over-declared", Reply(std::string(cap + 1, 'x')));
    // The address is taken while this second server is up; once it has stopped, connecting there
    // is refused.
    LoopbackHttpServer closed;
    const std::string refused = closed.url("/x");
    closed.stop();

    struct Case {
        const char* name;
        std::string url;
        bool succeeded;
        long status;
        std::string body;
    };
    // Success means that a complete reply arrived, whatever its status, so the 404 counts as one.
    // The last row speaks TLS to a server that answers plain HTTP, so the handshake cannot
    // complete.
    const Case cases[] = {
        {"not found", server.url("/nothing"), true, 404, "not found"},
        {"redirect followed", server.url("/old"), true, 200, "moved here"},
        {"body exactly at the cap", server.url("/cap"), true, 200, std::string(cap, 'x')},
        {"body over the cap, streamed", server.url("/over-streamed"), false, 200, ""},
        {"body over the cap, declared", server.url("/over-declared"), false, 200, ""},
        {"malformed address", "http://[127.0.0.1/x", false, 0, ""},
        {"no address at all", "", false, 0, ""},
        {"not a web address", "file:///etc/hostname", false, 0, ""},
        {"connection refused", refused, false, 0, ""},
        {"https speaks TLS", "https://127.0.0.1:" + std::to_string(server.port()) + "/new", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Got got = fetch(c.url);
        EXPECT_EQ(got.succeeded, c.succeeded);
        // The status of a failed request is left open; only its empty body, its address and its
        // error text are checked.
        if (c.succeeded) {
            EXPECT_EQ(got.status, c.status);
        }
        EXPECT_EQ(got.body.size(), c.body.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 16 MiB; the
        // size check above gives the useful numbers.
        EXPECT_TRUE(got.body == c.body);
        // The response keeps the address that was asked for, so the redirected case still reports
        // "/old" and not "/new".
        EXPECT_EQ(got.url, c.url);
        EXPECT_EQ(got.error.empty(), c.succeeded) << got.error;
    }
}

TEST_F(HttpClientTest, TheTransferTimeoutEndsAStalledReply) {
    HttpLimits limits;
    // Only this limit is changed; the others keep their defaults. The stalled reply must run into
    // it, while the delayed one has to fit within it.
    limits.transferTimeoutMs = 300;
    client().setLimits(limits);
    server.route("/stall", Reply().stalled());
    server.route("/slow", Reply("late").delayed(0.1));
    const Got stalled = fetch(server.url("/stall"));
    EXPECT_FALSE(stalled.succeeded);
    // Leaves out the first letter so that both "Timed out" and "timed out" match.
    EXPECT_NE(stalled.error.find("imed out"), std::string::npos) << stalled.error;
    const Got slow = fetch(server.url("/slow"));
    EXPECT_TRUE(slow.succeeded);
    EXPECT_EQ(slow.body, "late");
}

TEST_F(HttpClientTest, RepliesOfDeadOwnersAreDroppedAndCallbacksMaySendAgain) {
    server.route("/a", Reply("A"));
    server.route("/b", Reply("B"));
    Node* owner = add();
    Node* doomed = add();
    h.step();  // the scene alone holds them now
    std::vector<std::string> got;
    auto record = [&got](const HttpResponse& r) { got.emplace_back(r.body().begin(), r.body().end()); };

    HttpRequest* owned = HttpRequest::create(server.url("/a"), record);
    owned->setOwner(owner);
    HttpRequest* orphaned = HttpRequest::create(server.url("/a"), [&](const HttpResponse&) { got.push_back("dead"); });
    orphaned->setOwner(doomed);
    // Sends a second request while its own reply is being delivered; the wait below must cover
    // that one too, or "B" would be missing.
    HttpRequest* chained = HttpRequest::create(server.url("/a"), [&](const HttpResponse& r) {
        record(r);
        client().send(HttpRequest::create(server.url("/b"), record));
    });
    client().send(owned);
    client().send(owned);  // already on its way: refused
    client().send(orphaned);
    client().send(chained);
    client().send(nullptr);
    // Three, not five: the repeated send and the null one add nothing, and the orphaned request
    // still counts because its owner is alive at this point.
    EXPECT_EQ(client().pendingCount(), 3u);
    doomed->removeFromParent();  // dies here, before any reply
    ASSERT_TRUE(h.waitForHttp(20));
    // The order of arrival is not fixed, so the texts are sorted first. One "A" comes from the
    // owned request, the other "A" and the "B" from the chained one.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"A", "A", "B"}));
}

TEST_F(HttpClientTest, SixtyThousandRequestsAreSentInOneFrame) {
    // Each send costs the same however many requests are on their way. The
    // bound is far above what the sends take (a tenth of it, a third under the
    // sanitizers), so a loaded machine does not reach it; a send that looks
    // through every pending request took seconds here.
    constexpr int kRequests = 60'000;
    std::vector<RefPtr<HttpRequest>> requests;
    for (int i = 0; i < kRequests; ++i)
        requests.emplace_back(HttpRequest::create("http://[unreachable/" + std::to_string(i), nullptr));
    double seconds = -1;
    director().scheduler().scheduleUpdate(scene, 0, [&](float) {
        if (seconds >= 0) return;
        const auto begin = std::chrono::steady_clock::now();
        for (const RefPtr<HttpRequest>& request : requests) client().send(request.get());
        client().send(requests.front().get());  // still on its way: refused
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    });
    h.step();
    EXPECT_EQ(client().pendingCount(), size_t{kRequests});
    EXPECT_LT(seconds, 1.0);
    client().shutdown();
}

TEST_F(HttpClientTest, PendingRequestsAreDroppedSilentlyAtShutdown) {
    server.route("/stall", Reply().stalled());
    server.route("/a", Reply("A"));
    int replies = 0;
    auto count = [&replies](const HttpResponse&) { ++replies; };
    // A reply that shuts the client down ends the delivery under way.
    client().send(HttpRequest::create(server.url("/a"), [&](const HttpResponse&) {
        ++replies;
        client().shutdown();
    }));
    // These never get an answer, so the wait can only finish because the shutdown in the first
    // reply drops them.
    for (int i = 0; i < 3; ++i) client().send(HttpRequest::create(server.url("/stall"), count));
    ASSERT_TRUE(h.waitForHttp(20));
    EXPECT_EQ(replies, 1);

    // The app's end drops what is pending, and so does a reset.
    client().send(HttpRequest::create(server.url("/stall"), count));
    director().end();
    h.step();
    EXPECT_EQ(client().pendingCount(), 0u);
    // Makes the director usable again after end(), so that the next request can show a reset
    // dropping it.
    director().reset();
    client().send(HttpRequest::create(server.url("/stall"), count));
    director().reset();
    EXPECT_EQ(client().pendingCount(), 0u);
    // Gives a late callback a few frames to turn up; the count must stay at the one reply from the
    // start.
    h.stepFrames(3);
    EXPECT_EQ(replies, 1);
}

}  // namespace
}  // namespace engine

#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: a listening thread and one
// thread per connection, serving the replies routed by path (404 for any
// other). Replies may be delayed, stall until the server stops, omit their
// length (the body ends when the connection closes) or redirect.
//
//   LoopbackHttpServer server;
//   server.route("/a.png", Reply(bytes).delayed(0.1));
//   client.send(server.url("/a.png"));

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    struct Reply {
        explicit Reply(std::string body_ = "", int status_ = 200) : status(status_), body(std::move(body_)) {}
        Reply& unsized() {
            sendLength = false;
            return *this;
        }
        Reply& delayed(double seconds) {
            delaySeconds = seconds;
            return *this;
        }
        Reply& stalled() {
            stall = true;
            return *this;
        }
        Reply& redirectTo(std::string url) {
            location = std::move(url);
            return *this;
        }

        int status;
        std::string body;
        bool sendLength = true;   // false: no Content-Length, the close ends the body
        double delaySeconds = 0;  // before anything is sent
        bool stall = false;       // answers nothing until the server stops
        std::string location;     // a Location header, for redirects
    };

    LoopbackHttpServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 64) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(_listener);
            _listener = -1;
            return;
        }
        _port = ntohs(address.sin_port);
        _acceptor = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHttpServer() { stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool running() const { return _listener >= 0; }
    uint16_t port() const { return _port; }
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
    }

    void route(std::string path, Reply reply) {
        std::lock_guard<std::mutex> lock(_mutex);
        _routes[std::move(path)] = std::move(reply);
    }

    // How often a path was asked for, and every path asked for in arrival order.
    int hits(std::string_view path) const {
        std::lock_guard<std::mutex> lock(_mutex);
        int n = 0;
        for (const std::string& p : _requested) n += p == path;
        return n;
    }
    std::vector<std::string> requested() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requested;
    }

    // Ends stalled and delayed replies, closes every connection and joins.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping) return;
            _stopping = true;
            for (int fd : _open) ::shutdown(fd, SHUT_RDWR);
        }
        _wake.notify_all();
        if (_listener >= 0) ::shutdown(_listener, SHUT_RDWR);
        if (_acceptor.joinable()) _acceptor.join();
        if (_listener >= 0) ::close(_listener);
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            workers.swap(_workers);
        }
        for (std::thread& t : workers) t.join();
    }

    // A request's head as it arrived (up to 64 KiB; what arrived of anything
    // that is not HTTP, such as a TLS hello, at once).
    static std::string readRequest(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
            if (request[0] < 'A' || request[0] > 'Z') break;
        }
        return request;
    }
    // The target of its request line ("/a.png", or a whole address when asked as a proxy); "" when there is none.
    static std::string requestTarget(const std::string& request) {
        const size_t start = request.find(' ');
        if (start == std::string::npos) return {};
        const size_t end = request.find(' ', start + 1);
        return end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
    }
    static bool sendAll(int fd, std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

private:
    void acceptLoop() {
        for (;;) {
            const int fd = ::accept(_listener, nullptr, nullptr);
            std::lock_guard<std::mutex> lock(_mutex);
            if (fd < 0 || _stopping) {
                if (fd >= 0) ::close(fd);
                return;
            }
            _open.push_back(fd);
            _workers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        const std::string path = requestTarget(readRequest(fd));
        Reply reply("not found", 404);
        bool answer = false;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _requested.push_back(path);
            auto it = _routes.find(path);
            if (it != _routes.end()) reply = it->second;
            if (reply.stall) _wake.wait(lock, [this] { return _stopping; });
            if (reply.delaySeconds > 0)
                _wake.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [this] { return _stopping; });
            answer = !_stopping;
        }
        if (answer) {
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\n";
            if (reply.sendLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
            head += "Connection: close\r\n\r\n";
            if (sendAll(fd, head)) sendAll(fd, reply.body);
        }
        std::lock_guard<std::mutex> lock(_mutex);
        std::erase(_open, fd);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    int _listener = -1;
    uint16_t _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::map<std::string, Reply, std::less<>> _routes;
    std::vector<std::string> _requested;
    std::vector<int> _open;
    std::vector<std::thread> _workers;
    bool _stopping = false;
    std::thread _acceptor;
};

}  // namespace testsupport

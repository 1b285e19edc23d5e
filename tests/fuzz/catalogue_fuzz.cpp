// libFuzzer target over the cross-promotion catalogue, the way the game
// receives it: the data manager is started as the host's call starts it and
// fetches the catalogue over HTTP; every transfer goes through a proxy of the
// target's own on 127.0.0.1 (no input reaches the network), which answers the
// catalogue with the input and every art piece or icon it names with a small
// body (or, as the first byte chooses, with 404). Frames run until nothing is
// in flight; a ready promotion then draws its launch chance and its icons.
//
// The first input byte: bit 0 the store (iOS), bit 1 the screen (column),
// bit 2 the image type (PNG), bits 3-4 the country ("", "kr", "k", "us"),
// bit 5 the host's switch against the launch show, bit 6 the downloads
// refused. The rest is the catalogue's body.

#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/headless/harness.h"
#include "engine/net/http_client.h"
#include "engine/platform/file_utils.h"
#include "frontend/MoreManager.h"
#include "fuzz_game.h"
#include "support/loopback_http_server.h"

namespace {

namespace fs = std::filesystem;
using Server = testsupport::LoopbackHttpServer;

// Answers one connection at a time on 127.0.0.1, for the life of the process
// (the test server keeps a thread and a line for every request it served).
class Proxy {
public:
    Proxy() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 64) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            abort();
        port = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    void Set(std::string catalogue_, bool refuse_) {
        std::lock_guard<std::mutex> lock(mutex);
        catalogue = std::move(catalogue_);
        refuse = refuse_;
    }

    uint16_t port = 0;

private:
    void Serve() {
        for (;;) {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            const std::string request = Server::readRequest(fd);
            const std::string target = Server::requestTarget(request);
            const bool get = request.starts_with("GET ");
            std::string body = "not found";
            int status = 404;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (get && target.ends_with("/catalogue.json")) {
                    body = catalogue;
                    status = 200;
                } else if (get && !refuse) {
                    body = "image";
                    status = 200;
                }
            }
            Server::sendAll(fd, "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }

    int listener = -1;
    std::mutex mutex;
    std::string catalogue;
    bool refuse = false;
};

Proxy& TheProxy() {
    static Proxy* proxy = [] {
        auto* made = new Proxy();
        // libcurl reads these at every transfer; nothing is exempt.
        const std::string address = "http://127.0.0.1:" + std::to_string(made->port);
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::setenv(name, address.c_str(), 1);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
        return made;
    }();
    return *proxy;
}

std::set<fs::path> Listing(const fs::path& folder) {
    std::set<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files.insert(entry.path());
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start();
    static const std::set<fs::path> playerFiles = Listing(folders.writable);
    Proxy& proxy = TheProxy();
    fuzzgame::Reseed();
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    proxy.Set(std::string(reinterpret_cast<const char*>(data + 1), size - 1), choice & 64);

    static const char* const countries[] = {nullptr, "kr", "k", "us"};
    MoreManager* more = MoreManager::getInstance();
    more->connect_cdn(choice & 1 ? TARV_OS_IOS : TARV_OS_AOS, choice & 4 ? TARV_IMGTYPE_PNG : TARV_IMGTYPE_WEBP,
                      choice & 2 ? TARV_SCREEN_COL : TARV_SCREEN_ROW, "com.tarvelo.pellastra",
                      countries[(choice >> 3) & 3], "http://cdn.pellastra.invalid/catalogue.json", choice & 32);
    engine::HttpClient& http = engine::HttpClient::instance();
    engine::testing::Harness& engine = fuzzgame::Engine();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        engine.step();
    }
    if (more->isMoreViewOk()) {
        _IconInfo icons[MoreManager::kIconCount];
        _MoreEtcImgInfo etc;
        more->getIconlist(icons, etc);
    }

    // The next input starts from the same files and no manager.
    http.shutdown();
    MoreManager::closeInstance();
    for (const fs::path& file : Listing(folders.writable))
        if (!playerFiles.count(file)) fs::remove_all(file);
    return 0;
}

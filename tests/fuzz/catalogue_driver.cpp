/*
 * Feeds one input through the cross-promotion flow and reports how far it got. Run splits the
 * input into an Answers value, hands it to the Proxy, has MoreManager fetch through that proxy,
 * and steps frames until the HTTP client has nothing pending or ten seconds pass. It then shows
 * the promotion screen if the manager allows it and counts the icon quads in the last frame. The
 * Proxy serves from a thread of its own, so its answers are shared with Run under a mutex and have
 * to be set before the fetch starts. SampleCatalogue and Input build inputs in the layout Run
 * reads.
 */
#include "catalogue_driver.h"

#include <netinet/in.h>
#include <png.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webp/encode.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <json/json.h>

#include "engine/headless/harness.h"
#include "engine/net/http_client.h"
#include "engine/render/render_queue.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "frontend/MoreManager.h"
#include "frontend/MoreScene.h"
#include "fuzz_game.h"
#include "support/loopback_http_server.h"

namespace fuzzcatalogue {

namespace {

namespace fs = std::filesystem;
using Server = testsupport::LoopbackHttpServer;

constexpr const char* kOwnPackage = "com.tarvelo.pellastra";
constexpr const char* kCatalogueUrl = "http://cdn.pellastra.invalid/catalogue.json";
constexpr int kSampleApps = 14;  // more than the twelve icons a ready promotion draws

// The sides of the images served, by the name of the art piece; icons are
// the rest. The screen scales its art by the background's share of 720 x
// 1280, here 4.
struct Side {
    int width, height;
};
// A name missing from the table counts as an icon of 22 x 22, so an address invented by the input
// still gets an image.
Side SideOf(std::string_view stem) {
    static const std::map<std::string_view, Side> art = {
        {"bg_row", {180, 320}}, {"bg_col", {180, 320}}, {"gotit", {12, 5}},  {"iconback", {25, 30}},
        {"more", {50, 20}},     {"start", {45, 22}},    {"close", {16, 16}},
    };
    auto it = art.find(stem);
    return it == art.end() ? Side{22, 22} : it->second;
}

std::vector<uint8_t> Pixels(Side side) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side.width) * side.height * 4);
    // Every fourth byte is alpha and stays 255, so the image is opaque; the colour bytes vary with
    // their index, for example byte 9 is 333 >> 3 = 41.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i * 37) >> 3);
    return rgba;
}

std::string PngOf(Side side) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero and
    // aborts. The null test comes first because png_jmpbuf needs a valid struct.
    if (!info || setjmp(png_jmpbuf(png))) abort();
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            // The callback gets the output string back through the io pointer set with it and
            // appends each chunk, so the PNG grows in memory.
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side.width), static_cast<png_uint_32>(side.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> rgba = Pixels(side);
    for (int y = 0; y < side.height; ++y) png_write_row(png, rgba.data() + static_cast<size_t>(y) * side.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string WebpOf(Side side) {
    const std::vector<uint8_t> rgba = Pixels(side);
    uint8_t* encoded = nullptr;
    // The fourth argument is the stride in bytes, four per pixel. The encoder allocates the buffer
    // and returns 0 on failure; the bytes are copied out before WebPFree releases it.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), side.width, side.height, side.width * 4, &encoded);
    if (size == 0) abort();
    std::string out(reinterpret_cast<const char*>(encoded), size);
    WebPFree(encoded);
    return out;
}

// The image served for a file name: PNG for ".png" (or, swapped, for any
// other), WebP otherwise; made once.
const std::string& ImageFor(const std::string& name, bool swapped) {
    // Keyed by size and type, not by name, so every icon of one type shares a single entry. Answer
    // calls this with the proxy's mutex held, which guards the map too; references stay valid
    // because map nodes do not move.
    static std::map<std::pair<std::string, bool>, std::string> made;
    const size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    // The comparison acts as an exclusive or: "a.png" gives PNG unless swapped, and "app3", which
    // has no dot, gives WebP unless swapped.
    const bool png = (dot != std::string::npos && name.substr(dot) == ".png") != swapped;
    const Side side = SideOf(stem);
    const std::string key = std::to_string(side.width) + "x" + std::to_string(side.height);
    auto [it, fresh] = made.try_emplace({key, png});
    if (fresh) it->second = png ? PngOf(side) : WebpOf(side);
    return it->second;
}

// FNV-1a of the name, in 0..7.
unsigned BitOf(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash % 8;
}

// What the proxy replies during one input. Set replaces it whole, so no field carries over from
// the input before.
struct Answers {
    std::string catalogue;
    bool refused = false;
    bool swapped = false;
    // Bit k breaks the images whose name BitOf maps to k; 0x21 breaks those of 0 and 5, and 0xFF
    // breaks them all.
    uint8_t broken = 0;
    std::string brokenBody;
    bool cut = false;  // no broken body given: the image cut in half
};

// Answers one connection at a time on 127.0.0.1, for the life of the process
// (the test server keeps a thread and a line for every request it served).
class Proxy {
public:
    Proxy() {
        // The port in the address stays 0, so the system picks a free one and getsockname reads it
        // back. Several fuzzing processes can therefore run side by side.
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            abort();
        port = ntohs(address.sin_port);
        // Started last, once the socket listens and the port is known. The detached thread keeps
        // using this object, so a Proxy must not be destroyed.
        std::thread([this] { Serve(); }).detach();
    }

    void Set(Answers answers_) {
        std::lock_guard<std::mutex> lock(mutex);
        answers = std::move(answers_);
    }

    uint16_t port = 0;

private:
    // The status and body of a request for `target` (the whole address, as a proxy is asked).
    std::pair<int, std::string> Answer(const std::string& target, bool get) {
        // Held until the reply has been copied into the returned pair, so Set cannot change the
        // answers or their strings halfway through.
        std::lock_guard<std::mutex> lock(mutex);
        // An https address reaches an HTTP proxy as a CONNECT request, which ends here with 404,
        // so no tunnel is opened.
        if (!get) return {404, "not found"};
        // Checked before the refusal, so an input that refuses downloads still delivers its
        // catalogue and fails only at the images.
        if (target == kCatalogueUrl) return {200, answers.catalogue};
        if (answers.refused) return {404, "not found"};
        const size_t slash = target.rfind('/');
        const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        const std::string& image = ImageFor(name, answers.swapped);
        // The shift binds tighter than the mask, so this tests the single bit that belongs to the
        // name.
        if (!(answers.broken >> BitOf(name) & 1)) return {200, image};
        return {200, answers.cut ? image.substr(0, image.size() / 2) : answers.brokenBody};
    }

    void Serve() {
        for (;;) {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            const std::string request = Server::readRequest(fd);
            const auto [status, body] = Answer(Server::requestTarget(request), request.starts_with("GET "));
            // The length is that of the body actually sent, so a cut image arrives as a complete
            // transfer and the damage is left for the image reader to find.
            Server::sendAll(fd, "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }

    int listener = -1;
    std::mutex mutex;
    Answers answers;
};

// Made at the first call and never deleted, because its thread runs until the process ends. The
// environment has to be set before the first transfer.
Proxy& TheProxy() {
    static Proxy* proxy = [] {
        auto* made = new Proxy();
        // libcurl reads these at every transfer; nothing is exempt.
        const std::string address = "http://127.0.0.1:" + std::to_string(made->port);
        // http_proxy is given in lower case only, since libcurl does not read its upper-case form.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::setenv(name, address.c_str(), 1);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
        return made;
    }();
    return *proxy;
}

// Lists the top level only. A folder that cannot be opened gives an empty set instead of an
// exception.
std::set<fs::path> Listing(const fs::path& folder) {
    std::set<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files.insert(entry.path());
    return files;
}

MoreScene* ScreenOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* screen = dynamic_cast<MoreScene*>(child)) return screen;
    return nullptr;
}

// The quads of the frame drawn with the image of one of the screen's icons.
int IconsDrawn(const MoreScene& screen, const engine::RenderQueue& frame) {
    // A set, so two icons sharing one image path count as one texture and their quads are not
    // counted twice.
    std::set<std::string> icons;
    for (int i = 0; i < MoreManager::kIconCount; ++i) icons.insert(screen.Icon(i).path);
    int drawn = 0;
    for (const engine::DrawCommand& command : frame.commands())
        if (command.kind == engine::DrawCommand::Kind::Triangles && command.texture &&
            icons.count(command.texture->path()))
            drawn += static_cast<int>(command.vertexCount / 4);
    // Four vertices make a quad, so a batched command of 48 vertices adds 12 icons.
    return drawn;
}

}  // namespace

Outcome Run(const uint8_t* data, size_t size) {
    const fuzzgame::Folders& folders = fuzzgame::Start(true);
    // Taken once, right after the first Start, so files written during start-up belong to the
    // baseline and survive the clean-up at the end of each run.
    static const std::set<fs::path> playerFiles = Listing(folders.writable);
    Proxy& proxy = TheProxy();
    fuzzgame::Reseed();
    Outcome outcome;
    // The two leading bytes are required; a shorter input returns the default outcome before the
    // manager is touched.
    if (size < 2) return outcome;
    const uint8_t choice = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    Answers answers;
    answers.refused = choice & 64;
    answers.swapped = choice & 128;
    answers.broken = data[1];
    // TakeFile moves rest past the catalogue, so this must come before the two lines that treat
    // what remains as the broken body.
    answers.catalogue = std::string(fuzzgame::TakeFile(rest));
    answers.brokenBody = std::string(rest);
    answers.cut = rest.empty();
    proxy.Set(std::move(answers));

    // Picked by bits 3 and 4: 0x08 gives index 1, "kr"; 0x9C gives index 3, "us". Index 0 passes a
    // null pointer for no country.
    static const char* const countries[] = {nullptr, "kr", "k", "us"};
    MoreManager* more = MoreManager::getInstance();
    more->connect_cdn(choice & 1 ? TARV_OS_IOS : TARV_OS_AOS, choice & 4 ? TARV_IMGTYPE_PNG : TARV_IMGTYPE_WEBP,
                      choice & 2 ? TARV_SCREEN_COL : TARV_SCREEN_ROW, kOwnPackage, countries[(choice >> 3) & 3],
                      kCatalogueUrl, choice & 32);
    engine::HttpClient& http = engine::HttpClient::instance();
    engine::testing::Harness& engine = fuzzgame::Engine();
    // Bounds the wait, so a transfer that never finishes cannot hang the target; the run then goes
    // on with whatever state was reached.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        engine.step();
    }
    outcome.ready = more->isReady;
    // The logo scene's question at launch, then a more-games button's.
    outcome.launchShown = more->isMoreViewOk();
    // A second, separate call: launchShown keeps the first answer, while this one decides whether
    // the screen is shown.
    if (more->isMoreViewOk()) {
        fuzzgame::Show(MoreScene::CreateScene());
        // The scene shown runs only from the next frame, so this step is needed before the running
        // scene and the last frame can be inspected.
        engine.step();
        if (const MoreScene* screen = ScreenOf(engine::Director::instance().runningScene()))
            outcome.iconsDrawn = IconsDrawn(*screen, fuzzgame::LastFrame());
        fuzzgame::Leave();
    }

    // The next input starts from the same files and no manager.
    http.shutdown();
    // Comes after Leave has replaced the promotion screen and the HTTP client has shut down, so
    // neither is still active when the manager goes.
    MoreManager::closeInstance();
    for (const fs::path& file : Listing(folders.writable))
        if (!playerFiles.count(file)) fs::remove_all(file);
    return outcome;
}

// The last part of each art address is a name SideOf knows, so each piece is served at its own
// size.
std::string SampleCatalogue(bool denied) {
    Json::Value root(Json::objectValue);
    root["RATE"] = 50;
    const std::string art = "http://cdn.example.com/art/";
    root["BG_IMG_URL_ROW"] = art + "bg_row";
    root["BG_IMG_URL_COL"] = art + "bg_col";
    root["GOTIT_IMG_URL"] = art + "gotit";
    root["ICONBACK_IMG_URL"] = art + "iconback";
    root["MORE_IMG_URL"] = art + "more";
    root["START_IMG_URL"] = art + "start";
    root["X_IMG_URL"] = art + "close";
    root["DENY_APPID"] = denied ? std::string("com.example.denied|") + kOwnPackage : "com.example.denied";
    Json::Value& list = root["PACKAGE"] = Json::Value(Json::arrayValue);
    // Each store and country keeps at least twelve of them.
    for (int i = 0; i < kSampleApps; ++i) {
        Json::Value app(Json::objectValue);
        app["AOS_PACKAGE"] = "com.example.app" + std::to_string(i);
        // Apps 1 to 3 carry the country rules. An Android player in "us" loses app 1 (kr and jp
        // only) and app 2 (us denied), which leaves 14 - 2 = 12, just enough for the screen.
        app["AOS_ALLOW_CONTRY_CODE"] = i == 1 ? "kr|jp" : "";
        app["AOS_DENY_CONTRY_CODE"] = i == 2 ? "us" : "";
        app["iOS_APPID"] = "id10000" + std::to_string(i);
        app["IOS_ALLOW_CONTRY_CODE"] = "all";
        app["IOS_DENY_CONTRY_CODE"] = i == 3 ? "k*" : "empty";
        app["IMG_URL"] = "http://cdn.example.com/icon/app" + std::to_string(i);
        list.append(app);
    }
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

// The reverse of the split in Run. File cuts a catalogue above 65535 bytes, and an empty
// brokenBody makes Run cut real images in half instead.
std::string Input(uint8_t choices, uint8_t broken, const std::string& catalogue, const std::string& brokenBody) {
    return std::string{static_cast<char>(choices), static_cast<char>(broken)} + fuzzgame::File(catalogue) + brokenBody;
}

}  // namespace fuzzcatalogue

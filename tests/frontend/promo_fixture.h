#pragma once
// A cross-promotion catalogue server on 127.0.0.1: the catalogue with its six
// art pieces and one entry per app, the images it names (each of a size of
// its own, so layouts can be checked), and the start of a catalogue as the
// host's cross-promotion class makes it.

#include <json/json.h>

#include <string>
#include <vector>

#include "engine/base/types.h"
#include "engine/media_fixtures.h"
#include "frontend/MoreManager.h"
#include "support/loopback_http_server.h"

namespace promotest {

using testsupport::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

constexpr const char* kOwnPackage = "com.tarvelo.pellastra";

struct PromoApp {
    std::string package;
    std::string allow = "all";
    std::string deny = "empty";
};

inline std::vector<PromoApp> PromoApps(int n, const std::string& prefix = "com.other.app") {
    std::vector<PromoApp> apps;
    for (int i = 0; i < n; ++i) apps.push_back({prefix + std::to_string(i)});
    return apps;
}

inline std::string JsonText(const Json::Value& root) { return Json::writeString(Json::StreamWriterBuilder(), root); }

// The art pieces: their names on the server and the sizes they are served at.
struct ArtPiece {
    const char* name;
    engine::Size size;
};

class PromoServer {
public:
    // Art sizes; the background's is set per catalogue.
    static constexpr engine::Size kIconSize{90, 90};
    static constexpr engine::Size kIconBackSize{100, 120};
    static constexpr engine::Size kGotItSize{50, 20};
    static constexpr engine::Size kMoreSize{200, 80};
    static constexpr engine::Size kStartSize{180, 90};
    static constexpr engine::Size kCloseSize{64, 64};

    std::string art(const std::string& name) const { return server.url("/art/" + name); }
    std::string icon(const std::string& package) const { return server.url("/icon/" + package); }

    Json::Value Catalogue(const std::vector<PromoApp>& apps, int rate = 100) const {
        Json::Value root(Json::objectValue);
        root["RATE"] = rate;
        root["BG_IMG_URL_ROW"] = art("bg_row");
        root["BG_IMG_URL_COL"] = art("bg_col");
        root["GOTIT_IMG_URL"] = art("gotit");
        root["ICONBACK_IMG_URL"] = art("iconback");
        root["MORE_IMG_URL"] = art("more");
        root["START_IMG_URL"] = art("start");
        root["X_IMG_URL"] = art("close");
        Json::Value& list = root["PACKAGE"] = Json::Value(Json::arrayValue);
        for (const PromoApp& app : apps) {
            Json::Value entry(Json::objectValue);
            entry["AOS_PACKAGE"] = app.package;
            entry["AOS_ALLOW_CONTRY_CODE"] = app.allow;
            entry["AOS_DENY_CONTRY_CODE"] = app.deny;
            entry["IMG_URL"] = icon(app.package);
            list.append(entry);
        }
        return root;
    }

    // Serves every art piece and every app's icon as an image ("<name>.webp").
    void ServeFiles(const std::vector<PromoApp>& apps, engine::Size background = {72, 128}, double delay = 0) {
        const ArtPiece pieces[] = {{"bg_row", background},      {"bg_col", background}, {"gotit", kGotItSize},
                                   {"iconback", kIconBackSize}, {"more", kMoreSize},    {"start", kStartSize},
                                   {"close", kCloseSize}};
        for (const ArtPiece& piece : pieces)
            server.route(std::string("/art/") + piece.name + ".webp", Reply(Png(piece.size)).delayed(delay));
        const std::string iconImage = Png(kIconSize);
        for (const PromoApp& app : apps)
            server.route("/icon/" + app.package + ".webp", Reply(iconImage).delayed(delay));
    }

    // Serves `text` as the catalogue and starts it as the host would.
    void Start(const std::string& text, const char* country = "kr", TARV_SCREEN screen = TARV_SCREEN_COL,
               bool disabled = false) {
        server.route("/catalogue.json", Reply(text));
        MoreManager::getInstance()->connect_cdn(TARV_OS_AOS, TARV_IMGTYPE_WEBP, screen, kOwnPackage, country,
                                                server.url("/catalogue.json").c_str(), disabled);
    }
    void Start(const Json::Value& root, const char* country = "kr", TARV_SCREEN screen = TARV_SCREEN_COL,
               bool disabled = false) {
        Start(JsonText(root), country, screen, disabled);
    }

    static std::string Png(engine::Size size) {
        const std::vector<uint8_t> bytes =
            engine::testing_media::pngBytes(static_cast<int>(size.width), static_cast<int>(size.height));
        return std::string(bytes.begin(), bytes.end());
    }

    LoopbackHttpServer server;
};

}  // namespace promotest

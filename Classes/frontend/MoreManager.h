#pragma once
// The cross-promotion data manager. The host's cross-promotion class passes
// the address of a JSON catalogue and the promotion's settings, and reports
// the packages installed on the device. The manager fetches the catalogue,
// takes the apps that may be shown in this country, downloads the six pieces
// of screen art and the app icons into the writable directory (reusing files
// already there), checks that every file loads as an image, marks the apps
// already installed and then counts as ready. Nothing is retried: what fails
// leaves the promotion not ready until the host calls again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/base/ref.h"

namespace engine {
class HttpResponse;
}

// Which store the catalogue entries are read for.
enum TARV_OS : uint8_t {
    TARV_OS_AOS = 0,  // "AOS_ALLOW_CONTRY_CODE", "AOS_DENY_CONTRY_CODE", "AOS_PACKAGE"
    TARV_OS_IOS = 1,  // "IOS_ALLOW_CONTRY_CODE", "IOS_DENY_CONTRY_CODE", "iOS_APPID"
};

// The extension appended to every image address.
enum TARV_IMGTYPE : uint8_t {
    TARV_IMGTYPE_WEBP = 0,  // ".webp"
    TARV_IMGTYPE_PNG = 1,   // ".png"
};

// The screen's layout and the background it takes.
enum TARV_SCREEN : uint8_t {
    TARV_SCREEN_ROW = 0,  // "BG_IMG_URL_ROW"; 2 rows of 6 icons
    TARV_SCREEN_COL = 1,  // "BG_IMG_URL_COL"; 4 rows of 3 icons
};

// One promoted app.
struct _IconInfo {
    // While loading: 1 once the icon's file is local. Once ready: 1 when the
    // app is installed on this device.
    int state = 0;
    std::string path;     // the icon's address until its file is local, then the local file
    std::string package;  // the app's store id
};

// One piece of screen art.
struct _etcInfo {
    int state = 0;     // 1 once the file is local
    std::string path;  // the address, then the local file
};

// The art slots, in the order of g_etcInfo.
enum MoreEtcSlot : char {
    MORE_ETC_BG = 0,
    MORE_ETC_GOTIT = 1,     // drawn on installed apps
    MORE_ETC_ICONBACK = 2,  // the frame behind each icon
    MORE_ETC_MORE = 3,
    MORE_ETC_START = 4,
    MORE_ETC_CLOSE = 5,
};
constexpr int kMoreEtcCount = 6;
extern _etcInfo g_etcInfo[kMoreEtcCount];

// The local files of the six art slots, for the screen.
struct _MoreEtcImgInfo {
    std::string bg;
    std::string gotit;
    std::string iconBack;
    std::string more;
    std::string start;
    std::string close;
};

// What a catalogue text says, read without touching files or the network.
struct MoreCatalogue {
    struct App {
        std::string package;
        std::string icon;  // the address without the extension
    };
    bool valid = false;   // the text is a JSON object
    bool denied = false;  // this app shows no promotion ("DENY_APPID"); nothing further is read
    int16_t rate = 10;
    // The art addresses by slot, up to the first "empty" one, which stops the
    // reading (no later slot and no app is read then).
    std::vector<std::string> etcUrls;
    std::vector<App> apps;  // the entries taken for this country, in catalogue order
};

class MoreManager : public engine::Ref {
public:
    // The icons a screen shows.
    static constexpr int kIconCount = 12;
    // The entries of a catalogue's "PACKAGE" that are read; the rest are left
    // out, as if the catalogue ended there.
    static constexpr int kMaxEntries = 256;
    // A downloaded image with a side over this many pixels is refused, as a
    // failed download is.
    static constexpr int kMaxImageSide = 2048;
    // The bytes a catalogue's downloads may keep in all; the file that would
    // pass it, and every one after it, is refused as a failed download.
    static constexpr size_t kMaxCatalogueBytes = size_t{32} << 20;

    static MoreManager* getInstance();
    // Releases the instance; the next getInstance makes a new one.
    static void closeInstance();

    // Whether to show the promotion screen now. The first question after a
    // catalogue starts rolls the launch chance (and uses it up, whatever the
    // state then); every later one answers whether the data is ready.
    bool isMoreViewOk();
    // When ready: twelve icons in a new random order and the six art files.
    void getIconlist(_IconInfo (&icons)[kIconCount], _MoreEtcImgInfo& etc);

    // A new catalogue: forgets the last one and fetches `url`. `country` may be null.
    void connect_cdn(TARV_OS os, TARV_IMGTYPE type, TARV_SCREEN screen, const char* package, const char* country,
                     const char* url, bool disabled);
    // Reads a catalogue text and starts the downloads it names.
    void setMoreJson(std::string text);
    static MoreCatalogue readCatalogue(const std::string& text, TARV_OS os, TARV_SCREEN screen,
                                       const std::string& ownPackage, const std::string& country);
    // Starts art slot `slot` (0..5): a file already there, or a download.
    void setEtcProc(char slot);
    // Once every file is local: checks that each loads as an image, marks the
    // installed apps and sets isReady. Once ready, further runs do nothing.
    void package_install_check();
    // A package reported installed on the device.
    void addInstalledPackage(std::string package);

    // Whether the file opens for reading.
    static bool is_exist_file(const std::string& path);
    // Same length and the same characters once lower-cased.
    static bool iequals(std::string_view a, std::string_view b);
    // Appends the pieces of `text` between delimiters (an empty text gives
    // none, a delimiter at the end adds none; pieces are not trimmed).
    static void parse(std::vector<std::string>& out, const std::string& text, char delimiter);
    // Whether one of the pieces `parse` would give satisfies `match`; the
    // pieces are looked at in place, so a long list costs no memory.
    static bool anyPiece(std::string_view text, char delimiter, const std::function<bool(std::string_view)>& match);
    // Where a file fetched from `url` is kept: the writable directory and the
    // address's part after its last '/'. Empty when that name is unsafe (empty,
    // with a NUL, a control character, '/', '\' or "..", or one of the
    // player's own files), which counts as that file's failure.
    static std::string localFileFor(const std::string& url);
    // Whether a country-list piece names `country`: the first two characters
    // of both, without regard to case.
    static bool countryMatches(std::string_view piece, std::string_view country);

    TARV_OS os = TARV_OS_AOS;
    TARV_SCREEN screen = TARV_SCREEN_COL;
    int16_t rate = 10;  // percent chance of the screen at launch
    bool isReady = false;
    bool isFirstCheck = true;
    bool isDisabled = false;  // the host's switch against the launch show
    int16_t iconDoneCount = 0;
    int16_t etcDoneCount = 0;
    std::string imgExt;
    std::string ownPackage;
    std::string countryCode;
    std::vector<_IconInfo> iconList;
    std::vector<std::string> installedList;

private:
    static MoreManager* m_Instance;

    void send(const std::string& url, void (MoreManager::*handler)(const engine::HttpResponse&));
    // Fetches an art piece or icon, once per address and catalogue; its reply
    // serves every art slot and icon of that address.
    void download(const std::string& url);
    void onCatalogue(const engine::HttpResponse& response);
    void onDownload(const engine::HttpResponse& response);
    // The local file a reply was written to; empty when it failed, was
    // refused or could not be written.
    std::string keepReply(const engine::HttpResponse& response);
    bool allIconsLocal() const;

    std::unordered_set<std::string> requested;  // the addresses this catalogue has fetched
    size_t keptBytes = 0;                       // what this catalogue's downloads have written
    bool downloadsStopped = false;              // past kMaxCatalogueBytes: every later file is refused
};

/*
 * Fetches a cross-promotion catalogue, caches its art and icons as local files, and tells the
 * screen when all of it can be shown. connect_cdn resets the state and requests the catalogue; its
 * reply goes through onCatalogue to setMoreJson, which uses cached files and downloads the others.
 * Each stored download leads to package_install_check, which sets isReady once all images are
 * local and load. The art slots live in the global g_etcInfo, the icons in iconList. The host's
 * calls enter at the end of the code and act on the engine's thread.
 */
#include "frontend/MoreManager.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "engine/base/crt.h"
#include "engine/base/log.h"
#include "engine/net/http_client.h"
#include "engine/nodes/image.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/jni_export.h"
#include "engine/platform/jni_helper.h"
#include "engine/scene/engine_thread.h"

// One entry per art slot. Its path first holds the address to fetch and is replaced by the local
// file's path once that exists, when state becomes 1. The array is global, so it outlives the
// manager, and connect_cdn clears it for each new catalogue.
_etcInfo g_etcInfo[kMoreEtcCount];

MoreManager* MoreManager::m_Instance = nullptr;

namespace {

// The word has two sources: a catalogue may write it to say "nothing here", and TextOf returns it
// for a missing member. Readers therefore need a single test for both.
constexpr const char* kEmpty = "empty";

// The files of the player that a download must never replace.
constexpr const char* kOwnFiles[] = {"userInfo.json", "hardwareInfo.json", "UUID", "keyvalue.xml"};

// The catalogue keys of each art slot; slot 0 depends on the screen.
constexpr const char* kEtcKeys[kMoreEtcCount] = {nullptr,        "GOTIT_IMG_URL", "ICONBACK_IMG_URL",
                                                 "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"};

struct EntryKeys {
    const char* allow;
    const char* deny;
    const char* package;
};

// Any value other than TARV_OS_IOS gets the AOS names.
EntryKeys KeysFor(TARV_OS os) {
    if (os == TARV_OS_IOS) return {"IOS_ALLOW_CONTRY_CODE", "IOS_DENY_CONTRY_CODE", "iOS_APPID"};
    return {"AOS_ALLOW_CONTRY_CODE", "AOS_DENY_CONTRY_CODE", "AOS_PACKAGE"};
}

// A text member, or "empty" when it is absent or not a text.
std::string TextOf(const Json::Value& object, const char* key) {
    // The isObject test comes first because find may only be used on an object or a null value,
    // and an entry of the package array can be of any type.
    const Json::Value* value =
        object.isObject() ? object.find(key, key + std::char_traits<char>::length(key)) : nullptr;
    return value && value->isString() ? value->asString() : kEmpty;
}

// "RATE": a whole number clamped to 0..100, however large (an integer too
// large for 64 bits reads as a real); a fraction or another type reads as 10.
int16_t RateOf(const Json::Value& root) {
    const Json::Value* value = root.find("RATE", "RATE" + 4);
    if (!value) return 10;
    // For example 250 gives 100, -5 gives 0, 1e30 gives 100 through the real branch, and 12.5 or
    // the text "50" gives 10.
    if (value->isInt64()) return static_cast<int16_t>(std::clamp<Json::Int64>(value->asInt64(), 0, 100));
    if (value->isUInt64()) return 100;
    if (value->isDouble()) {
        const double rate = value->asDouble();
        if (std::isfinite(rate) && std::trunc(rate) == rate) return static_cast<int16_t>(std::clamp(rate, 0.0, 100.0));
    }
    return 10;
}

bool IsSentinel(const std::string& text) { return text.empty() || MoreManager::iequals(text, kEmpty); }

// A country list takes part unless it is "empty", "" or "all".
bool IsActiveList(const std::string& text) { return !IsSentinel(text) && !MoreManager::iequals(text, "all"); }

bool AnyPieceMatches(const std::string& list, const std::string& country) {
    return MoreManager::anyPiece(
        list, '|', [&country](std::string_view piece) { return MoreManager::countryMatches(piece, country); });
}

bool TooLarge(const engine::Image& image) {
    return image.width() > MoreManager::kMaxImageSide || image.height() > MoreManager::kMaxImageSide;
}

// Whether a file the manager downloaded loads as an image it may show.
bool LoadsAsImage(const std::string& path) {
    engine::Image image;
    return image.load(path) && !TooLarge(image);
}

// The name gets appended to the writable folder, so it must not lead out of it or hit one of the
// player's own files. The bytes are read as unsigned; as signed values, those of a UTF-8 name
// above 0x7f would be negative and be refused as control characters.
bool SafeFileName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    }
    return std::none_of(std::begin(kOwnFiles), std::end(kOwnFiles), [&name](const char* own) { return name == own; });
}

}  // namespace

// ---- The instance ----

MoreManager* MoreManager::getInstance() {
    // The nothrow form yields null when memory runs out, so callers test the result. After
    // closeInstance the next call builds a new manager.
    if (!m_Instance) m_Instance = new (std::nothrow) MoreManager();
    return m_Instance;
}

void MoreManager::closeInstance() {
    if (!m_Instance) return;
    m_Instance->release();
    m_Instance = nullptr;
}

// ---- Helpers ----

bool MoreManager::is_exist_file(const std::string& path) {
    // Only a regular file that opens counts; a FIFO or a folder under the
    // name is no cached file (and the open never waits on it).
    return engine::FileUtils::exists(path);
}

// The sizes are compared first because std::equal gets no end for b and would read past a shorter
// one. The characters are taken as unsigned because std::tolower is not defined for negative
// values other than EOF.
bool MoreManager::iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Stops at the first piece that matches. "a||b" gives "a", "" and "b", while "a|" gives just "a",
// because the loop ends once start reaches the size. An empty text has no pieces and so never
// matches.
bool MoreManager::anyPiece(std::string_view text, char delimiter, const std::function<bool(std::string_view)>& match) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) end = text.size();
        if (match(text.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

void MoreManager::parse(std::vector<std::string>& out, const std::string& text, char delimiter) {
    anyPiece(text, delimiter, [&out](std::string_view piece) {
        out.emplace_back(piece);
        // Returning false tells anyPiece to go on, so every piece is collected.
        return false;
    });
}

// An address ending in "/art/icon.webp" maps to "icon.webp" in the writable folder. An empty
// result means the name was refused, as it is for an address that ends in a slash, and callers
// must check for it.
std::string MoreManager::localFileFor(const std::string& url) {
    const size_t slash = url.rfind('/');
    const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    if (!SafeFileName(name)) return {};
    return engine::FileUtils::writablePath() + name;
}

bool MoreManager::countryMatches(std::string_view piece, std::string_view country) {
    // At most two characters of each side count, ignoring case: "KR" matches "kr", and "USA"
    // matches "us". A piece of one letter does not match a longer code, because the sizes differ.
    return iequals(piece.substr(0, 2), country.substr(0, 2));
}

// ---- A catalogue ----

void MoreManager::connect_cdn(TARV_OS os_, TARV_IMGTYPE type, TARV_SCREEN screen_, const char* package,
                              const char* country, const char* url, bool disabled) {
    // Everything counted for an earlier catalogue is cleared before the new request goes out, and
    // isFirstCheck allows a new draw. installedList is kept, since the host reports those packages
    // separately and they apply to any catalogue.
    isReady = false;
    isFirstCheck = true;
    isDisabled = disabled;
    rate = 10;
    iconDoneCount = 0;
    etcDoneCount = 0;
    iconList.clear();
    for (_etcInfo& etc : g_etcInfo) etc = {};
    requested.clear();
    keptBytes = 0;
    downloadsStopped = false;

    os = os_;
    screen = screen_;
    imgExt = type == TARV_IMGTYPE_WEBP ? ".webp" : ".png";
    ownPackage = package ? package : "";
    countryCode = country ? country : "";
    send(url ? url : "", &MoreManager::onCatalogue);
}

void MoreManager::send(const std::string& url, void (MoreManager::*handler)(const engine::HttpResponse&)) {
    engine::HttpRequest* request =
        engine::HttpRequest::create(url, [this, handler](const engine::HttpResponse& r) { (this->*handler)(r); });
    if (!request) return;
    request->setOwner(this);
    engine::HttpClient::instance().send(request);
}

void MoreManager::download(const std::string& url) {
    // insert reports true only for an address not yet asked for, so art shared by several entries
    // is fetched once; onDownload then updates all entries that wait for it.
    if (requested.insert(url).second) send(url, &MoreManager::onDownload);
}

void MoreManager::onCatalogue(const engine::HttpResponse& response) {
    if (!response.succeeded() || response.status() != 200) return;
    const engine::Bytes& body = response.body();
    // The text ends at the first zero byte, or at the end of the body when there is none.
    const auto end = std::find(body.begin(), body.end(), uint8_t{0});
    setMoreJson(std::string(body.begin(), end));
}

// Works from its arguments alone and leaves the manager unchanged; setMoreJson applies the result.
// An early return hands back what was read so far, so the caller has to look at valid, then
// denied, then the art list, before it relies on the apps.
MoreCatalogue MoreManager::readCatalogue(const std::string& text, TARV_OS os, TARV_SCREEN screen,
                                         const std::string& ownPackage, const std::string& country) {
    MoreCatalogue catalogue;
    Json::Value root;
    {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        bool parsed = false;
        // The reader throws for input nested deeper than its limit.
        try {
            parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
        } catch (const std::exception&) {
            parsed = false;
        }
        if (!parsed || !root.isObject()) return catalogue;
    }
    catalogue.valid = true;

    const std::string denied = TextOf(root, "DENY_APPID");
    if (!IsSentinel(denied)) {
        // When the running app itself is on the list, neither rate, art nor apps are read.
        catalogue.denied = anyPiece(denied, '|', [&ownPackage](std::string_view p) { return iequals(p, ownPackage); });
        if (catalogue.denied) return catalogue;
    }

    catalogue.rate = RateOf(root);

    for (int slot = 0; slot < kMoreEtcCount; ++slot) {
        const char* key = slot != MORE_ETC_BG         ? kEtcKeys[slot]
                          : screen == TARV_SCREEN_ROW ? "BG_IMG_URL_ROW"
                                                      : "BG_IMG_URL_COL";
        catalogue.etcUrls.push_back(TextOf(root, key));
        // The position in etcUrls is the slot number, so the reading stops at the first missing
        // piece instead of skipping it. The "empty" left at the end is what setMoreJson
        // recognises.
        if (iequals(catalogue.etcUrls.back(), kEmpty)) return catalogue;
    }

    const EntryKeys keys = KeysFor(os);
    const Json::Value* packages = root.find("PACKAGE", "PACKAGE" + 7);
    if (!packages || !packages->isArray()) return catalogue;
    int entries = 0;
    for (const Json::Value& entry : *packages) {
        // The count covers every entry looked at, including those dropped below, so it limits the
        // work done and not the number of apps taken.
        if (entries++ == kMaxEntries) {
            engine::log("MoreManager: only the first %d of the catalogue's %u entries are read", kMaxEntries,
                        packages->size());
            break;
        }
        const std::string allow = TextOf(entry, keys.allow);
        const std::string deny = TextOf(entry, keys.deny);
        std::string package = TextOf(entry, keys.package);
        std::string icon = TextOf(entry, "IMG_URL");
        if (IsSentinel(package) || IsSentinel(icon)) continue;
        const bool allowActive = IsActiveList(allow);
        const bool denyActive = IsActiveList(deny);
        // Without a country neither list can be checked, so an entry with an active list is
        // dropped. Even an entry that merely denies "KR" is left out, while one without active
        // lists stays.
        if (country.empty() && (allowActive || denyActive)) continue;
        if (iequals(package, ownPackage)) continue;
        bool taken = true;
        // An active allow list decides alone and the deny list is then not read: allow "KR|US"
        // with deny "US" still takes the entry for "us".
        if (allowActive) taken = AnyPieceMatches(allow, country);
        else if (denyActive) taken = !AnyPieceMatches(deny, country);
        if (taken) catalogue.apps.push_back({std::move(package), std::move(icon)});
    }
    return catalogue;
}

void MoreManager::setMoreJson(std::string text) {
    const MoreCatalogue catalogue = readCatalogue(text, os, screen, ownPackage, countryCode);
    if (!catalogue.valid) {
        engine::log("MoreManager: the catalogue is not a JSON object");
        return;
    }
    if (catalogue.denied) return;
    rate = catalogue.rate;

    for (size_t slot = 0; slot < catalogue.etcUrls.size(); ++slot) {
        g_etcInfo[slot].path = catalogue.etcUrls[slot];
        // Stopping here leaves this slot uncounted and the icon list empty, so this catalogue does
        // not become ready.
        if (iequals(g_etcInfo[slot].path, kEmpty)) return;
        setEtcProc(static_cast<char>(slot));
    }

    for (const MoreCatalogue::App& app : catalogue.apps) {
        _IconInfo info;
        info.package = app.package;
        // The catalogue gives the icon's address without an extension; the image type chosen in
        // connect_cdn supplies it.
        const std::string iconUrl = app.icon + imgExt;
        const std::string local = localFileFor(iconUrl);
        if (!local.empty() && is_exist_file(local)) {
            info.state = 1;
            info.path = local;
        } else {
            info.path = iconUrl;
        }
        iconList.push_back(std::move(info));
    }

    // This is a second pass so that the list is complete before any icon is requested.
    // allIconsLocal then compares against the final size, and a reply finds every entry that
    // shares its address.
    for (const _IconInfo& icon : iconList) {
        if (icon.state == 1) {
            ++iconDoneCount;
        } else if (!localFileFor(icon.path).empty()) {
            download(icon.path);
        }
    }
    // With every icon already cached no icon reply will arrive to start the check, so it is
    // started here. If art is still on its way, the check returns early and the art's reply starts
    // it again.
    if (allIconsLocal()) package_install_check();
}

void MoreManager::setEtcProc(char slot) {
    if (slot < 0 || slot >= kMoreEtcCount) return;
    _etcInfo& etc = g_etcInfo[static_cast<int>(slot)];
    etc.path += imgExt;
    const std::string local = localFileFor(etc.path);
    if (local.empty()) return;  // an unsafe name: this slot never becomes local
    if (is_exist_file(local)) {
        ++etcDoneCount;
        etc.path = local;
        etc.state = 1;
        return;
    }
    download(etc.path);
}

bool MoreManager::allIconsLocal() const {
    // Two conditions must hold: no icon is still waiting, and there are enough to fill the screen.
    // With twelve places, 11 local icons out of 11 are too few, and 14 out of 15 are not complete.
    return iconDoneCount == static_cast<int>(iconList.size()) && iconDoneCount >= kIconCount;
}

// ---- Downloads ----

std::string MoreManager::keepReply(const engine::HttpResponse& response) {
    if (!response.succeeded() || response.status() != 200) return {};
    const std::string local = localFileFor(response.url());
    if (local.empty() || downloadsStopped) return {};
    const engine::Bytes& body = response.body();
    // Loading for the size reads the header alone: nothing is decoded.
    engine::Image image;
    // Only the size is judged here. Bytes that do not load as an image at all pass this test and
    // are caught later by package_install_check.
    if (image.loadFromBytes(body) && TooLarge(image)) {
        engine::log("MoreManager: %s is %d x %d px, more than %d a side", response.url().c_str(), image.width(),
                    image.height(), kMaxImageSide);
        return {};
    }
    // keptBytes grows only after this test, so it never passes the limit and the unsigned
    // subtraction cannot wrap. With 10 bytes left, a body of 11 is refused, and downloadsStopped
    // then turns away smaller ones too.
    if (body.size() > kMaxCatalogueBytes - keptBytes) {
        downloadsStopped = true;
        engine::log("MoreManager: the catalogue's downloads pass %zu bytes; the rest are refused", kMaxCatalogueBytes);
        return {};
    }
    if (!engine::FileUtils::writeData(local, body)) return {};
    // Counted after the write, so a body that could not be stored does not use up the allowance.
    keptBytes += body.size();
    return local;
}

void MoreManager::onDownload(const engine::HttpResponse& response) {
    const std::string local = keepReply(response);
    if (local.empty()) return;
    for (_etcInfo& etc : g_etcInfo) {
        // The loops run on after a match, because several slots or icons may wait for the same
        // address. Once the path is replaced by the local one, a repeated reply no longer matches
        // and is not counted twice.
        if (etc.path != response.url()) continue;
        etc.state = 1;
        etc.path = local;
        ++etcDoneCount;
    }
    for (_IconInfo& icon : iconList) {
        if (icon.path != response.url()) continue;
        icon.path = local;
        icon.state = 1;
        ++iconDoneCount;
    }
    // It goes on only once every art piece and icon is local.
    package_install_check();
}

// ---- Readiness ----

void MoreManager::package_install_check() {
    if (isReady) return;  // once per catalogue: late replies keep the installed marks
    if (etcDoneCount != kMoreEtcCount || !allIconsLocal()) return;

    for (_etcInfo& etc : g_etcInfo) {
        if (etc.path.empty()) return;
        if (!LoadsAsImage(etc.path)) {
            // Removing the file means that the next catalogue does not find it in the cache and
            // downloads it again. The cleared path keeps the present catalogue from becoming
            // ready.
            engine::FileUtils::remove(etc.path);
            etc.path.clear();
            etc.state = 0;
            return;
        }
    }
    int counted = 0;
    for (_IconInfo& icon : iconList) {
        // The meaning of state changes here. Until now 1 meant that the icon is local, and that is
        // tallied in counted; from here on 1 marks an app that is already installed, which the
        // loop further down sets.
        if (icon.state == 1) ++counted;
        icon.state = 0;
        if (icon.path.empty()) return;
        if (!LoadsAsImage(icon.path)) {
            engine::FileUtils::remove(icon.path);
            icon.path.clear();
            return;
        }
    }
    const bool allArt =
        std::all_of(std::begin(g_etcInfo), std::end(g_etcInfo), [](const _etcInfo& etc) { return etc.state == 1; });
    if (counted != static_cast<int>(iconList.size()) || !allArt) return;
    for (const std::string& installed : installedList) {
        for (_IconInfo& icon : iconList) {
            if (iequals(installed, icon.package)) icon.state = 1;
        }
    }
    isReady = true;
}

void MoreManager::addInstalledPackage(std::string package) { installedList.push_back(std::move(package)); }

// ---- What the screen asks ----

bool MoreManager::isMoreViewOk() {
    // Only the first question after connect_cdn draws by chance. Asking before the catalogue is
    // ready uses up that question as well, and later ones are answered by isReady alone.
    if (!isFirstCheck) return isReady;
    isFirstCheck = false;
    if (isDisabled || !isReady) return false;
    engine::crt::srand48(static_cast<long>(engine::crt::time()));
    const long r = engine::crt::lrand48() % 100;
    // r runs from 0 to 99, so a rate of 10 passes for r = 0 to 9, which is 10 cases in 100. A rate
    // of 0 never passes and 100 always does.
    return r + 1 <= rate;
}

void MoreManager::getIconlist(_IconInfo (&icons)[kIconCount], _MoreEtcImgInfo& etc) {
    // When the catalogue is not ready, both outputs stay as the caller passed them.
    if (!isReady) return;
    etc.bg = g_etcInfo[MORE_ETC_BG].path;
    etc.gotit = g_etcInfo[MORE_ETC_GOTIT].path;
    etc.iconBack = g_etcInfo[MORE_ETC_ICONBACK].path;
    etc.more = g_etcInfo[MORE_ETC_MORE].path;
    etc.start = g_etcInfo[MORE_ETC_START].path;
    etc.close = g_etcInfo[MORE_ETC_CLOSE].path;

    engine::crt::srand48(static_cast<long>(engine::crt::time()));
    // The whole order is drawn, one draw per icon of the list; the first twelve are shown.
    std::vector<size_t> left(iconList.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    for (size_t i = 0; !left.empty(); ++i) {
        // left holds the indices not drawn yet, and each pick is erased, so no icon appears twice.
        // isReady guarantees at least kIconCount icons, so every place in the output is filled.
        const size_t r = static_cast<size_t>(engine::crt::lrand48()) % left.size();
        if (i < static_cast<size_t>(kIconCount)) icons[i] = iconList[left[r]];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(r));
    }
}

// ---- The host's cross-promotion class ----

namespace {

// The text of a Java string, or nothing for null.
std::optional<std::string> TextOrMissing(JNIEnv* env, jstring text) {
    if (!text) return std::nullopt;
    return engine::JniHelper::toUTF8(env, text);
}

}  // namespace

// Both take their arguments out of the Java values on the calling thread and
// act on the engine's thread: at once when called there, else at the start of
// its next frame, as the host's other calls do.
ENGINE_JNI_EXPORT jint JNICALL Java_com_tarvelo_util_MoreManager_NativeMoreSet(JNIEnv* env, jobject, jstring storeKey,
                                                                               jstring imageType, jstring country,
                                                                               jstring package, jstring url,
                                                                               jint screen, jint disabled) {
    // The texts are copied out first because the Java references are valid only on this thread and
    // during this call.
    const std::optional<std::string> key = TextOrMissing(env, storeKey);
    const std::optional<std::string> type = TextOrMissing(env, imageType);
    std::optional<std::string> where = TextOrMissing(env, country);
    std::optional<std::string> own = TextOrMissing(env, package);
    std::optional<std::string> address = TextOrMissing(env, url);
    // The country is the one text that may be missing; it travels on as null and connect_cdn turns
    // it into an empty code. Any other missing text ends the call before anything is started.
    if (!key || !type || !own || !address) return 0;
    TARV_OS os;
    if (*key == "AOS_PACKAGE") os = TARV_OS_AOS;
    else if (*key == "iOS_APPID") os = TARV_OS_IOS;
    else return 0;
    TARV_IMGTYPE imgType;
    if (*type == "webp") imgType = TARV_IMGTYPE_WEBP;
    else if (*type == "png") imgType = TARV_IMGTYPE_PNG;
    else return 0;
    const TARV_SCREEN layout = screen != 0 ? TARV_SCREEN_COL : TARV_SCREEN_ROW;
    // What waits for the engine's frame counts against the hand-over's bytes.
    const size_t bytes = own->size() + (where ? where->size() : 0) + address->size();
    // The task owns its strings, so the c_str pointers stay valid while connect_cdn copies them.
    // The manager is fetched inside the task, so it is also created on the engine's thread.
    engine::EngineThread::run(
        [os, imgType, layout, own = std::move(*own), where = std::move(where), address = std::move(*address),
         off = disabled == 1] {
            if (MoreManager* manager = MoreManager::getInstance())
                manager->connect_cdn(os, imgType, layout, own.c_str(), where ? where->c_str() : nullptr,
                                     address.c_str(), off);
        },
        bytes);
    return 0;
}

ENGINE_JNI_EXPORT void JNICALL Java_com_tarvelo_util_MoreManager_NativeInstallPackage(JNIEnv* env, jobject,
                                                                                      jstring package) {
    std::optional<std::string> installed = TextOrMissing(env, package);
    if (!installed) return;
    // The size is taken before the text is moved into the task, since a moved-from string no
    // longer tells it.
    const size_t bytes = installed->size();
    engine::EngineThread::run(
        [installed = std::move(*installed)]() mutable {
            if (MoreManager* manager = MoreManager::getInstance()) manager->addInstalledPackage(std::move(installed));
        },
        bytes);
}

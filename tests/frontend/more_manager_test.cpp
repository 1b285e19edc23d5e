// The cross-promotion data manager against a catalogue server of the test's
// own on 127.0.0.1: a whole catalogue to readiness, the country filter, every
// failure that keeps the promotion hidden, hostile catalogues, replies in any
// order and late, files already cached, the show decision and the draw.

#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/crt.h"
#include "engine/headless/harness.h"
#include "engine/headless/log_capture.h"
#include "engine/net/http_client.h"
#include "engine/nodes/image.h"
#include "engine/platform/file_utils.h"
#include "frontend/MoreManager.h"
#include "promo_fixture.h"
#include "support/fifo_watch.h"

namespace {

namespace fs = std::filesystem;
using promotest::JsonText;
using promotest::kOwnPackage;
using promotest::PromoApp;
using promotest::PromoApps;
using promotest::PromoServer;
using promotest::Reply;
using testsupport::LoopbackHttpServer;

// The C library's draws, chosen by the test: lrand48 hands out the queued
// values (then 0), and every seed is kept.
class ScriptedCrt : public engine::CrtSource {
public:
    // The 32-bit generator is left inert: a seed given here is not recorded, so the tests see only
    // what goes through srand48 and lrand48.
    void srand(unsigned) override {}
    int rand() override { return 0; }
    void srand48(long seed) override { seeds.push_back(seed); }
    long lrand48() override {
        ++drawCount;
        // With an empty queue the draw is still counted and yields 0, which in a shuffle means the
        // first of the indexes left. Tests can therefore queue just the draws they care about.
        if (draws.empty()) return 0;
        const long v = draws.front();
        draws.pop_front();
        return v;
    }
    // A fixed clock makes a seed taken from the time predictable; the launch chance test expects
    // exactly this number.
    std::time_t time() override { return 1'700'000'000; }
    std::deque<long> draws;
    std::vector<long> seeds;
    int drawCount = 0;
};

// The manager is a singleton and would carry its state from one test into the next, so it is
// closed on both sides of each test. The members' order matters as well: server is a reference
// into promo and must be declared after it.
class MoreManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MoreManager::closeInstance();
        engine::crt::setSource(&crt);
        ASSERT_TRUE(promo.server.running());
    }
    void TearDown() override {
        // The source is a member of this fixture and dies with it, so the engine must let go of
        // the pointer before that happens.
        engine::crt::setSource(nullptr);
        MoreManager::closeInstance();
    }

    static MoreManager* more() { return MoreManager::getInstance(); }
    // A new manager and an empty player's folder: no file of an earlier case is cached.
    static void Afresh() {
        MoreManager::closeInstance();
        fs::remove_all(engine::FileUtils::writablePath());
        fs::create_directories(engine::FileUtils::writablePath());
    }

    void start(const Json::Value& root, const char* country = "kr", TARV_SCREEN screen = TARV_SCREEN_COL) {
        promo.Start(root, country, screen);
    }
    // Takes the catalogue as raw text, for contents that a Json::Value could not hold, such as
    // broken JSON, zero bytes or oversized numbers.
    void start(const std::string& text) { promo.Start(text); }

    // A failed ASSERT leaves only this helper, not the test that called it: the failure is
    // recorded and the test runs on.
    void settle() { ASSERT_TRUE(h.waitForHttp(20)); }
    // Runs frames until `done`, at most a few seconds of real time.
    void until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            // The short sleep gives the server real time to answer, and the step lets the client
            // hand over what has arrived. Without the step no reply would reach the manager.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h.step();
        }
    }

    std::vector<std::string> packages() const {
        std::vector<std::string> out;
        for (const _IconInfo& i : more()->iconList) out.push_back(i.package);
        return out;
    }
    std::string local(const std::string& name) const { return engine::FileUtils::writablePath() + name; }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // What the server sends for each icon, and for a background.
    const std::string icon = PromoServer::Png(PromoServer::kIconSize);
    const std::string background = PromoServer::Png({72, 128});

    engine::testing::Harness h;
    PromoServer promo;
    LoopbackHttpServer& server = promo.server;
    ScriptedCrt crt;
};

TEST_F(MoreManagerTest, AWholeCatalogueBecomesReadyWithItsFilesWrittenAndReusedLater) {
    std::vector<PromoApp> apps = PromoApps(13);
    // Fourteen entries go into the catalogue and thirteen must come out, since the entry with this
    // app's own package is dropped.
    apps.push_back({kOwnPackage});  // this app's own entry is never taken
    promo.ServeFiles(apps);
    // Reported before the catalogue is read, because the installed marks are set at that reading.
    // The capitals check that packages are compared without regard to case.
    more()->addInstalledPackage("COM.OTHER.APP3");
    start(promo.Catalogue(apps), "kr");
    settle();

    ASSERT_TRUE(more()->isReady);
    ASSERT_EQ(more()->iconList.size(), 13u);
    for (const _IconInfo& i : more()->iconList) {
        EXPECT_EQ(i.path, local(i.package + ".webp"));
        EXPECT_EQ(read(i.path), icon);
        EXPECT_EQ(i.state, i.package == "com.other.app3" ? 1 : 0) << i.package << ": installed apps are marked";
    }
    // The names stand in the order of the slots in g_etcInfo, so a reordering of the slots must be
    // followed here. Slot 0 is the background and depends on the screen given to start().
    const std::string artNames[] = {"bg_col", "gotit", "iconback", "more", "start", "close"};
    for (int slot = 0; slot < kMoreEtcCount; ++slot) {
        EXPECT_EQ(g_etcInfo[slot].state, 1);
        EXPECT_EQ(g_etcInfo[slot].path, local(artNames[slot] + ".webp"));
        EXPECT_TRUE(engine::Image().load(g_etcInfo[slot].path));
    }
    EXPECT_EQ(server.hits("/art/bg_row.webp"), 0) << "the column screen takes the column background";
    EXPECT_EQ(more()->rate, 100);

    // A package reported after readiness is marked only by the next catalogue.
    more()->addInstalledPackage("com.other.app5");
    EXPECT_EQ(more()->iconList[5].state, 0);

    // The next launch finds the files: only the catalogue is fetched, though
    // the server now has other images under the same names.
    MoreManager::closeInstance();
    promo.ServeFiles(apps);
    for (const PromoApp& app : apps) server.route("/icon/" + app.package + ".webp", Reply("changed"));
    // The server's list of requests keeps growing over both launches, so the second launch is
    // measured by its growth: one request, the catalogue.
    const size_t before = server.requested().size();
    // The new instance is told of the package again, this time ahead of its catalogue, so entry 5
    // now gets the mark it lacked above.
    more()->addInstalledPackage("com.other.app5");
    start(promo.Catalogue(apps), "kr");
    settle();
    EXPECT_TRUE(more()->isReady);
    EXPECT_EQ(server.requested().size(), before + 1);
    EXPECT_EQ(more()->iconList[5].state, 1);
    EXPECT_EQ(read(local("com.other.app0.webp")), icon);
}

// A FIFO or a folder under the name of a cached file is no cached file: the
// manager neither waits on it nor takes it, and fetches that file instead.
TEST_F(MoreManagerTest, OnlyARegularFileCountsAsCached) {
    const std::vector<PromoApp> apps = PromoApps(12);
    promo.ServeFiles(apps);
    fs::create_directories(engine::FileUtils::writablePath());
    // A folder takes the place of an icon file and, below, a FIFO that of an art file. Opening a
    // FIFO for reading blocks until a writer comes, so a manager that simply opened it would hang
    // the frame.
    fs::create_directory(local("com.other.app2.webp"));
    testsupport::FifoWatch fifo(local("start.webp"));
    ASSERT_TRUE(fifo.made());
    start(promo.Catalogue(apps));
    settle();
    EXPECT_FALSE(fifo.stop()) << "the manager waited on the FIFO";
    EXPECT_EQ(server.hits("/art/start.webp"), 1);
    EXPECT_EQ(server.hits("/icon/com.other.app2.webp"), 1);
    // The download has replaced the FIFO with a regular file. The folder is different: its icon
    // was requested once, but the name still does not count as an existing file.
    EXPECT_TRUE(fs::is_regular_file(local("start.webp")));
    EXPECT_EQ(g_etcInfo[4].path, local("start.webp"));
    EXPECT_FALSE(MoreManager::is_exist_file(local("com.other.app2.webp")));
}

TEST_F(MoreManagerTest, TwelveAppsAreEnoughAndElevenAreNot) {
    for (int n : {12, 11}) {
        SCOPED_TRACE(n);
        MoreManager::closeInstance();
        // Each round has its own package prefix, so the icons cached by the round of twelve cannot
        // serve the round of eleven.
        const std::vector<PromoApp> apps = PromoApps(n, "com.n" + std::to_string(n) + ".app");
        promo.ServeFiles(apps);
        start(promo.Catalogue(apps));
        settle();
        EXPECT_EQ(more()->isReady, n == 12);
        // All eleven icons were completed, so the number of apps alone is what keeps the manager
        // from being ready.
        EXPECT_EQ(more()->iconDoneCount, n);
    }
}

TEST_F(MoreManagerTest, TheCountryDecidesWhichEntriesAreTaken) {
    struct Case {
        const char* country;
        std::vector<PromoApp> apps;
        std::vector<std::string> taken;
    };
    // Each app is a package, its allow list and its deny list. "KRW" and "krx" match the country
    // "kr", while "k" does not, and "kr" does not match the country "k"; this fits a comparison of
    // each piece's first two letters. An allow list that names the country wins over the deny
    // list, as "b" in the second row shows, but an allow list of "all" still gives way to it, as
    // "d" in the third row shows.
    const Case cases[] = {
        {"", {{"a", "all", "empty"}, {"b", "", "EMPTY"}, {"c", "kr", "empty"}, {"d", "all", "jp"}}, {"a", "b"}},
        {"kr", {{"a", "jp|KRW", "empty"}, {"b", "krx", "kr"}, {"c", "jp|us", "empty"}}, {"a", "b"}},
        {"kr", {{"a", "k", "empty"}, {"b", "||", "empty"}, {"c", "all", "k|"}, {"d", "all", "us|Kr"}}, {"c"}},
        {"KR", {{"a", "empty", "us|jp"}, {"b", "all", "all"}, {"c", "all", "kr-south"}}, {"a", "b"}},
        {"k", {{"a", "k", "empty"}, {"b", "kr", "empty"}}, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("country ") + c.country);
        MoreManager::closeInstance();
        // No icon files are set up for these apps. That does not matter here, because the list is
        // filled when the catalogue is read, before any download has ended.
        start(promo.Catalogue(c.apps), c.country);
        settle();
        EXPECT_EQ(packages(), c.taken);
    }
}

TEST_F(MoreManagerTest, EveryFailureLeavesThePromotionHidden) {
    const std::vector<PromoApp> apps = PromoApps(12);
    struct Case {
        const char* name;
        std::function<void(Json::Value&)> edit;  // on the catalogue
        std::function<void()> serve;             // after the files are served
    };
    // The oversized catalogue is 16 MiB of spaces followed by "{}", valid JSON that goes two bytes
    // past 16 MiB, so its length and not its content is what fails.
    const Case cases[] = {
        {"the catalogue is missing", nullptr, [&] { server.route("/catalogue.json", Reply("gone", 404)); }},
        {"the catalogue is over the size limit", nullptr,
         [&] { server.route("/catalogue.json", Reply(std::string(size_t{16} << 20, ' ') + "{}").unsized()); }},
        {"this app is denied", [](Json::Value& r) { r["DENY_APPID"] = "com.x|COM.TARVELO.PELLASTRA"; }, nullptr},
        {"an art address is empty", [](Json::Value& r) { r["MORE_IMG_URL"] = "Empty"; }, nullptr},
        {"an art address is missing", [](Json::Value& r) { r.removeMember("X_IMG_URL"); }, nullptr},
        {"an icon download fails", nullptr, [&] { server.route("/icon/com.other.app7.webp", Reply("", 500)); }},
        {"an art download fails", nullptr, [&] { server.route("/art/gotit.webp", Reply("", 404)); }},
        {"the catalogue never answers", nullptr,
         [&] {
             // A limit of 300 ms turns the stalled reply into a prompt failure. The client is shut
             // down before it gets new limits, and these stay in force for the cases that follow
             // until they are reset after the loop.
             engine::HttpLimits quick;
             quick.transferTimeoutMs = 300;
             engine::HttpClient::instance().shutdown();
             engine::HttpClient::instance().setLimits(quick);
             server.route("/catalogue.json", Reply().stalled());
         }},
        {"an icon is not an image", nullptr, [&] { server.route("/icon/com.other.app4.webp", Reply("<html>")); }},
        {"an art piece is not an image", nullptr, [&] { server.route("/art/start.webp", Reply("GIF89a")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files cached by the previous case would hide a failing download, because the manager
        // would not ask for them at all.
        Afresh();
        promo.ServeFiles(apps);
        Json::Value root = promo.Catalogue(apps);
        if (c.edit) c.edit(root);
        server.route("/catalogue.json", Reply(JsonText(root)));
        // Runs after the catalogue's route is set, so that a case can replace that route too, with
        // a 404 for instance.
        if (c.serve) c.serve();
        more()->connect_cdn(TARV_OS_AOS, TARV_IMGTYPE_WEBP, TARV_SCREEN_COL, kOwnPackage, "kr",
                            server.url("/catalogue.json").c_str(), false);
        settle();
        EXPECT_FALSE(more()->isReady);
        EXPECT_FALSE(more()->isMoreViewOk());
        // Asked twice because the first question and the later ones follow different rules: the
        // first one rolls the launch chance, the later ones depend on readiness alone. Neither may
        // show the promotion here.
        EXPECT_FALSE(more()->isMoreViewOk());
    }
    engine::HttpClient::instance().shutdown();
    engine::HttpClient::instance().setLimits({});
    // A file that did not load was deleted, so the next catalogue fetches it again.
    EXPECT_FALSE(fs::exists(local("start.webp")));
    // The last case left the other files cached and start.webp deleted, so exactly one more
    // request for it is due. Reordering the cases would change which file is missing here.
    const int before = server.hits("/art/start.webp");
    promo.ServeFiles(apps);
    start(promo.Catalogue(apps));
    settle();
    EXPECT_TRUE(more()->isReady);
    EXPECT_EQ(server.hits("/art/start.webp"), before + 1);
}

TEST_F(MoreManagerTest, HostileCataloguesAreReadSafely) {
    const std::vector<PromoApp> apps = PromoApps(12);
    promo.ServeFiles(apps);
    const std::string good = JsonText(promo.Catalogue(apps));
    // The expected rate is 10 wherever the catalogue gives no usable number, and 100 where it was
    // read as the fixture wrote it. Readiness and rate are independent: a catalogue with a bad
    // PACKAGE still sets its rate.
    struct Case {
        const char* name;
        std::string text;
        bool ready;
        int rate;
    };
    auto with = [&](const std::function<void(Json::Value&)>& edit) {
        Json::Value root = promo.Catalogue(apps);
        edit(root);
        return JsonText(root);
    };
    // The catalogue with "RATE" written as this number text.
    auto withRate = [&](const std::string& number) {
        Json::Value root = promo.Catalogue(apps);
        root.removeMember("RATE");
        std::string text = JsonText(root);
        // The number is put in as plain text right after the opening brace, since a Json::Value
        // cannot store an integer beyond 64 bits. RATE was removed first, so the key appears once.
        return text.insert(text.find('{') + 1, "\"RATE\": " + number + ",");
    };
    // The texts with a zero byte are built with an explicit length, because a string made from a
    // plain literal would stop at that byte. Out-of-range integers are clamped to 0 or 100, while
    // text and fractions leave the rate at 10.
    const Case cases[] = {
        {"an array root", "[" + good + "]", false, 10},
        {"a number root", "42", false, 10},
        {"a text root", "\"{}\"", false, 10},
        {"not JSON", "{\"RATE\": ", false, 10},
        {"nested beyond any sense", std::string(100000, '[') + std::string(100000, ']'), false, 10},
        {"a zero byte ends the text", good + std::string("\0garbage", 8), true, 100},
        {"a zero byte cuts the object", good.substr(0, good.size() / 2) + std::string("\0}", 2), false, 10},
        {"comments are allowed", "// the catalogue\n" + good, true, 100},
        {"RATE as text", with([](Json::Value& r) { r["RATE"] = "50"; }), true, 10},
        {"RATE below 0", with([](Json::Value& r) { r["RATE"] = -5; }), true, 0},
        {"RATE huge", with([](Json::Value& r) { r["RATE"] = Json::UInt64(1) << 62; }), true, 100},
        {"RATE real and huge", with([](Json::Value& r) { r["RATE"] = 1e300; }), true, 100},
        {"RATE an integer beyond 64 bits", withRate("99999999999999999999"), true, 100},
        {"RATE an integer far below 0", withRate("-99999999999999999999"), true, 0},
        {"RATE a fraction", withRate("50.5"), true, 10},
        {"PACKAGE an object", with([](Json::Value& r) { r["PACKAGE"] = Json::Value(Json::objectValue); }), false, 100},
        {"entries of the wrong type", with([](Json::Value& r) {
             // Two entries that are not objects are added, and the first real app loses its
             // address. Of the twelve apps only eleven can still complete an icon, so the
             // catalogue does not become ready.
             r["PACKAGE"].append(7);
             r["PACKAGE"].append("text");
             r["PACKAGE"][0]["IMG_URL"] = 12;
         }),
         false, 100},
        {"an art address of the wrong type", with([](Json::Value& r) { r["GOTIT_IMG_URL"] = true; }), false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files stay in the folder between cases, so after the first good catalogue a case
        // mostly depends on how its own text is read.
        MoreManager::closeInstance();
        start(c.text);
        settle();
        EXPECT_EQ(more()->isReady, c.ready);
        EXPECT_EQ(more()->rate, c.rate);
    }
}

TEST_F(MoreManagerTest, ListsOfMillionsOfPiecesAreMatchedInPlace) {
    // Twelve million '|' in this app's deny list and in every entry's country
    // lists: looked at in place they cost no memory beyond the text; gathered
    // into pieces they took hundreds of megabytes.
    const std::vector<PromoApp> apps = PromoApps(12);
    promo.ServeFiles(apps);
    Json::Value root = promo.Catalogue(apps);
    const std::string bars(12'000'000, '|');
    // The last piece resembles the end of a package name but is not this app's, so the app is not
    // denied even after the whole list has been walked.
    root["DENY_APPID"] = bars + "other.app";
    // The matching country is the last piece, behind 100,000 empty ones, so an entry is taken only
    // if its list is read to the end and without regard to case.
    for (Json::Value& entry : root["PACKAGE"])
        entry["AOS_ALLOW_CONTRY_CODE"] = "us|" + std::string(100'000, '|') + "KR";
    const std::string text = JsonText(root);
    rusage before{};
    // The peak is read after the text has been built, so the cost of building it is not charged to
    // the manager. ru_maxrss is a high-water mark of the process, and the difference is by how
    // much this catalogue raised it.
    getrusage(RUSAGE_SELF, &before);
    start(text);
    settle();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_TRUE(more()->isReady);
    // ru_maxrss counts kilobytes; the text and its copies are about 50 MB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 150 * 1024);
}

TEST_F(MoreManagerTest, UnsafeFileNamesFromTheServerAreRefused) {
    const std::vector<PromoApp> apps = PromoApps(12);
    promo.ServeFiles(apps);
    Json::Value root = promo.Catalogue(apps);
    // One name each for the parent folder, two dots inside a name, a control character, a
    // backslash and a zero byte. The last needs its explicit length of 5 to keep what follows the
    // zero.
    const std::string unsafe[] = {server.url("/icon/.."), server.url("/icon/a..b"), server.url("/icon/x\x01y"),
                                  server.url("/icon/back\\slash"), server.url("/icon/") + std::string("nul\0x", 5)};
    for (const std::string& url : unsafe) {
        Json::Value entry(Json::objectValue);
        entry["AOS_PACKAGE"] = "com.unsafe" + std::to_string(root["PACKAGE"].size());
        entry["AOS_ALLOW_CONTRY_CODE"] = "all";
        entry["IMG_URL"] = url;
        root["PACKAGE"].append(entry);
    }
    start(root);
    settle();
    // Twelve good entries and five refused ones: an unsafe address does not drop its entry from
    // the list, it fails the entry's icon.
    EXPECT_EQ(more()->iconList.size(), 17u) << "the entries are taken";
    EXPECT_FALSE(more()->isReady) << "a refused file is that file's failure";
    // One catalogue, six art files and twelve icons make 19 requests; the five refused names add
    // none.
    EXPECT_EQ(server.requested().size(), 1u + 6 + 12) << "no request for a refused name";

    struct Name {
        std::string url;
        bool safe;
    };
    // Some bare names are refused as a whole, such as "UUID", while "UUID.webp" passes, so it is
    // the full file name that counts. An address ending in a slash has no name, and one without a
    // slash is taken as the name itself.
    const Name names[] = {
        // clang-format off
        {"http://h/a/userInfo.json", false}, {"http://h/hardwareInfo.json", false}, {"http://h/UUID", false},
        {"http://h/keyvalue.xml", false},    {std::string("http://h/a\0b.png", 16), false},
        {"http://h/a\x7f.png", false},       {"http://h/", false},
        {"http://h/..", false},              {"http://h/a\\b.png", false},
        {"http://h/icon.PNG", true},         {"http://h/UUID.webp", true},
        {"http://h/a.b.c.webp", true},       {"noslash.webp", true},
        // clang-format on
    };
    for (const Name& name : names) {
        // An empty path is how localFileFor reports a refusal, so callers must test for it before
        // they use the result.
        EXPECT_EQ(MoreManager::localFileFor(name.url).empty(), !name.safe) << name.url;
    }
    EXPECT_EQ(MoreManager::localFileFor("http://h/x/icon.PNG"), local("icon.PNG"));
}

TEST_F(MoreManagerTest, RepliesInAnyOrderAndLateRepliesOfAnOldCatalogue) {
    // Two apps share one icon file; replies come back in a shuffled order.
    std::vector<PromoApp> apps = PromoApps(12);
    // Since 7 and 12 share no factor, every app gets its own delay between 0 and 0.11 s: app 1
    // waits 0.07 s and app 2 only 0.02 s, so the replies come back out of order.
    for (size_t i = 0; i < apps.size(); ++i)
        server.route("/icon/" + apps[i].package + ".webp", Reply(icon).delayed(0.01 * ((i * 7) % 12)));
    for (const char* name : {"bg_col", "gotit", "iconback", "more", "start", "close"})
        server.route(std::string("/art/") + name + ".webp", Reply(background).delayed(0.03));
    Json::Value root = promo.Catalogue(apps);
    // The copy keeps the address of entry 0 and changes only the package, which makes two apps
    // depend on one download.
    Json::Value twin = root["PACKAGE"][0];
    twin["AOS_PACKAGE"] = "com.twin";
    root["PACKAGE"].append(twin);
    more()->addInstalledPackage("com.twin");

    // An old catalogue whose background arrives long after the new one is ready.
    Json::Value old = root;
    old["BG_IMG_URL_COL"] = promo.art("old_bg");
    server.route("/art/old_bg.webp", Reply(background).delayed(0.6));
    start(JsonText(old));
    // The list fills as soon as the old catalogue is read, while its background is still 0.6 s
    // away. The new catalogue thus starts with the old downloads under way.
    until([&] { return !more()->iconList.empty(); });
    start(JsonText(root));
    until([&] { return more()->isReady; });
    // Thirteen and not twenty-six: a new catalogue replaces the list of the old one instead of
    // adding to it.
    EXPECT_EQ(more()->iconList.size(), 13u);
    EXPECT_EQ(more()->iconList[12].path, more()->iconList[0].path) << "one local file for both";
    EXPECT_EQ(more()->iconList[12].state, 1);
    settle();  // the old background, and the old catalogue's icons again
    EXPECT_TRUE(more()->isReady);
    EXPECT_EQ(more()->iconList[12].state, 1) << "late replies keep the installed marks";
    // The late background is still written to disk, though it no longer has a say in the state of
    // the current catalogue.
    EXPECT_TRUE(fs::exists(local("old_bg.webp")));
}

TEST_F(MoreManagerTest, ALargeCatalogueIsReadInOneShortFrameUpToItsFirstEntries) {
    // 60,000 entries (5.5 MiB): the frame that reads them takes the first 256
    // and sends their requests only. The bound is far above what that frame
    // takes (a tenth of it, a third under the sanitizers), so a loaded machine
    // does not reach it; sending a request for every entry took many seconds.
    const std::vector<PromoApp> apps = PromoApps(60'000);
    // Files are set up for the entries within the limit only, so a request for any later entry
    // would have nothing to fetch.
    promo.ServeFiles({apps.begin(), apps.begin() + MoreManager::kMaxEntries});
    Json::Value root = promo.Catalogue({});
    // The entries carry no country lists and are accepted all the same, so a missing list does not
    // exclude an app.
    for (const PromoApp& app : apps) {
        Json::Value& entry = root["PACKAGE"].append(Json::Value(Json::objectValue));
        entry["AOS_PACKAGE"] = app.package;
        entry["IMG_URL"] = promo.icon(app.package);
    }
    Json::StreamWriterBuilder compact;
    // An empty indentation leaves out line breaks and padding, which keeps the text of 60,000
    // entries small.
    compact["indentation"] = "";
    const std::string text = Json::writeString(compact, root);
    engine::testing::LogCapture log;
    start(text);
    // The frame that reads the catalogue is the one after which its apps are there.
    double seconds = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (more()->iconList.empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The clock covers the step alone and not the sleep before it. Each round overwrites the
        // value, so after the loop it belongs to the step that filled the list.
        const auto begin = std::chrono::steady_clock::now();
        h.step();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    EXPECT_LT(seconds, 1.0);
    settle();
    EXPECT_EQ(log.count("MoreManager: only the first 256 of the catalogue's 60000 entries are read"), 1u);
    ASSERT_EQ(more()->iconList.size(), size_t{MoreManager::kMaxEntries});
    EXPECT_EQ(more()->iconList.back().package, apps[MoreManager::kMaxEntries - 1].package);
    EXPECT_TRUE(more()->isReady);
    // One catalogue, the art files and 256 icons: 263 requests for 60,000 entries.
    EXPECT_EQ(server.requested().size(), 1u + kMoreEtcCount + MoreManager::kMaxEntries);
}

TEST_F(MoreManagerTest, EntriesAndArtNamingOneAddressShareOneDownload) {
    // 2,000 entries name one icon, and the icon back names it too.
    Json::Value root = promo.Catalogue(PromoApps(2'000));
    for (Json::Value& entry : root["PACKAGE"]) entry["IMG_URL"] = promo.icon("shared");
    root["ICONBACK_IMG_URL"] = promo.icon("shared");
    // Sets up the art files without any icons; the one shared icon gets its own route next.
    promo.ServeFiles({});
    server.route("/icon/shared.webp", Reply(icon));
    start(root);
    settle();
    EXPECT_EQ(server.hits("/icon/shared.webp"), 1);
    // The shared address is one of these requests and stands in for the usual icon back, so the
    // count is the catalogue, five art files and the shared file, seven in all.
    EXPECT_EQ(server.requested().size(), 1u + kMoreEtcCount);
    ASSERT_EQ(more()->iconList.size(), size_t{MoreManager::kMaxEntries});
    for (const _IconInfo& i : more()->iconList) EXPECT_EQ(i.path, local("shared.webp"));
    EXPECT_EQ(g_etcInfo[MORE_ETC_ICONBACK].path, local("shared.webp"));
    EXPECT_TRUE(more()->isReady);
}

TEST_F(MoreManagerTest, ACatalogueKeepsAtMostItsShareOfBytes) {
    // Icons of 2.6 MiB each: twelve fit with the art, a thirteenth passes the share.
    std::string large = PromoServer::Png(PromoServer::kIconSize);
    // A PNG ends with a 12-byte IEND chunk, so the padding goes in just before it. Its lower-case
    // first letter marks the chunk as ancillary, which lets a decoder that does not know it skip
    // it. Twelve such chunks hold 32,715,564 bytes, below the share of 33,554,432; thirteen hold
    // 35,441,861.
    large.insert(large.size() - 12, engine::testing_media::pngChunk("prVt", std::string(2'726'297, 'x')));
    // Makes sure the padded file still decodes; otherwise the round of twelve would fail for a
    // reason that has nothing to do with the share.
    ASSERT_TRUE(engine::Image().loadFromBytes(engine::Bytes(large.begin(), large.end())));
    for (int n : {12, 13}) {
        SCOPED_TRACE(n);
        Afresh();
        const std::vector<PromoApp> apps = PromoApps(n, "com.n" + std::to_string(n) + ".app");
        promo.ServeFiles(apps);
        for (const PromoApp& app : apps) server.route("/icon/" + app.package + ".webp", Reply(large));
        engine::testing::LogCapture log;
        start(promo.Catalogue(apps));
        settle();
        EXPECT_EQ(more()->isReady, n == 12);
        size_t kept = 0;
        int files = 0;
        for (const fs::directory_entry& file : fs::directory_iterator(engine::FileUtils::writablePath())) {
            kept += file.file_size();
            ++files;
        }
        EXPECT_LE(kept, MoreManager::kMaxCatalogueBytes);
        // The same in both rounds: the icon that goes past the share leaves no file behind, and
        // those kept before it stay.
        EXPECT_EQ(files, kMoreEtcCount + 12);
        EXPECT_EQ(log.count("MoreManager: the catalogue's downloads pass 33554432 bytes; the rest are refused"),
                  n == 12 ? 0u : 1u);
    }
}

TEST_F(MoreManagerTest, ImagesOverTwoThousandPixelsASideAreRefused) {
    const std::vector<PromoApp> apps = PromoApps(12);
    const std::string wide = PromoServer::Png({2049, 1});
    struct Case {
        const char* name;
        std::function<void()> serve;  // after the files are served
        bool ready;
        const char* absent;  // the file that is not kept
    };
    // The bound is inclusive and applies to each side: 2048 passes and 2049 fails. The last case
    // puts the wide file in the folder beforehand, which shows that a cached file has to pass the
    // same check as a download.
    const Case cases[] = {
        {"an icon 2049 px wide", [&] { server.route("/icon/com.other.app4.webp", Reply(wide)); }, false,
         "com.other.app4.webp"},
        {"an art piece 2049 px high",
         [&] {
             server.route("/art/more.webp", Reply(PromoServer::Png({1, 2049})));
         },
         false, "more.webp"},
        {"2048 px a side",
         [&] {
             server.route("/icon/com.other.app4.webp", Reply(PromoServer::Png({2048, 1})));
             server.route("/art/more.webp", Reply(PromoServer::Png({1, 2048})));
         },
         true, nullptr},
        {"an icon of an earlier launch 2049 px wide",
         [&] { engine::FileUtils::writeData(local("com.other.app4.webp"), engine::Bytes(wide.begin(), wide.end())); },
         false, "com.other.app4.webp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before serve(), because the last case writes its file into the folder that
        // this call empties.
        Afresh();
        promo.ServeFiles(apps);
        c.serve();
        start(promo.Catalogue(apps));
        settle();
        EXPECT_EQ(more()->isReady, c.ready);
        if (c.absent) {
            EXPECT_FALSE(fs::exists(local(c.absent)));
        }
    }
}

TEST_F(MoreManagerTest, TheLaunchChanceIsRolledOnceAtTheFirstQuestion) {
    const std::vector<PromoApp> apps = PromoApps(12);
    promo.ServeFiles(apps, {72, 128}, 0.05);
    struct Case {
        const char* name;
        int rate;
        long draw;  // lrand48's answer
        bool disabled;
        bool askWhileLoading;
        bool first;  // the first answer once ready
    };
    // A roll shows the screen when draw mod 100, plus 1, is at most the rate. Rate 0 therefore
    // fails even for draw 0, which gives 1, rate 100 passes even for 99, and draw 30 gives 31,
    // just over a rate of 30.
    const Case cases[] = {
        {"rate 0", 0, 0, false, false, false},
        {"rate 100", 100, 99, false, false, true},
        {"rate 150, read as 100", 150, 99, false, false, true},
        {"draw within the rate", 30, 129, false, false, true},  // 129 mod 100 = 29; 29 + 1 <= 30
        {"draw above the rate", 30, 30, false, false, false},
        {"asked while loading", 100, 0, false, true, true},
        {"switched off by the host", 100, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoreManager::closeInstance();
        Json::Value root = promo.Catalogue(apps);
        root["RATE"] = c.rate;
        server.route("/catalogue.json", Reply(JsonText(root)));
        more()->connect_cdn(TARV_OS_AOS, TARV_IMGTYPE_WEBP, TARV_SCREEN_COL, kOwnPackage, "kr",
                            server.url("/catalogue.json").c_str(), c.disabled);
        crt.draws = {c.draw};
        crt.seeds.clear();
        if (c.askWhileLoading) {
            // No frame has run since connect_cdn, so the catalogue cannot have been read yet.
            EXPECT_FALSE(more()->isMoreViewOk()) << "not ready yet: the roll is used up";
        }
        settle();
        ASSERT_TRUE(more()->isReady);
        EXPECT_EQ(more()->isMoreViewOk(), c.first);
        // The generator is seeded only when the chance is really rolled. A question during loading
        // and the host's switch both settle the first answer without touching it.
        const bool rolled = !c.askWhileLoading && !c.disabled;
        EXPECT_EQ(crt.seeds, rolled ? std::vector<long>{1'700'000'000} : std::vector<long>{});
        // This holds even for rate 0 and for the host's switch: they decide the first answer only,
        // and from then on readiness is enough.
        EXPECT_TRUE(more()->isMoreViewOk()) << "every later question shows the ready screen";
    }
}

TEST_F(MoreManagerTest, TheScreenGetsTwelveIconsInARandomOrder) {
    _IconInfo icons[MoreManager::kIconCount];
    _MoreEtcImgInfo etc;
    // Called before any catalogue, the function must leave both outputs as they were instead of
    // filling in part of them.
    more()->getIconlist(icons, etc);
    EXPECT_TRUE(etc.bg.empty() && icons[0].path.empty()) << "nothing before the data is ready";

    const std::vector<PromoApp> apps = PromoApps(14);
    promo.ServeFiles(apps);
    more()->addInstalledPackage("com.other.app13");
    start(promo.Catalogue(apps), "kr", TARV_SCREEN_ROW);
    settle();
    ASSERT_TRUE(more()->isReady);

    // Each draw takes r mod (n - i) of the indexes left.
    crt.draws = {13, 13, 0, 100, 5};
    crt.seeds.clear();
    crt.drawCount = 0;
    more()->getIconlist(icons, etc);
    EXPECT_EQ(crt.seeds.size(), 1u);
    // Only five values were queued, yet the shuffle runs through all fourteen apps; the last two
    // of the order, 11 and 12, do not reach the screen.
    EXPECT_EQ(crt.drawCount, 14) << "the whole order is drawn, one draw per app";
    const int expected[] = {13, 0, 1, 3, 8, 2, 4, 5, 6, 7, 9, 10};
    for (int i = 0; i < MoreManager::kIconCount; ++i)
        EXPECT_EQ(icons[i].package, "com.other.app" + std::to_string(expected[i])) << i;
    EXPECT_EQ(icons[0].state, 1) << "installed";
    EXPECT_EQ(icons[0].path, local("com.other.app13.webp"));
    EXPECT_EQ(etc.bg, local("bg_row.webp"));
    EXPECT_EQ(etc.gotit, local("gotit.webp"));
    EXPECT_EQ(etc.iconBack, local("iconback.webp"));
    EXPECT_EQ(etc.more, local("more.webp"));
    EXPECT_EQ(etc.start, local("start.webp"));
    EXPECT_EQ(etc.close, local("close.webp"));

    // With the C library's own generator: twelve different apps of the list.
    engine::crt::setSource(nullptr);
    more()->getIconlist(icons, etc);
    // A set drops repeats, so a size of 12 proves that no app was drawn twice.
    std::set<std::string> drawn;
    for (const _IconInfo& i : icons) drawn.insert(i.package);
    EXPECT_EQ(drawn.size(), 12u);
}

TEST(MoreManagerText, SplittingComparingAndCountryPieces) {
    struct Split {
        std::string text;
        std::vector<std::string> pieces;
    };
    // Every result begins with "seed", because parse appends to the vector and does not clear it.
    // Empty pieces at the start or in the middle are kept and spaces are not trimmed, but a
    // separator at the very end adds no empty piece, and an empty text adds nothing.
    const Split splits[] = {
        {"", {"seed"}},
        {"a", {"seed", "a"}},
        {"a||b", {"seed", "a", "", "b"}},
        {"a|b|", {"seed", "a", "b"}},
        {"|a", {"seed", "", "a"}},
        {" a | b", {"seed", " a ", " b"}},
    };
    for (const Split& s : splits) {
        std::vector<std::string> out{"seed"};
        MoreManager::parse(out, s.text, '|');
        EXPECT_EQ(out, s.pieces) << s.text;
    }
    EXPECT_TRUE(MoreManager::iequals("Com.App", "cOM.aPP"));
    // A text that is merely the beginning of the other is not equal to it, so the lengths have to
    // agree too.
    EXPECT_FALSE(MoreManager::iequals("com.app", "com.app2"));
    EXPECT_FALSE(MoreManager::iequals("", "x"));
}

}  // namespace

/*
 * Plays the platform's part against the NetworkManager singleton and checks what the game does in
 * return. Messages go in through ReceiveInterMsg and ReceiveDataLoad; results are read from the
 * player's record in MainManager, the record file in the writable folder, the calls HostLog
 * captured and the captured log lines. A typical test runs Start, sends messages, then compares
 * those places, since a gold change has to show in the record, the file and the upload alike.
 * Tests that clear isReady first exercise the queue that holds messages until Init has read the
 * record.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/MetaInfo.h"
#include "core/NetworkManager.h"
#include "core_fixture.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "host_log.h"
#include "sender_table.h"

namespace coretest {
namespace {

using Sent = std::vector<std::string>;
using Message = std::vector<signed char>;

// A platform message as the message callback delivers it: zero-filled to at
// least 32 bytes.
Message PlatformMessage(std::initializer_list<int> bytes) {
    Message message(std::max<size_t>(NetworkManager::kMessageMinBytes, bytes.size()), 0);
    // The cast keeps the bit pattern while the value may turn negative: 0xB8 is stored as -72, so
    // a test can write message bytes as plain hex.
    std::transform(bytes.begin(), bytes.end(), message.begin(), [](int b) { return static_cast<signed char>(b); });
    return message;
}

// Refresh callbacks are keyed by the address of an engine::Ref, so an empty one is enough to stand
// for a menu or a layer.
struct Owner : engine::Ref {};

// Fixture that joins a captured log and a captured host to the singletons under test. The
// singletons outlive a single test, so whatever a test changes in the bridge has to be undone in
// TearDown.
class Network : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousSink = engine::setLogSink([this](const engine::LogLine& line) { lines.push_back(line.text); });
    }
    void TearDown() override {
        // Each test leaves the bridge as a launch finds it: no callback left
        // registered, the online flags down.
        EXPECT_TRUE(net->refreshCallbacks.empty());
        net->isSignedIn = net->isDisconnected = net->isMyRematch = net->isEnemyRematch = false;
        // A test may have installed a source that lives on its own stack, which is gone by now;
        // the bridge must not keep a pointer to it.
        engine::random::setSource(nullptr);
        engine::setLogSink(previousSink);
        CoreTest::TearDown();
    }

    // Start-up with a player's file holding `record` (none for ""), then a clean host log.
    void Start(const std::string& record = "") {
        if (!record.empty()) put(writable / "userInfo.json", record);
        ASSERT_TRUE(mm->Init());
        // Init itself sends messages and logs lines. Clearing afterwards means a test sees just
        // what its own messages cause.
        host.clear();
        lines.clear();
    }
    void Receive(std::initializer_list<int> bytes) {
        Message message = PlatformMessage(bytes);
        net->ReceiveInterMsg(message.data());
    }
    bool Logged(const std::string& line) const { return TimesLogged(line) > 0; }
    // Counts whole lines equal to the text; a line that merely contains it does not count.
    long TimesLogged(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
    // The expected upload is built from the record as it is at the moment of the call. Call it
    // after the message under test, because a save changes saveCount and with it the text.
    std::string Upload(UserInfo* user) { return "42:" + files->ParseUserFile_ToStr(user); }

    HostLog host;
    engine::LogSink previousSink;
    std::vector<std::string> lines;
    MainManager* mm = TemplateSingleton<MainManager>::GetInstance();
    NetworkManager* net = TemplateSingleton<NetworkManager>::GetInstance();
    FileManager* files = TemplateSingleton<FileManager>::GetInstance();
};

TEST_F(Network, EverySenderSendsItsCodeInItsForm) {
    // Makes random draws predictable, so that messages carrying a drawn number can be compared as
    // fixed text. It must stay alive while it is installed as the source.
    HighestDraw highest;
    engine::random::setSource(&highest);
    Start();
    for (const SenderRow& row : SenderRows()) {
        host.clear();
        lines.clear();
        row.send(net);
        EXPECT_EQ(host.sent(), Sent{row.sent}) << row.sent;
        // The whole list is compared, so a sender that logs a second line fails as well as one
        // that logs the wrong line.
        EXPECT_EQ(lines, std::vector<std::string>{row.logLine}) << row.sent;
    }
    // The integer and string forms with their own signatures.
    host.clear();
    // Two arguments are given, yet the signature checked below has four ints: the integer form
    // passes the same four-int shape whatever the caller leaves out.
    net->SendInterMsg(51, 2);
    net->SendToastMessage("x");
    ASSERT_EQ(host.calls().size(), 2u);
    EXPECT_EQ(host.calls()[0].signature, "(IIII)V");
    EXPECT_EQ(host.calls()[1].signature, "(ILjava/lang/String;)V");
}

TEST_F(Network, TheRecordIsUploadedAsItsFileText) {
    Start("{\"saveCount\":4,\"gold\":77}");
    net->SendGooglePlaySave();
    EXPECT_EQ(host.sent(), Sent{Upload(mm->GetUser())});
    // Upload uses the same serializer as the code under test, so this literal piece of text pins
    // the values independently of it.
    EXPECT_NE(host.sent()[0].find("\"saveCount\":4,\"gold\":77,"), std::string::npos);
}

// ---- letters -----------------------------------------------------------------------------

// Each letter's own action has happened when the callbacks see the message.
TEST_F(Network, EachLetterActsBeforeTheCallbacksSeeIt) {
    Start("{\"saveCount\":10,\"gold\":1000}");
    const int pack0Gold = TemplateSingleton<MetaInfo>::GetInstance()->goldPackList[0].first;
    const int rewardGold = TemplateSingleton<MetaInfo>::GetInstance()->rewardAdGold;
    // One message with its set-up and its effect. The effect is a predicate because it is
    // evaluated twice: inside the callback and again after delivery.
    struct Row {
        std::vector<int> message;
        std::function<void()> before;
        std::function<bool()> done;  // true once the own action has happened
        std::string what;
    };
    AudioManager* audio = TemplateSingleton<AudioManager>::GetInstance();
    Owner owner;
    // The amount after 'w' is four bytes, highest first: 0x00000BB8 is 3000. The rfind(text, 0) ==
    // 0 form asks whether the sent text begins with that code. The set-up of several rows puts a
    // flag in the opposite state first, so that the check cannot pass on a value left by an
    // earlier row.
    const Row rows[] = {
        {{'A', 0}, [] {}, [&] { return !audio->soundFullAds; }, "A 0 forbids sound"},
        {{'A', 1}, [] {}, [&] { return audio->soundFullAds; }, "A 1 allows sound"},
        {{'a'},
         [] {},
         [&] { return host.sent().size() == 1 && host.sent()[0].rfind("21 ", 0) == 0; },
         "a asks for a map"},
        {{'i'}, [&] { net->isDisconnected = true; }, [&] { return net->isEnemyRematch && !net->isDisconnected; }, "i"},
        {{'j'}, [&] { net->isDisconnected = true; }, [&] { return !net->isDisconnected; }, "j"},
        {{'p', 1}, [] {}, [&] { return net->isSignedIn && host.sent().size() == 8; }, "p 1 signs in and reports"},
        {{'p', 0}, [] {}, [&] { return !net->isSignedIn && host.sent().empty(); }, "p 0 signs out"},
        {{'r'},
         [&] { put(writable / "userInfo.json", "{\"saveCount\":10,\"gold\":777}"); },
         [&] { return mm->GetGold() == 777; },
         "r reloads the file"},
        {{'s'}, [] {}, [&] { return host.sent() == Sent{Upload(mm->GetUser())}; }, "s uploads"},
        {{'t'}, [&] { net->isEnemyRematch = true; }, [&] { return !net->isEnemyRematch && net->isDisconnected; }, "t"},
        {{'u'}, [&] { net->isEnemyRematch = true; }, [&] { return !net->isEnemyRematch && net->isDisconnected; }, "u"},
        {{'w', 0, 0, 0x0B, 0xB8}, [] {}, [&] { return mm->GetGold() == 1000 + 3000; }, "w adds gold"},
        {{'x'}, [&] { mm->rewardAdsReady[1] = false; }, [&] { return mm->rewardAdsReady[1]; }, "x"},
        {{'y'}, [] {}, [&] { return mm->GetGold() == 1000 + rewardGold; }, "y adds the reward"},
        {{'z', 0}, [] {}, [&] { return mm->GetGold() == 1000 + pack0Gold; }, "z buys pack 0"},
    };
    for (const Row& row : rows) {
        // The rows share one record, so the gold is reset for each. Without this the 'w' row would
        // start from the 777 that the 'r' row loaded, and its expected 1000 + 3000 would not hold.
        mm->GetUser()->gold = 1000;
        row.before();
        // Cleared last before delivery, so that the counts such as the 8 messages of sign-in cover
        // this row alone.
        host.clear();
        bool doneBeforeCallback = false;
        int calls = 0;
        net->PushRefreshCallback(&owner, [&](signed char* m) {
            ++calls;
            // Records whether the effect was already there while the callback ran; the check after
            // the delivery alone could not tell the order.
            doneBeforeCallback = m[0] == row.message[0] && row.done();
        });
        Message message(32, 0);
        std::copy(row.message.begin(), row.message.end(), message.begin());
        net->ReceiveInterMsg(message.data());
        net->PopRefreshCallback(&owner);
        EXPECT_EQ(calls, 1) << row.what;
        EXPECT_TRUE(doneBeforeCallback) << row.what;
        EXPECT_TRUE(row.done()) << row.what;
    }
}

TEST_F(Network, GoldMessagesSaveUploadAndReportOrChangeNothing) {
    Start("{\"saveCount\":10,\"gold\":1000}");
    // 0x00000BB8 is 3000, so 1000 becomes 4000, and the single save takes the counter from 10 to
    // 11.
    Receive({'w', 0x00, 0x00, 0x0B, 0xB8});
    EXPECT_EQ(mm->GetGold(), 4000);
    EXPECT_EQ(mm->GetUser()->saveCount, 11);
    Sent sent = host.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], Upload(mm->GetUser()));  // then achievements (78) and leaderboards (77)
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](auto& s) { return s.rfind("77 ", 0) == 0; }), 5);
    // The file has to match the record in memory, which shows the gold was written and not just
    // uploaded.
    EXPECT_EQ(get(writable / "userInfo.json"), files->ParseUserFile_ToStr(mm->GetUser()));

    // Amounts that are zero or negative add nothing and, as the unchanged counter and the empty
    // host log show, cause neither a save nor an upload.
    host.clear();
    Receive({'w', 0xFF, 0xFF, 0xFF, 0xFF});  // -1
    Receive({'w', 0x80, 0x00, 0x00, 0x00});  // the lowest int
    Receive({'w'});                          // 0
    EXPECT_EQ(mm->GetGold(), 4000);
    EXPECT_EQ(mm->GetUser()->saveCount, 11);
    EXPECT_TRUE(host.sent().empty());

    // Packs run from 0 to 5. An index on either side of that range is logged but buys nothing. The
    // byte is read as signed, so -1 appears in the log as -1 and not as 255.
    Receive({'z', 6});
    Receive({'z', -1});
    EXPECT_TRUE(Logged("PURCHASE : 6"));
    EXPECT_TRUE(Logged("PURCHASE : -1"));
    EXPECT_EQ(mm->GetGold(), 4000);
    EXPECT_TRUE(host.sent().empty());

    const int pack5 = TemplateSingleton<MetaInfo>::GetInstance()->goldPackList[5].first;
    Receive({'z', 5});
    EXPECT_EQ(mm->GetGold(), 4000 + pack5);
    // The upload comes first among the messages a purchase sends, so it is looked up at index 0;
    // at() throws instead of reading past the end if nothing was sent.
    EXPECT_EQ(host.sent().at(0), Upload(mm->GetUser()));

    host.clear();
    Receive({'y'});
    EXPECT_EQ(mm->GetGold(), 4000 + pack5 + 3000);
    EXPECT_EQ(host.sent(), Sent{Upload(mm->GetUser())});  // uploaded, not reported

    // Gold reported beyond what an int holds stays at the highest amount.
    for (std::initializer_list<int> message :
         {std::initializer_list<int>{'w', 0x7F, 0xFF, 0xFF, 0xFF}, {'w', 0x7F, 0xFF, 0xFF, 0xFF}, {'y'}, {'z', 5}}) {
        // The first message would add 2147483647 to a positive balance, which an int cannot hold,
        // so the sum stops at INT32_MAX. The three that follow start from that highest amount and
        // must leave it there.
        Receive(message);
        EXPECT_EQ(mm->GetGold(), INT32_MAX);
    }
    // ReadUserFile hands over a raw pointer that the caller owns. Reading the file back shows that
    // the highest amount survives the way through the text.
    std::unique_ptr<UserInfo> stored(files->ReadUserFile());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->gold, INT32_MAX);
}

// A rematch needs both isMyRematch and isEnemyRematch. The message 'i' sets the second, and the
// start message 29 goes out just when the first is already set.
TEST_F(Network, RematchStartsOnceBothAsked) {
    Start();
    Receive({'i'});
    EXPECT_TRUE(net->isEnemyRematch);
    // One side alone has asked so far, so nothing may be sent.
    EXPECT_TRUE(host.sent().empty());
    EXPECT_TRUE(Logged("My 0 Enemy 1 Discon0"));

    net->isMyRematch = true;  // the result board's retry
    Receive({'i'});
    EXPECT_EQ(host.sent(), Sent{"29 0 0 0"});
    EXPECT_TRUE(Logged("My 1 Enemy 1 Discon0"));

    // The opponent leaving withdraws the opponent's wish and marks the connection as lost, while
    // the player's own wish stays set.
    Receive({'t'});
    EXPECT_FALSE(net->isEnemyRematch);
    EXPECT_TRUE(net->isDisconnected);
    EXPECT_TRUE(net->isMyRematch);
}

TEST_F(Network, SignInReportsOnlyOnceStartedUp) {
    mm->isReady = false;  // start-up has not run yet
    // The flag is set at once, but the reports are built from the record, which has not been read
    // yet, so none are sent.
    Receive({'p', 1});
    EXPECT_TRUE(net->isSignedIn);
    EXPECT_TRUE(Logged("Sign In"));
    EXPECT_TRUE(host.sent().empty());

    Start();
    Receive({'p', 1});
    Sent sent = host.sent();
    ASSERT_EQ(sent.size(), 8u);  // three use counts (78), five leaderboards (77)
    // Index 0 is the first use count and index 3 the first leaderboard, which fixes the order of
    // the two groups as well as their sizes.
    EXPECT_EQ(sent[0], "78 7 0 0");
    EXPECT_EQ(sent[3], "77 0 0 0");
    Receive({'p', 0});
    EXPECT_FALSE(net->isSignedIn);
    EXPECT_TRUE(Logged("Sign Out"));
}

TEST_F(Network, ReloadReadsTheFileAndKeepsTheRecordWhenItCannot) {
    Start("{\"saveCount\":3,\"gold\":50}");
    put(writable / "userInfo.json", "{\"saveCount\":8,\"gold\":90}");
    Receive({'r'});
    EXPECT_EQ(mm->GetGold(), 90);
    // Neither a file that does not parse nor, further down, a missing one may replace a good
    // record with defaults: gold stays 90 and not the 20000 of a new player.
    put(writable / "userInfo.json", "not a record");
    Receive({'r'});
    EXPECT_EQ(mm->GetGold(), 90);
    EXPECT_EQ(mm->GetUser()->saveCount, 8);
    fs::remove(writable / "userInfo.json");
    Receive({'r'});
    EXPECT_EQ(mm->GetGold(), 90);
}

// ---- bad input ------------------------------------------------------------------------------

TEST_F(Network, AnyMessageOfAnyLengthChangesOnlyWhatItsLetterNames) {
    Start("{\"saveCount\":3,\"gold\":50}");
    const std::string file = get(writable / "userInfo.json");
    // Letters that have an action, skipped here. A new letter has to be added to this string, or
    // the loop below will set off its action and the checks at the end may fail.
    const std::string table = "Aaijnprstuwxyz";
    for (size_t length : {0u, 1u, 31u, 32u, 4096u}) {
        for (int first = 0; first < 256; ++first) {
            if (table.find(static_cast<char>(first)) != std::string::npos) continue;
            // The one-argument ReceiveInterMsg is given no length, so the buffer keeps the 32
            // bytes a platform message has at the least, even for lengths 0 and 1.
            Message message(std::max<size_t>(32, length), 0);
            // Fills the payload with varied bytes, of which the cast keeps the low eight bits: i =
            // 10 and first = 200 give 570, stored as 58.
            for (size_t i = 1; i < length; ++i) message[i] = static_cast<signed char>(i * 37 + first);
            // With length 0 the letter stays 0, so that round delivers a message of zeros.
            if (length > 0) message[0] = static_cast<signed char>(first);
            net->ReceiveInterMsg(message.data());
        }
    }
    EXPECT_TRUE(host.sent().empty());
    EXPECT_EQ(mm->GetGold(), 50);
    EXPECT_EQ(get(writable / "userInfo.json"), file);
    EXPECT_FALSE(net->isSignedIn || net->isDisconnected || net->isEnemyRematch || net->isMyRematch);
    // A null message has to return without being read; the test passes by getting past this line.
    net->ReceiveInterMsg(nullptr);
}

// ---- refresh callbacks ------------------------------------------------------------------------

TEST_F(Network, CallbacksRunInOwnerOrderAndTheFirstPushStays) {
    // Array elements have rising addresses, so the index of an owner is also its place in the
    // delivery order.
    Owner owners[4];
    std::vector<int> order;
    // Pushed in reverse address order; delivered in address order.
    for (int i = 3; i >= 0; --i)
        net->PushRefreshCallback(&owners[i], [&order, i](signed char*) { order.push_back(i); });
    // A second push for an owner already registered is ignored: 99 never shows up, and owner 2
    // still adds its 2.
    net->PushRefreshCallback(&owners[2], [&order](signed char*) { order.push_back(99); });
    net->PopRefreshCallback(&owners[1]);
    // Removing an owner that is not registered does nothing, so owners may pop without keeping
    // track.
    net->PopRefreshCallback(&owners[1]);
    Receive({'Q'});
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(net->refreshCallbacks.size(), 3u);
    for (Owner& owner : owners) net->PopRefreshCallback(&owner);
}

TEST_F(Network, AnOwnerRemovedDuringDeliveryIsNotCalled) {
    Owner owners[4];
    std::vector<int> order;
    // Changes the registrations from inside a delivery. Owners 0, 1 and 2 are registered when the
    // message arrives, and the callback of owner 0 runs first because its address is lowest.
    net->PushRefreshCallback(&owners[0], [&](signed char*) {
        order.push_back(0);
        // The callback goes on using its captures after removing its own entry, so the delivery
        // has to keep the callable alive until it returns.
        net->PopRefreshCallback(&owners[0]);  // itself
        net->PopRefreshCallback(&owners[2]);  // a later one
        net->PushRefreshCallback(&owners[3], [&](signed char*) { order.push_back(3); });
        net->PopRefreshCallback(&owners[1]);  // a later one, registered anew at once
        // Owner 1 was due in this round, but its new registration counts as one made during
        // delivery. Neither the old callback (1) nor the new one (10) runs now.
        net->PushRefreshCallback(&owners[1], [&](signed char*) { order.push_back(10); });
    });
    net->PushRefreshCallback(&owners[1], [&](signed char*) { order.push_back(1); });
    net->PushRefreshCallback(&owners[2], [&](signed char*) { order.push_back(2); });
    Receive({'Q'});
    // Owners pushed during delivery wait for the next message.
    EXPECT_EQ(order, (std::vector<int>{0}));
    order.clear();
    Receive({'Q'});
    // Owners 0 and 2 are gone, so owner 1 with its new callback comes before owner 3.
    EXPECT_EQ(order, (std::vector<int>{10, 3}));
    for (Owner& owner : owners) net->PopRefreshCallback(&owner);
}

// ---- saved games ----------------------------------------------------------------------------

TEST_F(Network, ASavedGameReplacesTheRecordOnlyWhenNewer) {
    const std::string local = "{\"saveCount\":10,\"gold\":1000}";
    struct Row {
        std::string received;
        bool taken;
    };
    // A text is taken when it is one whole JSON object with a saveCount above the local 10. The
    // row with trailing text has 11 and is still refused, because the text as a whole does not
    // parse.
    const Row rows[] = {
        {"{\"saveCount\":9,\"gold\":1}", false},
        {"{\"saveCount\":10,\"gold\":1}", false},  // the local record wins ties
        {"", false},
        {"not json", false},
        {"[1,2,3]", false},
        {"{\"saveCount\":11,\"gold\":1} trailing", false},
        {"{\"saveCount\":11,\"gold\":2}", true},
        {"{\"gold\":3,\"saveCount\":99,\"starList\":[3,2]}", true},
    };
    Start(local);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.received);
        put(writable / "userInfo.json", local);
        // An earlier row may have replaced both file and record, so both go back to the local
        // state before each row.
        ASSERT_TRUE(mm->InitUserInfoFromFile());
        host.clear();
        Owner menu;
        int refreshed = 0;
        // Adds 1 for each 'r' message and 0 for others. A taken save tells the screens to refresh
        // in the same way a reload does.
        net->PushRefreshCallback(&menu, [&](signed char* m) { refreshed += m[0] == 'r'; });
        net->ReceiveDataLoad(row.received.c_str());
        net->PopRefreshCallback(&menu);
        if (row.taken) {
            EXPECT_EQ(get(writable / "userInfo.json"), row.received);  // stored exactly as received
            std::unique_ptr<UserInfo> expected(files->ParseUserFile_ToInfo(row.received));
            EXPECT_EQ(mm->GetUser()->saveCount, expected->saveCount);
            EXPECT_EQ(mm->GetGold(), expected->gold);
            EXPECT_EQ(refreshed, 1);
            // Exactly one message: the record just taken is uploaded, and nothing from before it.
            EXPECT_EQ(host.sent(), Sent{Upload(mm->GetUser())});
        } else {
            EXPECT_EQ(get(writable / "userInfo.json"), local);
            EXPECT_EQ(mm->GetGold(), 1000);
            EXPECT_EQ(refreshed, 0);
            EXPECT_TRUE(host.sent().empty());
        }
    }
}

TEST_F(Network, ASavedGameLargerThanThePlayersFileReadIsRefused) {
    Start("{\"saveCount\":1}");
    // Grows the record to an exact size by putting spaces after the opening brace, which JSON
    // allows. The text itself has 25 characters, so a size of 65535 takes 65510 spaces.
    auto padded = [](size_t size) {
        std::string text = "{\"saveCount\":50,\"gold\":7}";
        text.insert(1, size - text.size(), ' ');
        return text;
    };
    net->ReceiveDataLoad(padded(NetworkManager::kSavedGameMaxBytes + 1).c_str());
    EXPECT_EQ(mm->GetUser()->saveCount, 1);
    EXPECT_TRUE(host.sent().empty());
    // The limit itself is still accepted; one byte more, as above, is refused without touching the
    // record.
    net->ReceiveDataLoad(padded(NetworkManager::kSavedGameMaxBytes).c_str());
    EXPECT_EQ(mm->GetUser()->saveCount, 50);
    EXPECT_EQ(get(writable / "userInfo.json").size(), NetworkManager::kSavedGameMaxBytes);
    // What was stored reads back at the next start.
    std::unique_ptr<UserInfo> reread(files->ReadUserFile());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->gold, 7);
}

TEST_F(Network, ASavedGameThatCannotBeStoredIsTakenInMemoryAndNothingOlderIsUploaded) {
    const std::string local = "{\"saveCount\":10,\"gold\":1000}";
    Start(local);
    Owner menu;
    int refreshed = 0;
    net->PushRefreshCallback(&menu, [&](signed char* m) { refreshed += m[0] == 'r'; });
    // The 200-digit number is there to make the text longer than the 64 bytes a file may have
    // below, so that storing it fails.
    const std::string received = "{\"saveCount\":20,\"gold\":5555,\"starList\":[" + std::string(200, '3') + "]}";
    withFileSizeLimit(64, [&] {
        net->ReceiveDataLoad(received.c_str());
        // withFileSizeLimit returns what its step returns; the value is not used here.
        return 0;
    });
    net->PopRefreshCallback(&menu);
    EXPECT_EQ(get(writable / "userInfo.json"), local);  // the old file is whole
    EXPECT_EQ(mm->GetUser()->saveCount, 20);
    EXPECT_EQ(mm->GetGold(), 5555);
    EXPECT_EQ(refreshed, 1);
    // The one upload carries counter 20. Uploading the file's older record with counter 10 would
    // put an old state above the newer one.
    ASSERT_EQ(host.sent().size(), 1u);
    EXPECT_NE(host.sent()[0].find("\"saveCount\":20,"), std::string::npos);
    // The next save goes on from the received counter.
    mm->WriteUserInfo(false, false);
    EXPECT_EQ(mm->GetUser()->saveCount, 21);
}

// ---- before start-up -------------------------------------------------------------------------

TEST_F(Network, RecordMessagesBeforeStartUpWaitAndReplayInOrderAtItsEnd) {
    mm->isReady = false;  // start-up has not run yet
    put(writable / "userInfo.json", "{\"saveCount\":5,\"gold\":100}");
    // 0x03E8 is 1000. The messages from here to the saved game concern the record, so they are
    // held instead of acting on a record that has not been read.
    Receive({'w', 0, 0, 0x03, 0xE8});  // 1000 gold
    Receive({'z', 0});
    Receive({'y'});
    Receive({'s'});
    net->ReceiveDataLoad("{\"saveCount\":3,\"gold\":1}");  // older than the file: ignored at replay
    Receive({'a'});                                        // not about the record: at once
    EXPECT_EQ(host.sent().size(), 1u);
    EXPECT_EQ(host.sent()[0].rfind("21 ", 0), 0u);
    EXPECT_EQ(get(writable / "userInfo.json"), "{\"saveCount\":5,\"gold\":100}");  // not written before read
    host.clear();

    ASSERT_TRUE(mm->Init());
    const int pack0 = TemplateSingleton<MetaInfo>::GetInstance()->goldPackList[0].first;
    // The file's 100 plus the three held gold messages. The held save with counter 3 is older than
    // the file's 5 and changes nothing.
    EXPECT_EQ(mm->GetGold(), 100 + 1000 + pack0 + 3000);
    // One save for each of 'w', 'z' and 'y'; 's' uploads without saving.
    EXPECT_EQ(mm->GetUser()->saveCount, 5 + 3);
    const Sent sent = host.sent();
    ASSERT_GE(sent.size(), 4u);
    // Start-up's own three messages come first, and the replay begins after them at index 3.
    EXPECT_EQ(sent[0], "36 0 0 0");
    EXPECT_EQ(sent[1], "37 0 0 0");
    EXPECT_EQ(sent[2].rfind("35:", 0), 0u);
    // After 'w' alone the counter is 6 and the gold 100 + 1000, which proves the messages were
    // replayed one by one and not summed up.
    EXPECT_NE(sent[3].find("\"saveCount\":6,\"gold\":1100,"), std::string::npos);  // 'w' uploads first
    EXPECT_EQ(sent.back(), Upload(mm->GetUser()));                                 // 's' uploads last

    // Held once only: a second start-up step replays nothing.
    host.clear();
    net->ReplayHeldMessages();
    EXPECT_TRUE(host.sent().empty());
}

// Held until start-up, a message keeps all its bytes, a saved game longer than
// the player's file is refused at once, and what is held stays within its
// bounds of count and bytes.
TEST_F(Network, MessagesHeldBeforeStartUpAreWholeAndBounded) {
    mm->isReady = false;  // start-up has not run yet
    put(writable / "userInfo.json", "{\"saveCount\":5,\"gold\":100}");
    Message longGold = PlatformMessage({'w', 0, 0, 0x03, 0xE8});  // 1000 gold
    longGold.resize(100);
    // Bytes 32 to 99 are given values other than zero, so a copy cut to the minimum length would
    // differ from the original.
    for (size_t i = NetworkManager::kMessageMinBytes; i < longGold.size(); ++i)
        longGold[i] = static_cast<signed char>(i);
    // The form with a length tells the bridge how many bytes to hold; the pointer alone would not
    // say there are 100.
    net->ReceiveInterMsg(longGold.data(), longGold.size());

    net->ReceiveDataLoad(std::string(NetworkManager::kSavedGameMaxBytes + 1, ' '));
    EXPECT_TRUE(Logged("NetworkManager: the saved game (65536 bytes) is not a player record; ignored"));
    std::string older = "{\"saveCount\":3}";
    // Trailing spaces keep the text valid JSON while bringing it to the largest size accepted, so
    // three of them nearly use up the byte bound.
    older.resize(NetworkManager::kSavedGameMaxBytes, ' ');
    for (int i = 0; i < 4; ++i) net->ReceiveDataLoad(older);  // the fourth passes the byte bound
    EXPECT_EQ(TimesLogged("NetworkManager: saved game held until start-up has read the record"), 3);
    EXPECT_EQ(TimesLogged("NetworkManager: too much is held until start-up; the saved game is dropped"), 1);
    for (size_t i = 0; i < NetworkManager::kHeldMessagesMax; ++i) Receive({'y'});
    // The 'w' message and the three saved games already take four places, so the last four of the
    // 'y' messages find no room.
    EXPECT_EQ(TimesLogged("NetworkManager: too much is held until start-up; message y is dropped"), 4);

    Owner menu;
    Message seen;
    net->PushRefreshCallback(&menu, [&](signed char* m) {
        if (m[0] == 'w') seen.assign(m, m + longGold.size());
    });
    ASSERT_TRUE(mm->Init());
    net->PopRefreshCallback(&menu);
    EXPECT_EQ(seen, longGold);
    const int rewardGold = TemplateSingleton<MetaInfo>::GetInstance()->rewardAdGold;
    // The replayed rewards are the ones that found a place: the maximum count less those four.
    EXPECT_EQ(mm->GetGold(), 100 + 1000 + rewardGold * static_cast<int>(NetworkManager::kHeldMessagesMax - 4));
}

// The save counter never wraps round: after a received save at the top of its
// range the later saves stay there, and no save counts as newer than it.
TEST_F(Network, ASavedGameAtTheLargestCounterStaysNewest) {
    Start("{\"saveCount\":10,\"gold\":1000}");
    const std::string top = "{\"saveCount\":2147483647,\"gold\":777}";
    net->ReceiveDataLoad(top.c_str());
    ASSERT_EQ(mm->GetGold(), 777);
    // A plain increment would overflow at INT32_MAX, so the counter stays where it is while the
    // save still succeeds.
    ASSERT_TRUE(mm->WriteUserInfo(false, false));
    EXPECT_EQ(mm->GetUser()->saveCount, INT32_MAX);
    const std::string file = get(writable / "userInfo.json");
    host.clear();
    // An empty object counts as 0, the second text has the lowest int, and the third ties with the
    // local record. None is newer, so nothing is written or uploaded.
    for (const char* received : {"{}", "{\"saveCount\":-2147483648,\"gold\":1}", top.c_str()})
        net->ReceiveDataLoad(received);
    EXPECT_EQ(mm->GetGold(), 777);
    EXPECT_EQ(get(writable / "userInfo.json"), file);
    EXPECT_TRUE(host.sent().empty());
}

// ---- values the host reports ----------------------------------------------------------------

TEST_F(Network, PriceListFillsPacksInOrder) {
    struct Row {
        const char* list;
        std::vector<std::string> packs;
    };
    const Row rows[] = {
        {"a|b|c|d|e|f|g", {"a", "b", "c", "d", "e", "f"}},
        {"a||c", {"a", "", "c", "-", "-", "-"}},
        {"$0.99|$1.99", {"$0.99", "$1.99", "-", "-", "-", "-"}},
        {"a|", {"a", "-", "-", "-", "-", "-"}},
        {"|b", {"", "b", "-", "-", "-", "-"}},
        {"", {"-", "-", "-", "-", "-", "-"}},
        {nullptr, {"-", "-", "-", "-", "-", "-"}},
    };
    for (const Row& row : rows) {
        // The dash marks slots the call did not touch, which tells them apart from slots set to an
        // empty price.
        for (std::string& price : mm->inappList) price = "-";
        // Empty text between bars fills its slot with "", while the nothing after a last bar fills
        // none: "a||c" gives "a", "", "c", but "a|" gives just "a". A seventh price is dropped.
        net->ReceiveInappList(row.list);
        EXPECT_EQ(std::vector<std::string>(mm->inappList, mm->inappList + 6), row.packs)
            << (row.list ? row.list : "null");
    }
}

TEST_F(Network, ReportedValuesAreStoredAndBadLanguageIndicesIgnored) {
    net->ReceiveAppName("Pellastra");
    net->ReceiveAppVersion("2.0.1");
    net->ReceiveNation("de");
    net->ReceiveContryCode(49);
    // 15 is the highest index accepted and 0, tried at the end, the lowest; 16 and -1 leave the
    // stored value alone.
    net->ReceiveLanguageCode(15);
    EXPECT_EQ(mm->appName, "Pellastra");
    EXPECT_EQ(mm->appVersion, "2.0.1");
    EXPECT_EQ(mm->nation, "de");
    EXPECT_EQ(mm->countryCode, 49);
    EXPECT_EQ(mm->languageCode, 15);
    net->ReceiveLanguageCode(16);
    net->ReceiveLanguageCode(-1);
    EXPECT_EQ(mm->languageCode, 15);
    EXPECT_TRUE(Logged("NetworkManager: language index 16 is outside 0..15; ignored"));
    net->ReceiveLanguageCode(0);
    EXPECT_EQ(mm->languageCode, 0);
}

}  // namespace
}  // namespace coretest

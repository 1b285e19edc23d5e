/*
 * Checks how FileManager writes and reads the player's record, the settings, the identifier and
 * the text table, by placing exact bytes in the folders and comparing what comes back. For the
 * record there are two ways in: ParseUserFile_ToInfo turns unreadable text into a default record,
 * while ReadUserFile returns null, which lets start-up tell a missing record from a stored one.
 * Writing has to leave either the old file or the new one whole, and an unreadable file is set
 * aside before it is replaced. Reading is also run on a small stack and as an ordinary user, where
 * depth and file modes matter.
 */
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/SavedGame.h"
#include "core/TextManager.h"
#include "core_fixture.h"
#include "engine/headless/log_capture.h"
#include "support/small_stack.h"

namespace coretest {
namespace {

FileManager* files() { return TemplateSingleton<FileManager>::GetInstance(); }

// The text of a default UserInfo. Member order and the absence of spaces are part of the format,
// since the tests compare whole strings.
const char* const kFreshRecord =
    R"({"saveCount":0,"gold":20000,"itemList":[2,2,2],"itemUseList":[0,0,0],"score":[0,0,0,0],)"
    R"("everydayEventIndex":0,"stageClearCount":0,"reviewCount":0,"autoItemChargeEndTime":0,)"
    R"("lastAccessEventTime":0,"goldStageClear":0,"starList":[]})";

class PlayerFiles : public CoreTest {};

TEST_F(PlayerFiles, RecordTextIsCompactInFixedOrderAndRoundTrips) {
    UserInfo fresh;
    EXPECT_EQ(files()->ParseUserFile_ToStr(&fresh), kFreshRecord);

    UserInfo info;
    info.saveCount = 7;
    info.gold = 123;
    info.itemList[1] = 0;
    info.itemUseList[2] = 9;
    info.score[3] = 4;
    info.everydayEventIndex = 6;
    info.stageClearCount = 3;
    info.reviewCount = 1;
    info.autoItemChargeEndTime = 1700000900;
    info.lastAccessEventTime = -5;  // a 32-bit time is written sign-extended
    info.goldStageClear = 56;
    info.starList = {3, 0, 2};
    ASSERT_TRUE(files()->WriteUserFile(&info));
    const std::string text = get(writable / "userInfo.json");
    EXPECT_EQ(text, R"({"saveCount":7,"gold":123,"itemList":[2,0,2],"itemUseList":[0,0,9],"score":[0,0,0,4],)"
                    R"("everydayEventIndex":6,"stageClearCount":3,"reviewCount":1,"autoItemChargeEndTime":1700000900,)"
                    R"("lastAccessEventTime":-5,"goldStageClear":56,"starList":[3,0,2]})");

    std::unique_ptr<UserInfo> back(files()->ReadUserFile());
    ASSERT_TRUE(back);
    // Comparing the texts covers all written members at once, without a list of fields here that
    // could fall behind the record.
    EXPECT_EQ(files()->ParseUserFile_ToStr(back.get()), text);
}

TEST_F(PlayerFiles, MissingAndWronglyTypedMembersKeepTheirDefaults) {
    struct Case {
        const char* text;
        const char* expected;  // the record read, written back out
    };
    // Each expected text is the beginning of the record, long enough to reach the member in
    // question. Array elements are judged one by one: [1,"x",3,4] gives 1, the default 2, then 3,
    // and the fourth is dropped. 3000000000 does not fit an int, so gold keeps 20000.
    const Case cases[] = {
        {R"({"gold":5})", R"({"saveCount":0,"gold":5,"itemList":[2,2,2],)"},
        {R"({"gold":"5","saveCount":2.5})", R"({"saveCount":0,"gold":20000,)"},
        {R"({"gold":3000000000})", R"({"saveCount":0,"gold":20000,)"},
        {R"({"itemList":[7]})", R"({"saveCount":0,"gold":20000,"itemList":[7,2,2],)"},
        {R"({"itemList":[1,"x",3,4]})", R"({"saveCount":0,"gold":20000,"itemList":[1,2,3],)"},
        {R"({"itemList":{"0":1},"score":5})", R"({"saveCount":0,"gold":20000,"itemList":[2,2,2],)"},
        {R"({"score":[1,2,null,4,5]})",
         R"({"saveCount":0,"gold":20000,"itemList":[2,2,2],"itemUseList":[0,0,0],"score":[1,2,0,4],)"},
        {"not json at all", R"({"saveCount":0,"gold":20000,)"},
        {"[1,2,3]", R"({"saveCount":0,"gold":20000,)"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<UserInfo> info(files()->ParseUserFile_ToInfo(c.text));
        ASSERT_TRUE(info) << c.text;
        // rfind with position 0 can match at the start alone, so this asks whether the text begins
        // with the expected part.
        EXPECT_EQ(files()->ParseUserFile_ToStr(info.get()).rfind(c.expected, 0), 0u)
            << c.text << " gave " << files()->ParseUserFile_ToStr(info.get());
    }

    // Times take the low 32 bits of a 64-bit integer; other types keep 0.
    std::unique_ptr<UserInfo> times(
        files()->ParseUserFile_ToInfo(R"({"autoItemChargeEndTime":4294967301,"lastAccessEventTime":"1700000000"})"));
    // 4294967301 is 2 to the power 32 plus 5, so the low 32 bits are 5.
    EXPECT_EQ(times->autoItemChargeEndTime, 5);
    EXPECT_EQ(times->lastAccessEventTime, 0);

    // A day of the attendance week outside 0..6 reads as day 0.
    for (const auto& [stored, read] : std::vector<std::pair<int, int>>{{6, 6}, {7, 0}, {-1, 0}, {40, 0}}) {
        std::unique_ptr<UserInfo> info(
            files()->ParseUserFile_ToInfo(R"({"everydayEventIndex":)" + std::to_string(stored) + "}"));
        EXPECT_EQ(info->everydayEventIndex, read) << stored;
    }

    // A star of another type is no star, and the later stages keep their places.
    std::unique_ptr<UserInfo> stars(files()->ParseUserFile_ToInfo(R"({"starList":[3,"a",2,true]})"));
    // The index in starList is the stage, so a bad entry becomes 0 in place; dropping it would
    // move the 2 to another stage.
    EXPECT_EQ(stars->starList, (std::vector<int>{3, 0, 2, 0}));
}

TEST_F(PlayerFiles, UnreadableRecordFileCountsAsAbsent) {
    EXPECT_EQ(files()->ReadUserFile(), nullptr);  // no file
    // Here even text after a complete object makes the file unreadable, so damage is not mistaken
    // for a valid record.
    for (const char* text : {"", "[]", "{\"gold\":", "{\"gold\":1} trailing", "\"text\""}) {
        put(writable / "userInfo.json", text);
        EXPECT_EQ(files()->ReadUserFile(), nullptr) << text;
    }
    put(writable / "userInfo.json", R"({"gold":5})");
    std::unique_ptr<UserInfo> info(files()->ReadUserFile());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->gold, 5);
    // Members missing from a readable file come from the defaults, as with the parser used
    // directly.
    EXPECT_EQ(info->itemList[0], 2);
    EXPECT_EQ(info->saveCount, 0);
}

// Runs `steps` as a user whom file modes bind: here when this process is not
// root, else in a child process that first gives up root for "nobody". The
// child's failures fail the test. False when root cannot be given up here.
template <class Steps>
bool AsOrdinaryUser(const fs::path& folder, Steps steps) {
    // Root reads files whatever their mode, so for root the steps would not meet the failure they
    // are meant to test.
    if (geteuid() != 0) {
        steps();
        return true;
    }
    fs::permissions(folder, fs::perms::all);  // the child writes there
    // The child works on its own copy of memory. Its changes to the game state do not come back;
    // the files it writes and its exit status do.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // Groups are given up before the user, because after setuid the process no longer has the
        // right to change them. Status 77 is kept for this case, so it cannot be confused with
        // failed steps.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(77);
        steps();
        // _exit ends the child at once, without the exit handlers of the test program it was
        // copied from.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        ADD_FAILURE() << "the child did not end normally";
        // The failure is already recorded, so true keeps the caller from reporting the case as
        // merely not tested.
        return true;
    }
    if (WEXITSTATUS(status) == 77) return false;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the steps failed as the user nobody";
    return true;
}

// A record file that is there but cannot be read or parsed is not lost: the
// game starts from the defaults as before, and the first save that replaces
// it first keeps it beside it (over an older one), once, with one log line.
// An absent or a readable file is never set aside.
TEST_F(PlayerFiles, ARecordThatCannotBeReadIsKeptBesideItByTheFirstSave) {
    std::string stars;
    for (int i = 0; i < 30; ++i) stars += i ? ",3" : "3";
    const std::string record = R"({"saveCount":50,"gold":123456,"starList":[)" + stars + "]}";
    const std::string settings = R"({"sound_bgm":false,"sound_eff":false,"push":false})";
    const fs::path user = writable / "userInfo.json", hard = writable / "hardwareInfo.json";
    const fs::path userKept = writable / "userInfo.json.unreadable",
                   hardKept = writable / "hardwareInfo.json.unreadable";
    // The log line is compared whole, including both paths.
    const std::string userLine =
        "FileManager: " + user.string() + " could not be read; it is kept as " + userKept.string();
    const std::string hardLine =
        "FileManager: " + hard.string() + " could not be read; it is kept as " + hardKept.string();

    // Start-up and two saves of each record; afterwards the files kept are
    // those that were under the records' names.
    auto startAndSaveTwice = [&] {
        engine::testing::LogCapture log;
        MainManager* game = MainManager::GetInstance();
        ASSERT_TRUE(game->Init());
        EXPECT_TRUE(game->isFirstRun);
        EXPECT_EQ(game->GetUser()->saveCount, 0);
        EXPECT_EQ(game->GetGold(), 20000);
        // The settings on disk say false, so true here means the defaults are in use.
        EXPECT_TRUE(game->GetSound_Bgm());
        EXPECT_TRUE(fs::exists(user)) << "start-up only reads";
        EXPECT_TRUE(fs::exists(hard)) << "start-up only reads";
        for (int save = 1; save <= 2; ++save) {
            ASSERT_TRUE(game->WriteUserInfo(false, false));
            // Changing a setting writes the settings file. The value goes to false and then to
            // true, so each round has a result of its own to check.
            game->SetSound_Eff(save == 2);
            EXPECT_TRUE(fs::exists(userKept));
            EXPECT_TRUE(fs::exists(hardKept));
            std::unique_ptr<UserInfo> saved(files()->ReadUserFile());
            ASSERT_TRUE(saved) << save;
            // The counter starts from the default 0 and not from the 50 in the unreadable record,
            // so it equals the number of the save.
            EXPECT_EQ(saved->saveCount, save);
            std::unique_ptr<HardwareInfo> set(files()->ReadHardFile());
            ASSERT_TRUE(set) << save;
            EXPECT_EQ(set->sound_eff, save == 2);
        }
        EXPECT_EQ(log.count(userLine), 1u);
        EXPECT_EQ(log.count(hardLine), 1u);
    };

    {
        SCOPED_TRACE("junk after a whole record");
        put(user, record + " junk");
        put(hard, settings + "}");
        // An older kept file is in the way on purpose: the newly unreadable one has to replace it.
        put(userKept, "an older record kept");
        startAndSaveTwice();
        EXPECT_EQ(get(userKept), record + " junk");
        EXPECT_EQ(get(hardKept), settings + "}");
    }
    {
        SCOPED_TRACE("a file that does not open");
        testsupport::FreshGameState();
        fs::remove(userKept);
        fs::remove(hardKept);
        put(user, record);
        put(hard, settings);
        // With no permissions at all the content is intact but cannot be opened, in contrast to
        // the case above.
        fs::permissions(user, fs::perms::none);
        fs::permissions(hard, fs::perms::none);
        if (!AsOrdinaryUser(writable, startAndSaveTwice)) {
            std::printf("note: root could not be given up here; a file that does not open is not tested\n");
        } else {
            for (const auto& [kept, text] : {std::pair{userKept, record}, std::pair{hardKept, settings}}) {
                // The kept file still has its original mode, so read permission has to be granted
                // before its content can be compared.
                EXPECT_EQ(fs::status(kept).permissions(), fs::perms::none) << "kept as it was";
                fs::permissions(kept, fs::perms::owner_read);
                EXPECT_EQ(get(kept), text);
            }
        }
    }
    {
        SCOPED_TRACE("absent, then readable");
        testsupport::FreshGameState();
        // From nothing, one start and save create the files; a second start then reads them.
        // Neither an absent nor a readable file may lead to a kept copy.
        for (const fs::path& path : {user, hard, userKept, hardKept}) fs::remove(path);
        engine::testing::LogCapture log;
        MainManager* game = MainManager::GetInstance();
        ASSERT_TRUE(game->Init());
        ASSERT_TRUE(game->WriteUserInfo(false, false));
        game->SetSound_Eff(false);
        testsupport::FreshGameState();
        // The manager is fetched again after the state was renewed instead of using the earlier
        // pointer.
        game = MainManager::GetInstance();
        ASSERT_TRUE(game->Init());
        ASSERT_TRUE(game->WriteUserInfo(false, false));
        game->SetSound_Eff(true);
        EXPECT_FALSE(fs::exists(userKept));
        EXPECT_FALSE(fs::exists(hardKept));
        EXPECT_FALSE(log.contains("could not be read"));
    }
}

// Every reader of outside JSON, on a thread with an Android thread's stack:
// no depth of nesting runs it out of stack. Nesting that closes is read as
// JSON; nesting that does not is unreadable.
TEST_F(PlayerFiles, AnyDepthOfNestingIsReadOnASmallStack) {
    const std::string open(300000, '[');
    // Closed nesting, about 60000 characters in all, so that it stays below the 65535 bytes
    // allowed for a saved game and is judged by its depth and not by its size.
    const std::string deepRecord = R"({"gold":5,"deep":)" + std::string(30000, '[') + std::string(30000, ']') + "}";
    // Brackets that never close, at exactly the largest size a saved game may have, so that the
    // size check does not refuse them before the parser sees them.
    const std::string openRecord(65535, '[');
    testsupport::OnSmallStack(testsupport::kAndroidThreadStack, [&] {
        put(writable / "userInfo.json", openRecord);
        EXPECT_EQ(files()->ReadUserFile(), nullptr);
        put(writable / "userInfo.json", deepRecord);
        std::unique_ptr<UserInfo> read(files()->ReadUserFile());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->gold, 5);

        std::unique_ptr<UserInfo> parsed(files()->ParseUserFile_ToInfo(openRecord));
        // The direct parser answers unreadable text with the default record, where the file reader
        // above and ParseSavedGame give null.
        EXPECT_EQ(parsed->gold, 20000);
        EXPECT_EQ(ParseSavedGame(openRecord), nullptr);
        std::unique_ptr<UserInfo> saved = ParseSavedGame(deepRecord);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->gold, 5);

        put(writable / "hardwareInfo.json", open);
        EXPECT_EQ(files()->ReadHardFile(), nullptr);
        put(assets / "GameData/text.json", "\xEF\xBB\xBF{\"en\":" + open + "}");
        EXPECT_TRUE(files()->ReadText("en").empty());
    });
}

TEST_F(PlayerFiles, SettingsFile) {
    EXPECT_EQ(files()->ReadHardFile(), nullptr);
    HardwareInfo settings;
    settings.sound_eff = false;
    ASSERT_TRUE(files()->WriteHardFile(&settings));
    EXPECT_EQ(get(writable / "hardwareInfo.json"), R"({"sound_bgm":true,"sound_eff":false,"push":true})");

    // A member that is missing or not a boolean keeps true: 0 and "false" do not switch anything
    // off. A text that is no object makes the whole file unreadable.
    const struct {
        const char* text;
        bool readable, bgm, eff, push;
    } cases[] = {
        {R"({"sound_bgm":false})", true, false, true, true},
        {R"({"sound_bgm":0,"sound_eff":"false","push":false})", true, true, true, false},
        {R"({"sound_bgm":false,"sound_eff":false,"push":false})", true, false, false, false},
        {"[false]", false, true, true, true},
        {"{", false, true, true, true},
    };
    for (const auto& c : cases) {
        put(writable / "hardwareInfo.json", c.text);
        std::unique_ptr<HardwareInfo> info(files()->ReadHardFile());
        ASSERT_EQ(info != nullptr, c.readable) << c.text;
        // An unreadable file has no values to compare; the assertion above has already checked
        // that this was expected.
        if (!info) continue;
        EXPECT_EQ(info->sound_bgm, c.bgm) << c.text;
        EXPECT_EQ(info->sound_eff, c.eff) << c.text;
        EXPECT_EQ(info->push, c.push) << c.text;
    }
}

TEST_F(PlayerFiles, IdentifierFileHoldsTheTextAloneAndReadsItsFirstLine) {
    EXPECT_EQ(files()->ReadUUID(), "");
    ASSERT_TRUE(files()->WriteUUID("2F6F03048758"));
    EXPECT_EQ(get(writable / "UUID"), "2F6F03048758");
    EXPECT_EQ(files()->ReadUUID(), "2F6F03048758");

    // The text ends at the first line break, and a carriage return before it is not part of it. At
    // most 99 characters are read, so 150 letters come back as 99.
    const struct {
        std::string text, expected;
    } cases[] = {
        {"", ""},
        {"\n", ""},
        {"any text\nsecond line", "any text"},
        {"windows\r\n", "windows"},
        {std::string(150, 'A'), std::string(99, 'A')},
    };
    for (const auto& c : cases) {
        put(writable / "UUID", c.text);
        EXPECT_EQ(files()->ReadUUID(), c.expected) << c.text;
    }
}

TEST_F(PlayerFiles, FailedSaveLeavesThePreviousRecordWhole) {
    UserInfo info;
    ASSERT_TRUE(files()->WriteUserFile(&info));
    const std::string before = get(writable / "userInfo.json");
    // 500 stars need at least 999 characters, so the new text cannot fit within the size of the
    // old file and the write has to fail.
    info.starList.assign(500, 3);
    bool written = withFileSizeLimit(before.size(), [&] { return files()->WriteUserFile(&info); });
    EXPECT_FALSE(written);
    EXPECT_EQ(get(writable / "userInfo.json"), before);
    // One entry means the folder holds the record alone, with no partly written file left beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(writable), {}), 1);
}

class TextTable : public CoreTest {
protected:
    // Puts the table in place and reads one language from it, so each call starts from the text it
    // is given.
    std::vector<std::string> read(const std::string& table, const char* key) {
        put(assets / "GameData/text.json", table);
        return files()->ReadText(key);
    }
};

TEST_F(TextTable, ReadsOneLanguageAfterTheByteOrderMark) {
    // The three bytes of the mark come before the brace, and what follows the closing brace is
    // dropped, so the line end and the junk do no harm.
    const std::string table = "\xEF\xBB\xBF{\"ko\":[\"가\",\"나\"],\"en\":[\"a\",\"b\",\"c\"]}\r\n\x1A garbage";
    EXPECT_EQ(read(table, "en"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(read(table, "ko"), (std::vector<std::string>{"가", "나"}));
    EXPECT_TRUE(read(table, "ja").empty());
    // Without the mark nothing is dropped.
    EXPECT_EQ(read("{\"en\":[\"x\"]}", "en"), (std::vector<std::string>{"x"}));
    // A text that is not a string keeps its place as "".
    EXPECT_EQ(read("{\"en\":[\"x\",5,\"z\"]}", "en"), (std::vector<std::string>{"x", "", "z"}));
}

TEST_F(TextTable, ShortOrMalformedTablesAreEmpty) {
    // From nothing at all, through a mark cut short and a brace without its partner, to a language
    // whose value is no list and a list with a trailing comma. Each gives an empty list and no
    // partial one.
    for (const std::string& table :
         {std::string(), std::string("\xEF\xBB"), std::string("}"), std::string("\xEF\xBB\xBF}"),
          std::string("{\"en\":\"abc\"}"), std::string("{\"en\":[\"a\",]}"), std::string("no brace")}) {
        EXPECT_TRUE(read(table, "en").empty()) << table;
    }
}

TEST_F(TextTable, LookupOutsideTheTableGivesEmptyText) {
    put(assets / "GameData/text.json", "{\"en\":[\"zero\",\"one\"]}");
    TextManager* texts = TemplateSingleton<TextManager>::GetInstance();
    texts->ReadTextData("en");
    EXPECT_EQ(texts->GetText(1), "one");
    // The table has two texts, so 2 is the first index past its end.
    EXPECT_EQ(texts->GetText(2), "");
    EXPECT_EQ(texts->GetText(-1), "");
    // Loading a language that is not there empties the table: index 0 no longer gives the "zero"
    // of the language before.
    texts->ReadTextData("missing");
    EXPECT_EQ(texts->GetText(0), "");
}

}  // namespace
}  // namespace coretest

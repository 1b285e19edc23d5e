/*
 * Checks that the key-value store writes each setting to an XML file in the writable folder, reads
 * it back, and falls back to defaults for entries that are absent, mistyped or damaged. The store
 * is static and follows the writable path, so the fixture points it at a temporary folder before
 * each test. Tests that prepare or reread a file switch the path, because that is what makes the
 * store load again. The file is also parsed directly with tinyxml2 to check its format apart from
 * the store's own reader.
 */
#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"
#include "media_fixtures.h"
#include "support/file_size_limit.h"

namespace engine {
namespace {

using namespace testing_media;

class Store : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::setWritablePath(dir.str()); }
    // Relies on the folder string ending in a slash.
    std::string file() const { return dir.str() + "keyvalue.xml"; }
    TempDir dir;
};

TEST_F(Store, AbsentKeysReadAsTheirDefaults) {
    // This key has a built-in default of true, whereas other booleans read as false when the
    // caller gives no default.
    EXPECT_TRUE(KeyValueStore::getBool("GDPR_CHECK_ON"));
    EXPECT_FALSE(KeyValueStore::getBool("GDPR_AGREE"));
    EXPECT_EQ(KeyValueStore::getString("GDPR_COUNTRY"), "");
    EXPECT_FALSE(KeyValueStore::getBool("other"));
    EXPECT_EQ(KeyValueStore::getInt("other"), 0);
    EXPECT_TRUE(KeyValueStore::getBool("GDPR_CHECK_ON", true));
    EXPECT_FALSE(KeyValueStore::getBool("GDPR_AGREE", false));
    EXPECT_EQ(KeyValueStore::getString("x", "fallback"), "fallback");
    EXPECT_EQ(KeyValueStore::getInt("x", -7), -7);
    // Reading creates no file.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Store, EverySetIsOnDiskAtOnceInTheStoreFormat) {
    ASSERT_TRUE(KeyValueStore::setBool("GDPR_CHECK_ON", false));
    ASSERT_TRUE(KeyValueStore::setString("GDPR_COUNTRY", "FR"));
    ASSERT_TRUE(KeyValueStore::setInt("launches", -3));
    KeyValueStore::flush();

    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(file().c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* store = doc.RootElement();
    ASSERT_STREQ(store->Name(), "store");
    // Keyed by name, so the test does not depend on the order of entries in the file.
    std::map<std::string, std::pair<std::string, std::string>> entries;
    for (auto* e = store->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ASSERT_STREQ(e->Name(), "entry");
        // GetText gives null for an element without text, which stands for an empty value here.
        entries[e->Attribute("key")] = {e->Attribute("type"), e->GetText() ? e->GetText() : ""};
    }
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries["GDPR_CHECK_ON"], P("bool", "false"));
    EXPECT_EQ(entries["GDPR_COUNTRY"], P("string", "FR"));
    EXPECT_EQ(entries["launches"], P("int", "-3"));
    // Only the store itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(Store, ValuesSurviveAndAreReadBackFromTheFile) {
    // Markup characters, both kinds of quote, a line break, multi-byte text and spaces at the end:
    // each is lost or changed if escaping or whitespace handling is wrong.
    const std::string awkward = "a <b> & \"c\" 'd'\n  한국어  ";
    KeyValueStore::setString("text", awkward);
    KeyValueStore::setString("blank", "");
    KeyValueStore::setBool("GDPR_AGREE", true);
    KeyValueStore::setInt("big", 2147483647);
    KeyValueStore::setString("key with \"quotes\" & <tags>", "v");

    // Another folder is another store; coming back reads the file again.
    TempDir other;
    FileUtils::setWritablePath(other.str());
    EXPECT_EQ(KeyValueStore::getString("text"), "");
    EXPECT_FALSE(KeyValueStore::getBool("GDPR_AGREE"));
    FileUtils::setWritablePath(dir.str());

    EXPECT_EQ(KeyValueStore::getString("text"), awkward);
    // A stored empty string is a value, so the caller's default must not replace it.
    EXPECT_EQ(KeyValueStore::getString("blank", "x"), "");
    EXPECT_TRUE(KeyValueStore::getBool("GDPR_AGREE"));
    EXPECT_EQ(KeyValueStore::getInt("big"), 2147483647);
    EXPECT_EQ(KeyValueStore::getString("key with \"quotes\" & <tags>"), "v");
    // A value of another type reads as the default.
    EXPECT_EQ(KeyValueStore::getInt("text", 5), 5);
    EXPECT_TRUE(KeyValueStore::getBool("big", true));
    EXPECT_EQ(KeyValueStore::getString("GDPR_AGREE", "d"), "d");
}

TEST_F(Store, UnreadableFilesCountAsEmptyAndAreReplacedOnTheNextSet) {
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02 not xml"},
        {"cut short", "<store><entry key=\"GDPR_AGREE\" type=\"bool\">true</entr"},
        {"another root", "<plist><entry key=\"GDPR_AGREE\" type=\"bool\">true</entry></plist>"},
    };
    // A new folder per case means the broken file is the first thing the store reads there.
    for (const Case& c : cases) {
        TempDir fresh;
        writeFile(fresh.str() + "keyvalue.xml", c.content);
        FileUtils::setWritablePath(fresh.str());
        // Two of the contents hold this key as true, so false shows that nothing is salvaged from
        // a broken file or from one with another root element.
        EXPECT_FALSE(KeyValueStore::getBool("GDPR_AGREE")) << c.what;
        EXPECT_TRUE(KeyValueStore::getBool("GDPR_CHECK_ON")) << c.what;
        ASSERT_TRUE(KeyValueStore::setInt("n", 1)) << c.what;
        tinyxml2::XMLDocument doc;
        // The set must leave a complete document behind, not add to the broken one.
        EXPECT_EQ(doc.LoadFile((fresh.str() + "keyvalue.xml").c_str()), tinyxml2::XML_SUCCESS) << c.what;
    }
    // Entries without a key are skipped; bad numbers and booleans read as the default.
    writeFile(file(),
              std::string("<store><entry type=\"int\">1</entry><entry key=\"n\" type=\"int\">12x</entry>"
                          "<entry key=\"b\" type=\"bool\">maybe</entry><entry key=\"s\">untyped</entry></store>"));
    TempDir elsewhere;
    // The detour makes the store drop what it holds for the first folder and read the file just
    // written.
    FileUtils::setWritablePath(elsewhere.str());
    FileUtils::setWritablePath(dir.str());
    // Trailing letters spoil the whole number: 12x gives the default 4, not 12.
    EXPECT_EQ(KeyValueStore::getInt("n", 4), 4);
    EXPECT_TRUE(KeyValueStore::getBool("b", true));
    // An entry without a type reads as a string.
    EXPECT_EQ(KeyValueStore::getString("s"), "untyped");
}

TEST_F(Store, AFailedWriteKeepsTheValueInMemoryAndTheOldFile) {
    ASSERT_TRUE(KeyValueStore::setString("GDPR_COUNTRY", "DE"));
    std::string before = FileUtils::readString(file());
    // Sixteen bytes can't hold a store with even one entry, so the write fails part-way.
    bool written = testsupport::withFileSizeLimit(16, [] { return KeyValueStore::setString("GDPR_COUNTRY", "IT"); });
    EXPECT_FALSE(written);
    // Memory is now ahead of the disk: the new value is served although the set reported failure,
    // and the file still holds the old one.
    EXPECT_EQ(KeyValueStore::getString("GDPR_COUNTRY"), "IT");
    EXPECT_EQ(FileUtils::readString(file()), before);
}

}  // namespace
}  // namespace engine

#include <gtest/gtest.h>

#include "engine/base/ref_ptr.h"
#include "engine/base/release_pool.h"
#include "engine/platform/dictionary.h"
#include "engine/platform/property_list.h"
#include "media_fixtures.h"

namespace engine {
namespace {

using namespace testing_media;

// Holds one value of each kind the reader knows, plus an escaped entity, non-ASCII text, an empty
// array and, at the end, a key with no value.
const char* kEveryKind = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key><string>board &amp; "popup"</string>
    <key>empty</key><string/>
    <key>count</key><integer>-42</integer>
    <key>scale</key><real>0.75</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>list</key>
    <array>
        <integer>1</integer>
        <string>two</string>
        <dict><key>deep</key><real>3.5</real></dict>
        <array/>
    </array>
    <key>nested</key>
    <dict>
        <key>text</key><string>안녕 世界</string>
    </dict>
    <key>dangling</key>
</dict>
</plist>
)";

TEST(PropertyList, ReadsEveryKindNested) {
    ValueMap map = PropertyList::parse(kEveryKind);
    EXPECT_EQ(valueAt(map, "name").asString(), "board & \"popup\"");
    // The type is checked as well as the text, because a null Value also converts to an empty
    // string.
    EXPECT_EQ(valueAt(map, "empty").type(), Value::Type::String);
    EXPECT_EQ(valueAt(map, "empty").asString(), "");
    EXPECT_EQ(valueAt(map, "count").type(), Value::Type::Integer);
    EXPECT_EQ(valueAt(map, "count").asInt(), -42);
    EXPECT_EQ(valueAt(map, "scale").type(), Value::Type::Real);
    EXPECT_DOUBLE_EQ(valueAt(map, "scale").asDouble(), 0.75);
    EXPECT_EQ(valueAt(map, "on"), Value(true));
    EXPECT_EQ(valueAt(map, "off"), Value(false));
    const ValueVector& list = valueAt(map, "list").asVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], Value(1));
    EXPECT_EQ(list[1], Value("two"));
    EXPECT_DOUBLE_EQ(valueAt(list[2].asMap(), "deep").asDouble(), 3.5);
    EXPECT_EQ(list[3].type(), Value::Type::Vector);
    EXPECT_EQ(valueAt(valueAt(map, "nested").asMap(), "text").asString(), "안녕 世界");
    // A key without a value adds no entry, which leaves the eight complete pairs.
    EXPECT_FALSE(map.count("dangling"));
    EXPECT_EQ(map.size(), 8u);
}

TEST(PropertyList, AnythingButADictionaryReadsAsEmpty) {
    const char* cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>unclosed</dict></plist>",
        "<plist><array><string>x</string></array></plist>",
        "<plist/>",
    };
    // In order: no text, no markup, mismatched tags, an array at the root, and a plist with
    // nothing in it. The broken third case must not leave a partly filled map behind.
    for (const char* text : cases) EXPECT_TRUE(PropertyList::parse(text).empty()) << text;
    // A bare dictionary without the plist element is fine.
    EXPECT_EQ(valueAt(PropertyList::parse("<dict><key>k</key><integer>7</integer></dict>"), "k").asInt(), 7);
}

// Only the outermost array is checked, so the depth at which the reader cuts off may change. What
// matters is that the excess depth does not cost the entry its value or its kind.
TEST(PropertyList, DeepNestingIsCutOffWithoutCrashing) {
    std::string deep = "<plist><dict><key>k</key>";
    for (int i = 0; i < 90; ++i) deep += "<array>";
    for (int i = 0; i < 90; ++i) deep += "</array>";
    deep += "</dict></plist>";
    ValueMap map = PropertyList::parse(deep);
    EXPECT_EQ(valueAt(map, "k").type(), Value::Type::Vector);
}

// Each row gives one Value and what all four conversions must return. Fractions are cut toward
// zero (4.75 gives 4), and 1e30 saturates at INT32_MAX, since a direct cast of a double outside
// the int range is undefined. The text "true" is true as a bool yet 0 as a number, and a container
// converts to zero, false and an empty string.
TEST(Value, ConversionsNeverFail) {
    struct Case {
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
        const char* asString;
    };
    const Case cases[] = {
        {Value(), 0, 0.0, false, ""},
        {Value(true), 1, 1.0, true, "true"},
        {Value(12), 12, 12.0, true, "12"},
        {Value(2.5), 2, 2.5, true, "2.5"},
        {Value(1e30), INT32_MAX, 1e30, true, "1e+30"},
        {Value("37"), 37, 37.0, true, "37"},
        {Value("4.75"), 4, 4.75, true, "4.75"},
        {Value("abc"), 0, 0.0, false, "abc"},
        {Value("true"), 0, 0.0, true, "true"},
        {Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.asString;
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble) << c.asString;
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.asString;
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // Asking for a container of the wrong kind gives an empty one.
    EXPECT_TRUE(Value(7).asMap().empty());
    EXPECT_TRUE(Value("x").asVector().empty());
}

TEST(Dictionary, ReadsTextsAndIsNeverNull) {
    TempDir root;
    // Relative paths resolve against this root, so the files read below come from the temporary
    // directory.
    FileUtils::setResourceRoot(root.str());
    writeFile(root.path() / "res/agree/agree_k.xml", std::string(kEveryKind));
    RefPtr<Dictionary> dict(Dictionary::createFromFile("res/agree/agree_k.xml"));
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->get("name"), "board & \"popup\"");
    EXPECT_EQ(dict->get("count"), "-42");
    EXPECT_EQ(dict->get("absent"), "");
    // A container has no text form, so it reads just like an absent key.
    EXPECT_EQ(dict->get("list"), "");

    LogCapture log;
    RefPtr<Dictionary> missing(Dictionary::createFromFile("res/agree/none.xml"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->values().empty());
    EXPECT_EQ(missing->get("name"), "");
    // The second load of the same missing path must add no second log line; the count below stays
    // at 1.
    Dictionary::createFromFile("res/agree/none.xml");
    EXPECT_EQ(log.count("missing property list: res/agree/none.xml"), 1);
    // No frame loop runs in this test, so the pool is emptied by hand to release the dictionaries
    // made here.
    ReleasePool::drain();
}

}  // namespace
}  // namespace engine

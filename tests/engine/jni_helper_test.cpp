/*
 * Checks text conversion between standard and modified UTF-8, the matching of arguments against
 * JNI signatures, and the routing of Java calls while no VM is attached. The conversion and
 * signature tests call free functions directly. The channel tests go through JniHelper with a
 * recording channel and a log sink in place, so both the calls let through and the lines logged
 * for dropped ones can be compared. Channel and sink are shared by the whole process, so the
 * fixture puts back what it found after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/headless/recording_host_channel.h"
#include "engine/platform/jni_helper.h"
#include "engine/platform/jni_signature.h"
#include "engine/platform/modified_utf8.h"

namespace engine {
namespace {

using testing::HostCall;
using testing::RecordingHostChannel;

struct Utf8Case {
    const char* name;
    std::string utf8;      // what the game holds
    std::string modified;  // what the Java VM gets
};

// Each case converts exactly both ways.
const Utf8Case kRoundTrips[] = {
    {"ascii", "Score 120", "Score 120"},
    {"empty", "", ""},
    {"nul", std::string("a\0b", 3),
     "a\xC0\x80"
     "b"},
    {"two and three bytes", "\xC3\xA9\xED\x95\x9C", "\xC3\xA9\xED\x95\x9C"},  // é 한
    {"supplementary", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},        // U+1F600
    {"highest", "\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},              // U+10FFFF
};

// The supplementary row shows why the forms differ: U+1F600 splits into the surrogates D83D and
// DE00, and each is written as three bytes, ED A0 BD and ED B8 80, so four bytes become six. A
// zero byte becomes C0 80, which keeps the converted text free of zero bytes.
TEST(ModifiedUtf8, ConvertsBothWays) {
    for (const Utf8Case& c : kRoundTrips) {
        EXPECT_EQ(toModifiedUtf8(c.utf8), c.modified) << c.name;
        EXPECT_EQ(fromModifiedUtf8(c.modified), c.utf8) << c.name;
    }
}

// The number of replacements follows how far a sequence stays valid. E2 82 is a good start of a
// character, so the two bytes share one replacement. In E0 80 AF the second byte may not follow
// the first, so the three bytes are replaced one by one.
TEST(ModifiedUtf8, InvalidOutgoingBytesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string in, out;
    } cases[] = {
        {"\xFF", fffd},
        {"a\x80z", "a" + fffd + "z"},
        {"\xC3", fffd},                                   // cut short at the end
        {"\xE2\x82z", fffd + "z"},                        // cut short before a valid byte
        {"\xC0\x80", fffd + fffd},                        // overlong NUL is not standard UTF-8
        {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong
        {"\xED\xA0\x80", fffd + fffd + fffd},             // encoded surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", fffd + fffd + fffd + fffd + fffd},
    };
    for (const auto& c : cases) EXPECT_EQ(toModifiedUtf8(c.in), c.out) << c.in;
}

// A surrogate without its partner is well formed in this encoding, so its three bytes give one
// replacement, not three as in the outgoing direction. In the row with two high surrogates only
// the first is lost, because the second still pairs with the low one. A raw zero byte is let
// through unchanged.
TEST(ModifiedUtf8, IncomingLoneSurrogatesAndJunkBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string in, out;
    } cases[] = {
        {"\xED\xA0\xBD", fffd},                     // high surrogate at the end
        {"\xED\xA0\xBDx", fffd + "x"},              // high surrogate before a letter
        {"\xED\xB8\x80", fffd},                     // low surrogate alone
        {"\xED\xB8\x80\xED\xA0\xBD", fffd + fffd},  // pair in the wrong order
        {"\xED\xA0\xBD\xED\xA0\xBD\xED\xB8\x80", fffd + "\xF0\x9F\x98\x80"},
        {"\xF0\x9F\x98\x80", fffd + fffd + fffd + fffd},  // four-byte forms are not modified UTF-8
        {"\xC0\x81", fffd + fffd},
        {std::string("\0", 1), std::string("\0", 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(fromModifiedUtf8(c.in), c.out) << c.in;
}

// Count, order, argument types and return type must all agree with the signature.
TEST(JniSignature, AcceptsOnlyArgumentsOfTheSignatureInOrder) {
    const std::vector<HostArg> ints{1, 2, 3, 4};
    const std::vector<HostArg> codeAndText{42, std::string("x")};
    const std::vector<HostArg> codeAndBytes{7, HostBytes(32)};
    EXPECT_TRUE(signatureAccepts("(IIII)V", ints, JniReturn::Void));
    EXPECT_TRUE(signatureAccepts("(ILjava/lang/String;)V", codeAndText, JniReturn::Void));
    EXPECT_TRUE(signatureAccepts("(I[B)V", codeAndBytes, JniReturn::Void));
    EXPECT_TRUE(signatureAccepts("()Ljava/lang/String;", {}, JniReturn::String));

    EXPECT_FALSE(signatureAccepts("(III)V", ints, JniReturn::Void));
    EXPECT_FALSE(signatureAccepts("(IIIII)V", ints, JniReturn::Void));
    EXPECT_FALSE(signatureAccepts("(IIII)V", codeAndText, JniReturn::Void));
    EXPECT_FALSE(signatureAccepts("(Ljava/lang/String;I)V", codeAndText, JniReturn::Void));
    EXPECT_FALSE(signatureAccepts("(IIII)V", ints, JniReturn::String));
    EXPECT_FALSE(signatureAccepts("()V", {}, JniReturn::String));
    EXPECT_FALSE(signatureAccepts("(IIII)I", ints, JniReturn::Void));
    // No widening: an int argument does not fit a long parameter.
    EXPECT_FALSE(signatureAccepts("(J)V", {1}, JniReturn::Void));
    // A signature lacking either parenthesis is refused even though its letters match the
    // arguments.
    EXPECT_FALSE(signatureAccepts("IIII)V", ints, JniReturn::Void));
    EXPECT_FALSE(signatureAccepts("(IIII", ints, JniReturn::Void));
}

// Installs a recording channel and captures the log for one test.
class HostChannelTest : public ::testing::Test {
protected:
    // The sink captures this fixture by address, so it must be taken out again before the fixture
    // is destroyed.
    void SetUp() override {
        previous_ = JniHelper::setHostChannel(&channel);
        previousSink_ = setLogSink([this](const LogLine& line) { logLines.push_back(line.text); });
    }
    void TearDown() override {
        JniHelper::setHostChannel(previous_);
        setLogSink(previousSink_);
    }

    // JniHelper is given the address of this member, so TearDown has to put the earlier channel
    // back while it still exists.
    RecordingHostChannel channel;
    std::vector<std::string> logLines;

private:
    HostChannel* previous_ = nullptr;
    LogSink previousSink_;
};

TEST_F(HostChannelTest, WithoutAVmCallsReachTheChannelInOrder) {
    const std::string cls = "com/tarvelo/pellastra/NetworkJNI";
    // The rest of the test presumes that calls go to the channel and not to a real VM.
    ASSERT_EQ(JniHelper::javaVM(), nullptr);
    EXPECT_TRUE(JniHelper::callStaticVoid(cls, "doJniMessage", "(IIII)V", 21, 17, 0, 0));
    EXPECT_TRUE(
        JniHelper::callStaticVoid(cls, "doJniMessage", "(ILjava/lang/String;)V", 35, std::string("000123456789")));
    EXPECT_TRUE(JniHelper::callStaticVoid(cls, "doJniMessage", "(I[B)V", 7, HostBytes{1, -1}));
    // A string literal is recorded as a std::string, as the last expected call shows.
    EXPECT_TRUE(JniHelper::callStaticVoid(cls, "doJniMessage", "(ILjava/lang/String;)V", 93, "hi"));

    const std::vector<HostCall> expected{
        {cls, "doJniMessage", "(IIII)V", {21, 17, 0, 0}},
        {cls, "doJniMessage", "(ILjava/lang/String;)V", {35, std::string("000123456789")}},
        {cls, "doJniMessage", "(I[B)V", {7, HostBytes{1, -1}}},
        {cls, "doJniMessage", "(ILjava/lang/String;)V", {93, std::string("hi")}},
    };
    EXPECT_EQ(channel.calls(), expected);
}

// A null answer and a method with no answer set both come back as an empty string, so the caller
// can't tell them apart. All three calls are recorded, answered or not.
TEST_F(HostChannelTest, StringCallsAnswerFromTheChannelOrEmpty) {
    const std::string cls = "com/tarvelo/util/GdprManager";
    channel.setAnswer(cls, "gdpr_getCountry", "DE");
    channel.setAnswer(cls, "gdpr_nullAnswer", std::nullopt);
    EXPECT_EQ(JniHelper::callStaticString(cls, "gdpr_getCountry", "()Ljava/lang/String;"), "DE");
    EXPECT_EQ(JniHelper::callStaticString(cls, "gdpr_nullAnswer", "()Ljava/lang/String;"), "");
    EXPECT_EQ(JniHelper::callStaticString(cls, "unknown", "()Ljava/lang/String;"), "");
    EXPECT_EQ(channel.calls().size(), 3u);
}

TEST_F(HostChannelTest, ArgumentsThatDoNotFitTheSignatureAreDroppedWithALogLine) {
    const std::string cls = "com/tarvelo/pellastra/NetworkJNI";
    // Three integers for four parameters, then an integer where a string belongs, then a string
    // call on a signature that returns void.
    EXPECT_FALSE(JniHelper::callStaticVoid(cls, "doJniMessage", "(IIII)V", 20, 0, 0));
    EXPECT_FALSE(JniHelper::callStaticVoid(cls, "doJniMessage", "(ILjava/lang/String;)V", 93, 1));
    EXPECT_EQ(JniHelper::callStaticString(cls, "doJniMessage", "(IIII)V", 20, 0, 0, 0), "");
    EXPECT_TRUE(channel.calls().empty());
    EXPECT_EQ(logLines.size(), 3u);
    // The next call still goes through.
    EXPECT_TRUE(JniHelper::callStaticVoid(cls, "doJniMessage", "(IIII)V", 20, 0, 0, 0));
    EXPECT_EQ(channel.calls().size(), 1u);
}

TEST_F(HostChannelTest, TheDefaultChannelLogsAndDrops) {
    // Passing null selects the built-in channel, which logs and drops; the fixture's own channel
    // must therefore stay empty.
    JniHelper::setHostChannel(nullptr);
    EXPECT_FALSE(JniHelper::callStaticVoid("com/x/Host", "ping", "(ILjava/lang/String;)V", 3, "a"));
    EXPECT_EQ(JniHelper::callStaticString("com/x/Host", "name", "()Ljava/lang/String;"), "");
    ASSERT_EQ(logLines.size(), 2u);
    // Text arguments are quoted in the log line and integers are not.
    EXPECT_EQ(logLines[0], "no host: com/x/Host.ping (ILjava/lang/String;)V (3, \"a\")");
    EXPECT_TRUE(channel.calls().empty());
}

TEST(JniHelperWithoutVm, ConversionsGiveSafeDefaults) {
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_EQ(JniHelper::findClass("com/tarvelo/pellastra/NetworkJNI"), nullptr);
    EXPECT_EQ(JniHelper::toUTF8(nullptr, nullptr), "");
    // Without an array the result is still zero-filled to the requested length, 32 when none is
    // given.
    EXPECT_EQ(JniHelper::copyBytes(nullptr, nullptr), HostBytes(32, 0));
    EXPECT_EQ(JniHelper::copyBytes(nullptr, nullptr, 4), HostBytes(4, 0));
    EXPECT_EQ(JniHelper::newStringUTF(nullptr, "x"), nullptr);
}

}  // namespace
}  // namespace engine

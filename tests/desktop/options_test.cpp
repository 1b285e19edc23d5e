#include <gtest/gtest.h>

#include <vector>

#include "options.h"

namespace {

// Puts a program name in slot 0, as main's argv has it, so the cases list only real arguments. The
// vector is a copy, so the insertion leaves the caller's table alone.
ParsedOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "pellastra");
    DesktopOptions defaults;
    defaults.assets = "/default/assets";
    defaults.writable = "/default/writable/";
    return parseOptions(static_cast<int>(args.size()), args.data(), defaults);
}

TEST(DesktopOptions, GivenOptionsOverrideTheDefaults) {
    struct Case {
        std::vector<const char*> args;
        bool headless;
        long frames;
        const char* assets;
        const char* writable;
    };
    const Case cases[] = {
        {{}, false, -1, "/default/assets", "/default/writable/"},
        {{"--headless", "--frames", "3"}, true, 3, "/default/assets", "/default/writable/"},
        {{"--frames=0", "--assets", "/a", "--writable=/w"}, false, 0, "/a", "/w"},
        {{"--assets", "/a", "--assets", "/b"}, false, -1, "/b", "/default/writable/"},
    };
    EXPECT_EQ(parse({}).options.levels, "");
    EXPECT_EQ(parse({"--levels", "/l"}).options.levels, "/l");
    EXPECT_FALSE(parse({"--levels="}).ok);
    EXPECT_FALSE(parse({}).options.seeded);
    const DesktopOptions seeded = parse({"--seed", "4294967295"}).options;
    EXPECT_TRUE(seeded.seeded);
    EXPECT_EQ(seeded.seed, 4294967295u);
    EXPECT_FALSE(seeded.play);
    for (const Case& c : cases) {
        ParsedOptions p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.headless, c.headless);
        EXPECT_EQ(p.options.frames, c.frames);
        EXPECT_EQ(p.options.assets, c.assets);
        EXPECT_EQ(p.options.writable, c.writable);
    }
}

TEST(DesktopOptions, PlayOptionsChooseTheModeAndStage) {
    struct Case {
        std::vector<const char*> args;
        bool play;
        int mode;
        int stage;
        bool autoplay;
        bool modeGiven;
    };
    const Case cases[] = {
        {{"--headless"}, false, 0, 1, false, false},
        {{"--autoplay"}, true, 0, 1, true, false},
        {{"--stage", "17"}, true, 0, 17, false, false},
        {{"--mode", "5", "--stage=0"}, true, 5, 0, false, true},
        {{"--mode", "minigame", "--autoplay"}, true, 3, 1, true, true},
        {{"--mode=goldstage", "--stage", "2147483647"}, true, 1, 2147483647, false, true},
        {{"--autoplay", "--mode", "0"}, true, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        ParsedOptions p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.play, c.play);
        EXPECT_EQ(p.options.mode, c.mode);
        EXPECT_EQ(p.options.stage, c.stage);
        EXPECT_EQ(p.options.autoplay, c.autoplay);
        EXPECT_EQ(p.options.modeGiven, c.modeGiven);
        EXPECT_EQ(p.options.frames, -1);
    }
}

TEST(DesktopOptions, BadArgumentsAreRefusedWithAReason) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--window"}, "unknown option: --window"},
        {{"frames"}, "unknown option: frames"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames needs a whole number of frames, not \"-1\""},
        {{"--frames", "3x"}, "--frames needs a whole number of frames, not \"3x\""},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number of frames, not \"99999999999999999999\""},
        {{"--assets="}, "--assets needs a folder"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--mode", "6"},
         "--mode needs a play mode (0 to 5, or stage, goldstage, infinity, minigame, time, multi), "
         "not \"6\""},
        {{"--mode", "Stage"},
         "--mode needs a play mode (0 to 5, or stage, goldstage, infinity, minigame, time, "
         "multi), not \"Stage\""},
        {{"--stage", "1.5"}, "--stage needs a whole stage number, not \"1.5\""},
        {{"--stage", "2147483648"}, "--stage needs a whole stage number, not \"2147483648\""},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not \"-1\""},
        {{"--seed="}, "--seed needs a whole number from 0 to 4294967295, not \"\""},
    };
    for (const Case& c : cases) {
        ParsedOptions p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
}

}  // namespace

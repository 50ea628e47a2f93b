// The command line: options parse, and every refusal names the option and the problem.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using game::parseCommandLine;

TEST(CommandLine, ParsesEveryOption) {
    // Both ways of giving a value are mixed here, "--level=3" and "--seconds" followed by "60".
    // The view's value begins with a minus sign and must still be taken as a value, not as another
    // option.
    const auto r = parseCommandLine({"--headless", "--autoplay",
                                     "--scene",    "Dino_Mode",
                                     "--level=3",  "--seconds",
                                     "60",         "--fixed-dt",
                                     "0.02",       "--data-dir",
                                     "/tmp/z",     "--seed",
                                     "9",          "--screenshot",
                                     "a.png",      "--remote-config",
                                     "rc.json",    "--ads",
                                     "ads.json",   "--notifications",
                                     "--tap",      "SettingsButton,ControlsButton",
                                     "--view",     "-10.5,20,1.7,0,30,0"});
    // The options are dereferenced on the next line, so a refused command line has to stop the
    // test here and show its error.
    ASSERT_TRUE(r.options) << r.error;
    const game::CommandLine& c = *r.options;
    EXPECT_TRUE(c.headless);
    EXPECT_TRUE(c.autoplay);
    EXPECT_EQ(c.scene, "Dino_Mode");
    EXPECT_EQ(c.level, 3);
    EXPECT_DOUBLE_EQ(*c.seconds, 60.0);
    EXPECT_DOUBLE_EQ(*c.fixedDt, 0.02);
    EXPECT_EQ(c.dataDir, "/tmp/z");
    EXPECT_EQ(c.seed, 9u);
    EXPECT_EQ(c.screenshot, "a.png");
    EXPECT_EQ(c.remoteConfig, "rc.json");
    EXPECT_EQ(c.ads, "ads.json");
    EXPECT_TRUE(c.notifications);
    // The campaign and the soak run get command lines of their own, because neither may be
    // combined with the --scene and --level given above. The campaign also needs --autoplay, while
    // the soak run parses without it.
    EXPECT_TRUE(parseCommandLine({"--autoplay", "--campaign"}).options->campaign);
    EXPECT_EQ(parseCommandLine({"--soak", "3000"}).options->soak, 3000);
    EXPECT_EQ(c.taps, (std::vector<std::string>{"SettingsButton", "ControlsButton"}));
    // The six numbers fill two points in the order given: the eye from the first three (-10.5, 20,
    // 1.7), the point looked at from the last three (0, 30, 0).
    EXPECT_EQ(c.view, (game::ViewSpec{{-10.5f, 20.0f, 1.7f}, {0.0f, 30.0f, 0.0f}}));
}

TEST(CommandLine, RefusalsNameTheOptionAndTheProblem) {
    // The rows cover unknown options, missing or malformed values, values out of range, and pairs
    // that exclude each other. Some values are numbers and still refused: "nan" is not positive,
    // 1e-300 is above zero but below the smallest step of 0.0001, and the long seed is more than
    // 64 bits can hold. A view needs exactly six numbers, so five and seven both fail, and an
    // empty name in a --tap list is refused in the middle as well as at the end.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--fly"}, "unknown option \"--fly\""},
        {{"--frames"}, "--frames: a value is missing"},
        {{"--frames", "12x"}, "--frames: \"12x\" is not a positive whole number"},
        {{"--frames", "0"}, "--frames: \"0\" is not a positive whole number"},
        {{"--seconds", "-1"}, "--seconds: \"-1\" is not a positive number of seconds"},
        {{"--seconds", "nan"}, "--seconds: \"nan\" is not a positive number of seconds"},
        {{"--fixed-dt", "2"},
         "--fixed-dt: \"2\" is not a frame step in seconds (at least 0.0001, at most 0.333)"},
        {{"--fixed-dt", "1e-300"},
         "--fixed-dt: \"1e-300\" is not a frame step in seconds (at least 0.0001, at most 0.333)"},
        {{"--level", "-2"}, "--level: \"-2\" is not a level number (0 or more)"},
        {{"--seed", "99999999999999999999999"},
         "--seed: \"99999999999999999999999\" is not a whole number of 0 or more"},
        {{"--headless=yes"}, "--headless: takes no value"},
        {{"--tap", "A,,B"}, "--tap: \"A,,B\" is not a list of control names (NAME,NAME,...)"},
        {{"--tap", "A,"}, "--tap: \"A,\" is not a list of control names (NAME,NAME,...)"},
        {{"--view", "1,2,3,4,5"},
         "--view: \"1,2,3,4,5\" is not a view (EYE_X,EYE_Z,EYE_HEIGHT,AT_X,AT_Z,AT_HEIGHT in metres)"},
        {{"--view", "1,2,3,4,5,6,7"},
         "--view: \"1,2,3,4,5,6,7\" is not a view (EYE_X,EYE_Z,EYE_HEIGHT,AT_X,AT_Z,AT_HEIGHT in metres)"},
        {{"--view", "1,2,x,4,5,6"},
         "--view: \"1,2,x,4,5,6\" is not a view (EYE_X,EYE_Z,EYE_HEIGHT,AT_X,AT_Z,AT_HEIGHT in metres)"},
        {{"--frames", "5", "--seconds", "5"}, "--frames and --seconds: give one of them, not both"},
        {{"--campaign"}, "--campaign: the built-in player plays it; give --autoplay too"},
        {{"--autoplay", "--campaign", "--scene", "Dino_Mode"},
         "--campaign: starts from its own first scene; --scene and --level cannot go with it"},
        {{"--soak", "0"}, "--soak: \"0\" is not a number of missions (1 to 1000000)"},
        {{"--soak", "5", "--level", "2"},
         "--soak: starts from its own first scene; --scene and --level cannot go with it"},
        {{"--soak", "5", "--frames", "9"},
         "--soak: each mission has its own length; --frames and --seconds cannot go with it"},
        {{"--autoplay", "--campaign", "--soak", "5"}, "--campaign and --soak: give one of them, not both"},
    };
    for (const auto& c : cases) {
        const auto r = parseCommandLine(c.args);
        // The first argument labels a failure, so a row must have at least one argument.
        EXPECT_FALSE(r.options) << c.args[0];
        // The whole text is compared, so rewording a message or changing a limit quoted in it
        // means changing its row here.
        EXPECT_EQ(r.error, c.error);
    }
}

} // namespace

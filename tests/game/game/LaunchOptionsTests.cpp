// The game's command line: the engine's flags and the game's own parse together into
// LaunchOptions, each flag sets its one option, --help and --version name the game, and flags
// the game does not have are usage errors.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "src/GameBoot.h"
#include "src/game/LaunchOptions.h"

using Brawnlane::LaunchOptions;

namespace {
// Feeds made-up argument lists to the game's command-line parser and checks three things: the
// return code, the filled-in options and the printed text. Each test goes through one helper that
// adds the program name, captures the output and hands back the parser's code: -1 for an accepted
// line, 0 after help or version, 2 for a usage error. A second helper flattens the options into
// named strings, which lets the last test compare a parse with the defaults field by field.
int Parse(std::vector<std::string> args, LaunchOptions& o, std::string* printed = nullptr) {
    args.insert(args.begin(), "brawnlane");
    // These pointers aim into the strings of args, so the program name has to be inserted first: a
    // later insert could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = Brawnlane::ParseGameCommandLine(static_cast<int>(argv.size()), argv.data(), o);
    // Fetching the text also ends both captures, so it happens even when the caller wants no
    // output. Otherwise the next call would start a capture while one is still running, which
    // GoogleTest treats as fatal.
    const std::string out =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    if (printed) *printed = out;
    return rc;
}

/// Every option as text, by name, so that a parse can be compared with the defaults.
std::map<std::string, std::string> OptionFields(const LaunchOptions& o) {
    // Only options listed here are compared, so a new option needs its own entry. On/off options
    // come out as "0" or "1", and "none" keeps an unset seed distinct from a seed of 0.
    return {{"Headless", std::to_string(o.Headless)},
            {"Frames", std::to_string(o.Frames)},
            {"Seed", o.Seed ? std::to_string(*o.Seed) : "none"},
            {"AssetsDir", o.AssetsDir},
            {"WindowWidth", std::to_string(o.WindowWidth)},
            {"WindowHeight", std::to_string(o.WindowHeight)},
            {"Fullscreen", std::to_string(o.Fullscreen)},
            {"Screenshot", o.Screenshot},
            {"DebugPhysics", std::to_string(o.DebugPhysics)},
            {"DataDir", o.DataDir},
            {"Lang", o.Lang},
            {"CheckAssets", std::to_string(o.CheckAssets)},
            {"Debug", std::to_string(o.Debug)},
            {"Autoplay", std::to_string(o.Autoplay)},
            {"Bot", o.Bot},
            {"LevelMap", std::to_string(o.LevelMap)}};
}
}  // namespace

TEST(LaunchOptions, EngineAndGameFlagsParseTogether) {
    LaunchOptions o;
    EXPECT_EQ(Parse({"--headless", "--frames", "60", "--debug", "--lang", "zh_CN", "--data-dir",
                     "/tmp/x", "--check-assets", "--window", "720x1280"},
                    o),
              -1);
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Frames, 60);
    EXPECT_EQ(o.WindowWidth, 720);
    EXPECT_TRUE(o.Debug);
    EXPECT_EQ(o.Lang, "zh_CN");
    EXPECT_EQ(o.DataDir, "/tmp/x");
    EXPECT_TRUE(o.CheckAssets);
    // Untouched options show that the true values above came from the flags and not from the
    // defaults.
    const LaunchOptions none;
    EXPECT_FALSE(none.Debug || none.CheckAssets);
    for (const char* gone : {"--sandbox", "--verbose"}) {
        LaunchOptions bad;
        EXPECT_EQ(Parse({gone}, bad), 2) << gone;
    }
    // Values the autoplay and the map cannot use are usage errors, not a silent default.
    const std::vector<std::vector<std::string>> badValues = {
        {"--autoplay", "0"}, {"--autoplay", "-2"}, {"--bot", "sloppy"}, {"--level-map", "0"}};
    for (const auto& args : badValues) {
        LaunchOptions bad;
        EXPECT_EQ(Parse(args, bad), 2) << args[0] << " " << args[1];
    }
}

TEST(LaunchOptions, HelpAndVersionNameTheGame) {
    LaunchOptions o;
    std::string help, version;
    EXPECT_EQ(Parse({"--help"}, o, &help), 0);
    for (const char* text : {"Brawnlane", "--debug", "--data-dir", "--check-assets", "--lang",
                             "--headless", "--screenshot"})
        EXPECT_NE(help.find(text), std::string::npos) << text << " in\n" << help;
    EXPECT_EQ(Parse({"--version"}, o, &version), 0);
    EXPECT_NE(version.find("Brawnlane 0.1"), std::string::npos) << version;
}

TEST(LaunchOptions, EveryFlagSetsItsOptionAndNothingElse) {
    struct Case {
        std::vector<std::string> Args;
        std::map<std::string, std::string> Changed;
    };
    // Each value must differ from its default, or the flag would leave no difference to find. The
    // window flag is the one case that changes two fields.
    const Case cases[] = {
        {{"--headless"}, {{"Headless", "1"}}},
        {{"--frames", "120"}, {{"Frames", "120"}}},
        {{"--seed", "7"}, {{"Seed", "7"}}},
        {{"--assets", "/a/b"}, {{"AssetsDir", "/a/b"}}},
        {{"--window", "720x1280"}, {{"WindowWidth", "720"}, {"WindowHeight", "1280"}}},
        {{"--fullscreen"}, {{"Fullscreen", "1"}}},
        {{"--screenshot", "/tmp/s.png"}, {{"Screenshot", "/tmp/s.png"}}},
        {{"--debug-physics"}, {{"DebugPhysics", "1"}}},
        {{"--data-dir", "/tmp/x"}, {{"DataDir", "/tmp/x"}}},
        {{"--lang", "zh_CN"}, {{"Lang", "zh_CN"}}},
        {{"--check-assets"}, {{"CheckAssets", "1"}}},
        {{"--debug"}, {{"Debug", "1"}}},
        {{"--autoplay", "20"}, {{"Autoplay", "20"}}},
        {{"--bot", "careless"}, {{"Bot", "careless"}}},
        {{"--level-map", "4"}, {{"LevelMap", "4"}}},
    };
    const auto defaults = OptionFields(LaunchOptions{});
    std::string help;
    LaunchOptions helped;
    EXPECT_EQ(Parse({"--help"}, helped, &help), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.front());
        LaunchOptions o;
        // A refused line ends the whole test here, since its options would not be worth comparing.
        ASSERT_EQ(Parse(c.Args, o), -1);
        std::map<std::string, std::string> changed;
        // For "--window 720x1280" this keeps just WindowWidth "720" and WindowHeight "1280". Both
        // maps come from the same helper, so at() finds every name.
        for (const auto& [name, value] : OptionFields(o))
            if (value != defaults.at(name)) changed[name] = value;
        // Comparing whole maps fails on a missing change as well as on an extra one.
        EXPECT_EQ(changed, c.Changed);
        EXPECT_NE(help.find(c.Args.front()), std::string::npos) << "--help names it";
    }
}

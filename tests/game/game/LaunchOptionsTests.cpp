// The game's command line: the engine's flags and the game's own parse together into
// LaunchOptions, --help and --version name the game, and flags the game does not have are
// usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/GameBoot.h"
#include "src/game/LaunchOptions.h"

using Brawnlane::LaunchOptions;

namespace {
int Parse(std::vector<std::string> args, LaunchOptions& o, std::string* printed = nullptr) {
    args.insert(args.begin(), "brawnlane");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = Brawnlane::ParseGameCommandLine(static_cast<int>(argv.size()), argv.data(), o);
    const std::string out =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    if (printed) *printed = out;
    return rc;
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
    const LaunchOptions none;
    EXPECT_FALSE(none.Debug || none.CheckAssets);
    for (const char* gone : {"--sandbox", "--autoplay", "--verbose"}) {
        LaunchOptions bad;
        EXPECT_EQ(Parse({gone}, bad), 2) << gone;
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

// Platform services: the preference store across reopening and its failure modes, language
// detection, XDG paths, the command line, the Android bridge stand-in and the main-thread
// dispatcher fed from other threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <thread>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemLanguage.h"
#include "tests/support/Guards.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

using TestSupport::EnvVar;

TEST(PreferenceStore, ValuesSurviveReopening) {
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "saves" / "prefs.sqlite3";
    std::string error;
    {
        auto store = PreferenceStore::Open(file, error);
        ASSERT_TRUE(store) << error;
        EXPECT_FALSE(store->HasKey("Brawnlane_PlayerData"));
        EXPECT_EQ(store->GetString("Brawnlane_PlayerData", "none"), "none");
        EXPECT_TRUE(store->SetString("Brawnlane_PlayerData", "{\"Gold\":1}"));
        EXPECT_TRUE(store->SetString("Brawnlane_PlayerData", "{\"Gold\":2,\"名\":\"'; DROP\"}"));
        EXPECT_TRUE(store->SetString("Other", ""));
    }
    auto store = PreferenceStore::Open(file, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetString("Brawnlane_PlayerData"), "{\"Gold\":2,\"名\":\"'; DROP\"}");
    EXPECT_TRUE(store->HasKey("Other"));  // an empty text is still a value
    EXPECT_TRUE(store->DeleteKey("Other"));
    EXPECT_FALSE(store->DeleteKey("Other"));
    EXPECT_FALSE(store->HasKey("Other"));
}

TEST(PreferenceStore, UnopenableStoreIsAnErrorNotACrash) {
    TestSupport::TempDir dir;
    dir.Write("blocker", "a file where the folder should be");
    std::string error;
    EXPECT_EQ(PreferenceStore::Open(dir.Path() / "blocker" / "prefs.sqlite3", error), nullptr);
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;

    dir.Write("garbage.sqlite3", std::string(4096, 'x'));
    error.clear();
    EXPECT_EQ(PreferenceStore::Open(dir.Path() / "garbage.sqlite3", error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(SystemLanguageTest, LocalesAndEnvironmentOrder) {
    struct Row {
        const char* locale;
        SystemLanguage expected;
    };
    const Row rows[] = {
        // locale            expected
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant-TW", SystemLanguage::ChineseTraditional},
        {"en_US.UTF-8", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::Other},
        {"", SystemLanguage::Unknown},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Language::Parse(r.locale), r.expected) << r.locale;

    EnvVar a("LANGUAGE", "zh_TW:en"), b("LC_ALL", "en_US"), c("LC_MESSAGES", nullptr),
        d("LANG", "de_DE");
    EXPECT_EQ(Language::Detect(), SystemLanguage::ChineseTraditional);
    {
        EnvVar none("LANGUAGE", "");
        EXPECT_EQ(Language::Detect(), SystemLanguage::English);  // LC_ALL comes next
    }
    {
        TestSupport::LanguageGuard zh("zh_CN");
        EXPECT_EQ(Language::Get(), SystemLanguage::ChineseSimplified);
    }
    EXPECT_EQ(Language::Get(), SystemLanguage::ChineseTraditional);
}

TEST(PathsTest, XdgDirectoriesIgnoreRelativeValues) {
    EnvVar home("HOME", "/home/player");
    {
        EnvVar data("XDG_DATA_HOME", "/data"), state("XDG_STATE_HOME", "/state");
        EXPECT_EQ(Paths::DataDir(), "/data/brawnlane");
        EXPECT_EQ(Paths::StateDir(), "/state/brawnlane");
    }
    EnvVar data("XDG_DATA_HOME", "relative/dir"), state("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(Paths::DataDir(), "/home/player/.local/share/brawnlane");
    EXPECT_EQ(Paths::StateDir(), "/home/player/.local/state/brawnlane");
}

TEST(CommandLine, FlagsAndUsageErrors) {
    auto parse = [](std::vector<std::string> args, AppOptions& o) {
        std::vector<char*> argv;
        args.insert(args.begin(), "brawnlane");
        for (auto& a : args)
            argv.push_back(a.data());
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o);
    };
    AppOptions o;
    EXPECT_EQ(parse({"--headless", "--frames", "120", "--seed", "7", "--window", "720x1280",
                     "--lang", "zh_CN", "--data-dir", "/tmp/x", "--debug-physics"},
                    o),
              -1);
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Frames, 120);
    EXPECT_EQ(o.Seed.value_or(0), 7u);
    EXPECT_EQ(o.WindowWidth, 720);
    EXPECT_EQ(o.WindowHeight, 1280);
    EXPECT_EQ(o.Lang, "zh_CN");
    EXPECT_TRUE(o.DebugPhysics);
    EXPECT_FALSE(AppOptions{}.DebugPhysics);
    AppOptions capital;
    EXPECT_EQ(parse({"--window", "600X800"}, capital), -1);
    EXPECT_EQ(capital.WindowWidth, 600);
    EXPECT_EQ(capital.WindowHeight, 800);
    AppOptions bad;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse({"--window", "huge"}, bad), 2);
    EXPECT_EQ(parse({"--window", "720x1280px"}, bad), 2);
    EXPECT_EQ(parse({"--frames", "-3"}, bad), 2);
    EXPECT_EQ(parse({"--nonsense"}, bad), 2);
    EXPECT_EQ(parse({"--help"}, bad), 0);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

namespace {

/// Every option as text, by name, so that a parse can be compared with the defaults.
std::map<std::string, std::string> OptionFields(const AppOptions& o) {
    return {{"Headless", std::to_string(o.Headless)},
            {"Frames", std::to_string(o.Frames)},
            {"Seed", o.Seed ? std::to_string(*o.Seed) : "none"},
            {"AssetsDir", o.AssetsDir},
            {"DataDir", o.DataDir},
            {"Lang", o.Lang},
            {"CheckAssets", std::to_string(o.CheckAssets)},
            {"WindowWidth", std::to_string(o.WindowWidth)},
            {"WindowHeight", std::to_string(o.WindowHeight)},
            {"Fullscreen", std::to_string(o.Fullscreen)},
            {"Screenshot", o.Screenshot},
            {"Sandbox", std::to_string(o.Sandbox)},
            {"Autoplay", std::to_string(o.Autoplay)},
            {"Debug", std::to_string(o.Debug)},
            {"DebugPhysics", std::to_string(o.DebugPhysics)},
            {"Verbose", std::to_string(o.Verbose)}};
}

}  // namespace

TEST(CommandLine, EveryFlagSetsItsOptionAndNothingElse) {
    struct Case {
        std::vector<std::string> Args;
        std::map<std::string, std::string> Changed;
    };
    const Case cases[] = {
        {{"--headless"}, {{"Headless", "1"}}},
        {{"--frames", "120"}, {{"Frames", "120"}}},
        {{"--seed", "7"}, {{"Seed", "7"}}},
        {{"--assets", "/a/b"}, {{"AssetsDir", "/a/b"}}},
        {{"--data-dir", "/tmp/x"}, {{"DataDir", "/tmp/x"}}},
        {{"--lang", "zh_CN"}, {{"Lang", "zh_CN"}}},
        {{"--check-assets"}, {{"CheckAssets", "1"}}},
        {{"--window", "720x1280"}, {{"WindowWidth", "720"}, {"WindowHeight", "1280"}}},
        {{"--fullscreen"}, {{"Fullscreen", "1"}}},
        {{"--screenshot", "/tmp/s.png"}, {{"Screenshot", "/tmp/s.png"}}},
        {{"--sandbox"}, {{"Sandbox", "1"}}},
        {{"--autoplay", "3"}, {{"Autoplay", "3"}}},
        {{"--debug"}, {{"Debug", "1"}}},
        {{"--debug-physics"}, {{"DebugPhysics", "1"}}},
        {{"--verbose"}, {{"Verbose", "1"}}},
    };
    const auto defaults = OptionFields(AppOptions{});
    std::string usage;
    {
        std::vector<std::string> args{"brawnlane", "--help"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        AppOptions o;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ParseCommandLine(int(argv.size()), argv.data(), o), 0);
        usage = testing::internal::GetCapturedStdout();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.front());
        std::vector<std::string> args = c.Args;
        args.insert(args.begin(), "brawnlane");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        AppOptions o;
        ASSERT_EQ(ParseCommandLine(int(argv.size()), argv.data(), o), -1);
        std::map<std::string, std::string> changed;
        for (const auto& [name, value] : OptionFields(o))
            if (value != defaults.at(name)) changed[name] = value;
        EXPECT_EQ(changed, c.Changed);
        EXPECT_NE(usage.find(c.Args.front()), std::string::npos) << "--help names it";
    }
}

TEST(AndroidBridgeTest, DesktopActivityRecordsCallsAndReleasesHandles) {
    auto bridge = std::make_unique<DesktopAndroidBridge>();
    DesktopAndroidBridge& desktop = *bridge;
    AndroidBridge::Set(std::move(bridge));
    {
        auto activity = AndroidBridge::Get().GetCurrentActivity();
        EXPECT_EQ(desktop.HandlesOpen, 1);
        activity->Call("Vibrator", {20});
    }
    EXPECT_EQ(desktop.HandlesOpen, 0);
    ASSERT_EQ(desktop.Calls.size(), 1u);
    EXPECT_EQ(desktop.Calls[0].Method, "Vibrator");
    EXPECT_EQ(std::get<int>(desktop.Calls[0].Args[0]), 20);
    AndroidBridge::Set(std::make_unique<DesktopAndroidBridge>());
}

TEST(MainThreadDispatcherTest, ActionsFromOtherThreadsRunInOrderOnDrain) {
    MainThreadDispatcher::Clear();
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            MainThreadDispatcher::Post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());  // nothing runs off the main thread
    MainThreadDispatcher::Post([&] { MainThreadDispatcher::Post([&] { ran.push_back(-1); }); });
    EXPECT_EQ(MainThreadDispatcher::Drain(), 101u);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[i], i);
    EXPECT_EQ(MainThreadDispatcher::Drain(), 1u);  // posted while draining: next drain
    EXPECT_EQ(ran.back(), -1);
}

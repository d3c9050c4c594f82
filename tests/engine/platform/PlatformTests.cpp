// Platform services: the preference store across reopening and its failure modes, language
// detection, XDG paths, the command line, the Android bridge stand-in and the main-thread
// dispatcher fed from other threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <CLI/CLI.hpp>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemLanguage.h"
#include "tests/support/Guards.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

using TestSupport::EnvVar;

// The first store lives in an inner block so that it is destroyed before the second Open; what is
// read afterwards has to come from the file. Nothing here creates the "saves" folder, so the first
// Open has to make it.
TEST(PreferenceStore, ValuesSurviveReopening) {
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "saves" / "prefs.sqlite3";
    std::string error;
    {
        auto store = PreferenceStore::Open(file, error);
        ASSERT_TRUE(store) << error;
        EXPECT_FALSE(store->HasKey("Brawnlane_PlayerData"));
        EXPECT_EQ(store->GetString("Brawnlane_PlayerData", "none"), "none");
        store->SetString("Brawnlane_PlayerData", "{\"Gold\":1}");
        // The second write to a key replaces the first. The quote, the SQL words and the non-ASCII
        // key come back unchanged only if the store treats the text as data and never as part of a
        // statement.
        store->SetString("Brawnlane_PlayerData", "{\"Gold\":2,\"名\":\"'; DROP\"}");
        store->SetString("Other", "");
    }
    auto store = PreferenceStore::Open(file, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetString("Brawnlane_PlayerData"), "{\"Gold\":2,\"名\":\"'; DROP\"}");
    EXPECT_TRUE(store->HasKey("Other"));  // an empty text is still a value
    // DeleteKey tells whether there was something to delete: true for the stored key, false when
    // the same key is deleted again.
    EXPECT_TRUE(store->DeleteKey("Other"));
    EXPECT_FALSE(store->DeleteKey("Other"));
    EXPECT_FALSE(store->HasKey("Other"));
}

TEST(PreferenceStore, UnopenableStoreIsAnErrorNotACrash) {
    TestSupport::TempDir dir;
    // A plain file in the place of the parent folder blocks the path for every user, whereas
    // permission bits would not stop a test run as root.
    dir.Write("blocker", "a file where the folder should be");
    std::string error;
    EXPECT_EQ(PreferenceStore::Open(dir.Path() / "blocker" / "prefs.sqlite3", error), nullptr);
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;

    // SQLite opens files lazily, so a file of 4096 'x' bytes may be rejected only once its header
    // is read. Open has to find that out itself and return null, not leave it to the first read of
    // a key.
    dir.Write("garbage.sqlite3", std::string(4096, 'x'));
    // Cleared so that the last check cannot pass on the message left over from the blocked folder.
    error.clear();
    EXPECT_EQ(PreferenceStore::Open(dir.Path() / "garbage.sqlite3", error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(SystemLanguageTest, LocalesAndEnvironmentOrder) {
    struct Row {
        const char* locale;
        SystemLanguage expected;
    };
    // For Chinese the script or the region decides: Hans, CN and SG give simplified, Hant, TW and
    // HK give traditional, and a bare "zh" counts as simplified. An encoding suffix such as
    // ".UTF-8" does not matter.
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

    // The variables that are set name different languages, so the result shows which one was read.
    // LANGUAGE is a colon-separated list whose first entry, zh_TW, wins over LC_ALL and LANG.
    EnvVar a("LANGUAGE", "zh_TW:en"), b("LC_ALL", "en_US"), c("LC_MESSAGES", nullptr),
        d("LANG", "de_DE");
    EXPECT_EQ(Language::Detect(), SystemLanguage::ChineseTraditional);
    {
        // This guard covers the outer LANGUAGE value for the block only; the last check of the
        // test needs "zh_TW:en" to be back.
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
    // The fallback paths are built from HOME, so it is fixed here to make the expected results
    // independent of the machine.
    EnvVar home("HOME", "/home/player");
    {
        EnvVar data("XDG_DATA_HOME", "/data"), state("XDG_STATE_HOME", "/state");
        EXPECT_EQ(Paths::DataDir("demo"), "/data/demo");
        EXPECT_EQ(Paths::StateDir("demo"), "/state/demo");
    }
    // The absolute values ended with the block above. A relative path and an unset variable both
    // lead to the defaults under HOME.
    EnvVar data("XDG_DATA_HOME", "relative/dir"), state("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(Paths::DataDir("demo"), "/home/player/.local/share/demo");
    EXPECT_EQ(Paths::StateDir("demo"), "/home/player/.local/state/demo");
}

namespace {
/// Parses `args` as the command line of a program named "Demo" that adds a flag and an option
/// of its own; returns ParseCommandLine's code and, in `out`, what it printed.
int ParseDemo(std::vector<std::string> args, AppOptions& o, bool* fancy = nullptr,
              std::string* out = nullptr) {
    AppInfo info;
    info.Name = "Demo";
    info.Version = "2.5";
    info.Description = "A program on the engine.";
    std::vector<char*> argv;
    // The name fills argv[0], the program's own slot. It has to go in before the pointers are
    // collected, because inserting moves the strings and would leave earlier pointers dangling.
    args.insert(args.begin(), "demo");
    for (auto& a : args)
        argv.push_back(a.data());
    bool fancyFlag = false;
    int level = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The callback binds the local variables by reference and CLI11 writes them during parsing, so
    // they must outlive this call.
    const int rc =
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), info, o, [&](CLI::App& cli) {
            cli.add_flag("--fancy", fancyFlag, "Draw it fancy");
            cli.add_option("--level", level, "Level to start at");
        });
    // Both captures are ended on every call, even if the caller wants no text: GoogleTest allows
    // one capture per stream at a time, and the next ParseDemo starts new ones.
    const std::string printed =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    if (fancy) *fancy = fancyFlag;
    if (out) *out = printed;
    return rc;
}
}  // namespace

// The codes checked in these tests are -1 when the program should go on, 0 after help or version
// was printed, and 2 for a usage error.
TEST(CommandLine, EngineFlagsAndUsageErrors) {
    AppOptions o;
    EXPECT_EQ(ParseDemo({"--headless", "--frames", "120", "--seed", "7", "--window", "720x1280",
                         "--assets", "/tmp/a", "--screenshot", "/tmp/s.png", "--debug-physics"},
                        o),
              -1);
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Frames, 120);
    // Seed is optional; a lost flag would yield the fallback 0 here, not 7.
    EXPECT_EQ(o.Seed.value_or(0), 7u);
    EXPECT_EQ(o.WindowWidth, 720);
    EXPECT_EQ(o.WindowHeight, 1280);
    EXPECT_EQ(o.AssetsDir, "/tmp/a");
    EXPECT_EQ(o.Screenshot, "/tmp/s.png");
    EXPECT_TRUE(o.DebugPhysics);
    EXPECT_FALSE(AppOptions{}.DebugPhysics);
    // A fresh object, so that 600 and 800 cannot be mixed up with the 720 and 1280 parsed above.
    // The size may also be split by a capital X.
    AppOptions capital;
    EXPECT_EQ(ParseDemo({"--window", "600X800"}, capital), -1);
    EXPECT_EQ(capital.WindowWidth, 600);
    EXPECT_EQ(capital.WindowHeight, 800);
    // The game's flags are the game's: the engine alone does not know them.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--window", "huge"},
                                                {"--window", "720x1280px"},
                                                {"--frames", "-3"},
                                                {"--nonsense"},
                                                {"--level", "x"},
                                                {"--debug"},
                                                {"--sandbox"}}) {
        // Trailing text after a size, a negative count and a non-number for the program's own
        // option are all refused. So is "--debug", which shows that a shortened "--debug-physics"
        // is not accepted.
        AppOptions b;
        EXPECT_EQ(ParseDemo(bad, b), 2) << bad.front();
    }
}

TEST(CommandLine, ProgramAddsItsFlagsAndNamesItselfInHelpAndVersion) {
    AppOptions o;
    bool fancy = false;
    EXPECT_EQ(ParseDemo({"--fancy", "--frames", "3"}, o, &fancy), -1);
    EXPECT_TRUE(fancy);
    EXPECT_EQ(o.Frames, 3);
    std::string help, version;
    EXPECT_EQ(ParseDemo({"--help"}, o, nullptr, &help), 0);
    for (const char* text : {"Demo", "A program on the engine.", "--fancy", "Draw it fancy",
                             "--level", "--headless", "--screenshot"})
        EXPECT_NE(help.find(text), std::string::npos) << text << " in\n" << help;
    EXPECT_EQ(ParseDemo({"--version"}, o, nullptr, &version), 0);
    EXPECT_NE(version.find("Demo 2.5"), std::string::npos) << version;
}

TEST(AndroidBridgeTest, DesktopActivityRecordsCallsAndReleasesHandles) {
    auto bridge = std::make_unique<DesktopAndroidBridge>();
    // The reference is taken before ownership moves to AndroidBridge, since the unique_ptr is null
    // after the move.
    DesktopAndroidBridge& desktop = *bridge;
    AndroidBridge::Set(std::move(bridge));
    {
        // The activity holds a handle for as long as it lives: the count is 1 inside the block and
        // 0 after it.
        auto activity = AndroidBridge::Get().GetCurrentActivity();
        EXPECT_EQ(desktop.HandlesOpen, 1);
        activity->Call("Vibrator", {20});
    }
    EXPECT_EQ(desktop.HandlesOpen, 0);
    ASSERT_EQ(desktop.Calls.size(), 1u);
    EXPECT_EQ(desktop.Calls[0].Method, "Vibrator");
    EXPECT_EQ(std::get<int>(desktop.Calls[0].Args[0]), 20);
    // Later tests get a bridge with no recorded calls; `desktop` must not be used past this point.
    AndroidBridge::Set(std::make_unique<DesktopAndroidBridge>());
}

TEST(MainThreadDispatcherTest, ActionsFromOtherThreadsRunInOrderOnDrain) {
    // The queue is shared by the whole process, so leftovers from elsewhere would upset the counts
    // below.
    MainThreadDispatcher::Clear();
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            MainThreadDispatcher::Post([&ran, i] { ran.push_back(i); });
    });
    // `ran` has no lock. The worker only posts, and the actions that touch `ran` run in Drain on
    // this thread.
    worker.join();
    EXPECT_TRUE(ran.empty());  // nothing runs off the main thread
    // The outer action makes the first drain 100 + 1 = 101. It adds only the inner action to the
    // queue, so `ran` still holds 100 entries until the second drain appends -1.
    MainThreadDispatcher::Post([&] { MainThreadDispatcher::Post([&] { ran.push_back(-1); }); });
    EXPECT_EQ(MainThreadDispatcher::Drain(), 101u);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[i], i);
    EXPECT_EQ(MainThreadDispatcher::Drain(), 1u);  // posted while draining: next drain
    EXPECT_EQ(ran.back(), -1);
}

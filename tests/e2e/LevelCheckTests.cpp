// --check-assets on a copy of the shipped assets with two levels broken: the program fails
// and names each level, the object and what is wrong; the shipped assets pass.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/GameBoot.h"
#include "src/game/LaunchOptions.h"
#include "tests/support/Guards.h"
#include "tests/support/TempAssets.h"

namespace {

// Runs the game's entry point inside the test process with --check-assets, and judges it by its
// exit code and captured output. The fixture points XDG_STATE_HOME at a temporary folder for each
// test and puts the old value back afterwards. The shipped assets go first, as a baseline of no
// errors. Then a temporary copy is broken in two places through Edit, so the source tree stays
// untouched, and the same Run is repeated on it.
class CheckAssetsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("XDG_STATE_HOME")) _oldState = old;
        setenv("XDG_STATE_HOME", _state.Path().c_str(), 1);
    }
    void TearDown() override {
        // An empty optional means the variable was not set at all, which differs from set but
        // empty.
        if (_oldState)
            setenv("XDG_STATE_HOME", _oldState->c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        Brawnlane::LaunchOptions::Set({});
    }
    /// The program with --check-assets on `assets`: its exit code and what it wrote.
    int Run(const std::filesystem::path& assets, std::string& printed) {
        std::vector<std::string> args = {"brawnlane", "--check-assets", "--seed",
                                         "3",         "--assets",       assets.string()};
        // The pointers lead into the strings of args, so args must stay unchanged until RunGame
        // returns.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int rc = Brawnlane::RunGame(int(argv.size()), argv.data());
        printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        return rc;
    }

    TestSupport::AssetRootGuard _root;
    TestSupport::ProjectSettingsGuard _settings;
    TestSupport::LanguageGuard _language;
    TestSupport::TempDir _state;
    std::optional<std::string> _oldState;
};

void Edit(const std::filesystem::path& file, const std::function<void(nlohmann::json&)>& edit) {
    // The file is read whole before line-by-line writing could begin: opening it for output
    // empties it.
    nlohmann::json j = nlohmann::json::parse(std::ifstream(file));
    edit(j);
    std::ofstream(file) << j.dump(2);
}

// Returns a reference into `level`, so a change through it lands in the document that Edit writes
// back. A missing module throws instead of leaving the level unbroken.
nlohmann::json& Module(nlohmann::json& level, const std::string& name) {
    for (nlohmann::json& m : level["children"])
        if (m["name"] == name) return m;
    throw std::runtime_error("no module " + name);
}

}  // namespace

TEST_F(CheckAssetsProgram, NamesEachBrokenLevelAndPassesTheShippedOnes) {
    const std::filesystem::path shipped = BRAWNLANE_SOURCE_DIR "/assets";
    std::string printed;
    EXPECT_EQ(Run(shipped, printed), 0) << printed;

    TestSupport::TempDir copy;
    std::filesystem::copy(shipped, copy.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path levels = copy.Path() / "Prefabs" / "Levels";
    // The floor before the bridge ends at z 50, so a bridge moved to 52 leaves the gap of 2
    // expected below.
    Edit(levels / "Level03.json",
         [](nlohmann::json& l) { Module(l, "Bridge")["transform"]["position"][2] = 52; });
    Edit(levels / "Level04.json", [](nlohmann::json& l) {
        auto& modules = l["children"];
        modules.erase(std::remove_if(modules.begin(), modules.end(),
                                     [](const nlohmann::json& m) { return m["name"] == "Finish"; }),
                      modules.end());
    });
    EXPECT_EQ(Run(copy.Path(), printed), 1);
    // The leading comma keeps a total such as 12 from matching, and the total itself shows that
    // the two edits caused no further errors.
    for (const char* line :
         {"Prefabs/Levels/Level03: Straight/Floor: gap in the track from z 50.00 to z 52.00",
          "Prefabs/Levels/Level04: the level has no finish", ", 2 error(s)"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << " in\n" << printed;
}
